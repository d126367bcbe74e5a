#pragma once
// QXVertexShader: one compiled vertex program of a shader technique, with the
// registers of its named constants. Its package-file record:
//   "QXVS", technique ID (u32), code size n (u32), n bytes of code, first
//   register (u16), register count (u16, below 256), 16 x u16 constant table
// (48 bytes besides the code; little-endian, field by field).

#include <cstdint>

#include "QXShader/QXShaderProgramMap.h"

class IDirect3DVertexShader9;
class QXFile;

class QXVertexShader {
 public:
  static constexpr uint32_t kConstantCount = 16;
  static constexpr uint16_t kAbsentConstant = 960;  // register 240 << 2
  static constexpr uint16_t kNoRegister = 512;

  QXVertexShader();
  ~QXVertexShader();  // releases the Direct3D shader
  QXVertexShader(const QXVertexShader&) = delete;
  QXVertexShader& operator=(const QXVertexShader&) = delete;

  // SetVertexShader on the kit renderer's device.
  void Bind();
  // SetVertexShaderConstantF of count registers at the register of table entry index.
  void SetVertexConstant(uint32_t index, uint32_t count, const float* data);
  // Reads a record; the technique ID, or -1 with the record rejected whole
  // (reported: a bad tag, a short read, a code size past what is left, a
  // register count of 256 or more, registers past the 512 staging registers,
  // 256 or more size units, a shader the device refuses). The size units are
  // added to *sizeTotal on success.
  int64_t Read(QXFile& file, const char* fileName, uint32_t* sizeTotal);
  // Writes the record with the code taken from the Direct3D shader.
  bool Write(QXFile& file, uint32_t techniqueID);

  uint16_t m_ausConstants[kConstantCount];
  // The registers the compiled program gives each constant (0: absent, or
  // not known from code that predates its constant lines).
  uint8_t m_aucConstantRegisters[kConstantCount] = {};
  IDirect3DVertexShader9* m_pShader = nullptr;
  QXVertexShader* m_pQueueNext = nullptr;
  QXVertexShaderMap* m_pOwnerMap = nullptr;
  uint32_t m_uiTechniqueID = 0;
  uint16_t m_usFirstRegister = kNoRegister;
  uint8_t m_ucRegisterCount = 0;
  uint8_t m_ucSizeUnits = 0;  // (code size + 163) >> 7
};
