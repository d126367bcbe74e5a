#pragma once
// QXPixelShader: one compiled pixel program of a shader technique, with the
// registers of its named constants and the sampler of each named sampler. A
// program read from a package keeps its code until its first Bind makes the
// Direct3D shader. Its package-file record:
//   "QXPS", technique ID (u32), code size n (u32, 0: no code), n bytes of
//   code, first register (u16), register count (u16, below 256),
//   26 x u16 constant table, 22 x u8 sampler table
// (90 bytes besides the code; little-endian, field by field).

#include <cstdint>
#include <vector>

#include "QXShader/QXShaderProgramMap.h"

class IDirect3DPixelShader9;
class QXFile;

class QXPixelShader {
 public:
  static constexpr uint32_t kConstantCount = 26;
  static constexpr uint32_t kSamplerCount = 22;
  static constexpr uint16_t kAbsentConstant = 128;  // register 32 << 2
  static constexpr uint8_t kAbsentSampler = 15;
  static constexpr uint16_t kNoRegister = 512;

  QXPixelShader();
  ~QXPixelShader();  // frees the kept code, releases the Direct3D shader
  QXPixelShader(const QXPixelShader&) = delete;
  QXPixelShader& operator=(const QXPixelShader&) = delete;

  // Makes the Direct3D shader from the kept code on first use, then
  // SetPixelShader; false (reported) when there is neither.
  bool Bind();
  // One register at the register of table entry index; another count is reported and not set.
  void SetPixelConstant(uint32_t index, uint32_t count, const float* data);
  // As QXVertexShader::Read (the staging limit is 48 registers; a code size of 0 is accepted).
  int64_t Read(QXFile& file, const char* fileName, uint32_t* sizeTotal);
  bool Write(QXFile& file, uint32_t techniqueID);

  uint16_t m_ausConstants[kConstantCount];
  // The registers the compiled program gives each constant (0: absent, or
  // not known from code that predates its constant lines).
  uint8_t m_aucConstantRegisters[kConstantCount] = {};
  uint8_t m_aucSamplers[kSamplerCount];
  QXPixelShader* m_pQueueNext = nullptr;
  QXPixelShaderMap* m_pOwnerMap = nullptr;
  uint32_t m_uiTechniqueID = 0;
  IDirect3DPixelShader9* m_pShader = nullptr;
  std::vector<uint8_t> m_kCode;  // kept until the Direct3D shader is made
  uint16_t m_usFirstRegister = kNoRegister;
  uint8_t m_ucRegisterCount = 0;
  uint8_t m_ucSizeUnits = 0;  // (code size + 153) >> 7
};
