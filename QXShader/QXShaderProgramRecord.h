#pragma once
// The package-file record that vertex and pixel programs share (see
// QXVertexShader.h and QXPixelShader.h for the layouts): reading with every
// field checked, and writing field by field, little-endian.

#include <cstdint>
#include <vector>

class D3D9ShaderCode;
class QXFile;

struct QXShaderProgramRecord {
  uint32_t m_uiTechniqueID = 0;
  std::vector<uint8_t> m_kCode;
  uint16_t m_usFirstRegister = 0;
  uint16_t m_usRegisterCount = 0;
  std::vector<uint16_t> m_kConstants;
  std::vector<uint8_t> m_kSamplers;
  // Per constant-table entry, the registers the compiled program gives it (0
  // when absent); not a field of the record: the code's own constant lines
  // tell it, and code without them leaves every entry at 0.
  std::vector<uint8_t> m_kConstantRegisters;
  uint8_t m_ucSizeUnits = 0;

  // What a record kind is: its tag, the bias of its size units, its table
  // sizes, its staging registers and the register of an absent constant.
  struct Kind {
    const char* m_pcTag;
    uint32_t m_uiSizeBias;
    uint32_t m_uiConstantCount;
    uint32_t m_uiSamplerCount;
    uint32_t m_uiStagingRegisters;
    uint16_t m_usAbsentConstant;
  };
  // False, with the reason reported, when the record is to be rejected whole.
  bool Read(QXFile& file, const Kind& kind, const char* fileName);
  bool Write(QXFile& file, const Kind& kind) const;
  // The code of a Direct3D shader (none for a null shader), and the program fields around it.
  void TakeCode(D3D9ShaderCode* shader);
  void SetProgram(uint32_t techniqueID, uint16_t firstRegister, uint8_t registerCount, const uint16_t* constants,
                  uint32_t constantCount);
  // The two record kinds, and a kind's size without its code (48 vertex, 90 pixel).
  static const Kind& GetVertexKind();
  static const Kind& GetPixelKind();
  static uint32_t GetFixedSize(const Kind& kind);
};
