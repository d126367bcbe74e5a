/*
 * Reads, checks and writes the record of one compiled shader program, with a Kind supplying
 * whatever differs between vertex and pixel programs. Read consumes the fields in exactly the
 * order in which Write emits them, then checks the constant registers against the staging size and
 * works out how many registers each constant covers. TakeCode and SetProgram fill a record from a
 * live shader before it is written. GetFixedSize has to follow the same layout, because the
 * package manager judges record counts by it.
 */
#include "QXShader/QXShaderProgramRecord.h"

#include "Platform/D3D9/D3DX9Shader.h"
#include "Platform/D3D9/IDirect3DShader9.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXVertexShader.h"
#include "QXSystem/QXFile.h"

#include <cstdio>
#include <cstring>

namespace {

// A count of zero succeeds without touching the file, so empty code and a kind without samplers
// need no special case.
bool ReadBytes(QXFile& file, void* out, uint32_t count) { return count == 0 || file.Read(out, count) == count; }

bool ReadU16(QXFile& file, uint16_t* value) {
  // Low byte first: the bytes 34 12 give 0x1234.
  uint8_t b[2];
  if (!ReadBytes(file, b, 2)) return false;
  *value = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool ReadU32(QXFile& file, uint32_t* value) {
  uint8_t b[4];
  if (!ReadBytes(file, b, 4)) return false;
  *value = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
  return true;
}

bool WriteU16(QXFile& file, uint16_t value) {
  const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  return file.Write(b, 2) == 2;
}

bool WriteU32(QXFile& file, uint32_t value) {
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return file.Write(b, 4) == 4;
}

}  // namespace

// After a false result the fields may be partly filled and the file may stand in the middle of the
// record, so the caller must drop the record and cannot go on to the next one.
bool QXShaderProgramRecord::Read(QXFile& file, const Kind& kind, const char* fileName) {
  char tag[4];
  if (!ReadBytes(file, tag, 4) || std::memcmp(tag, kind.m_pcTag, 4) != 0) {
    char message[400];
    std::snprintf(message, sizeof(message), "Shader package file %s is corrupted\n", fileName ? fileName : "");
    QXShaderManager::ReportError(message);
    return false;
  }
  uint32_t size = 0;
  if (!ReadU32(file, &m_uiTechniqueID) || !ReadU32(file, &size)) {
    QX_REPORT("Didn't read enough bytes");
    return false;
  }
  // The size units must fit their byte, and the code what is left of the file.
  const uint64_t units = (uint64_t(size) + kind.m_uiSizeBias) >> 7;
  // The bias is added before dividing by 128: a vertex program with 1,000 bytes of code gives
  // (1000 + 163) >> 7 = 9 units. The limit of 255 units caps vertex code at 32,604 bytes, and with
  // it the buffer allocated below.
  if (units >= 256) {
    QX_REPORT("shader size is too large.");
    return false;
  }
  const uint32_t fileSize = file.GetFileSize(), position = file.GetPosition();
  // The position is tested first because the unsigned subtraction would wrap if it lay past the
  // end.
  if (position > fileSize || size > fileSize - position) {
    QX_REPORT("Didn't read enough bytes");
    return false;
  }
  m_ucSizeUnits = static_cast<uint8_t>(units);
  m_kCode.resize(size);
  if (!ReadBytes(file, m_kCode.data(), size) || !ReadU16(file, &m_usFirstRegister) ||
      !ReadU16(file, &m_usRegisterCount)) {
    QX_REPORT("Didn't read enough bytes");
    return false;
  }
  if (m_usRegisterCount >= 256) {
    QX_REPORT("too many constant registers.");
    return false;
  }
  m_kConstants.resize(kind.m_uiConstantCount);
  for (uint16_t& entry : m_kConstants)
    if (!ReadU16(file, &entry)) {
      QX_REPORT("Didn't read enough bytes");
      return false;
    }
  m_kSamplers.resize(kind.m_uiSamplerCount);
  if (!ReadBytes(file, m_kSamplers.data(), kind.m_uiSamplerCount)) {
    QX_REPORT("Didn't read enough bytes");
    return false;
  }
  // The registers the record names must lie in the staging array they are uploaded from.
  const uint32_t staging = kind.m_uiStagingRegisters;
  // The block may end exactly at the staging size: with 512 registers, first 500 and count 12 fit,
  // count 13 does not. A block of no registers passes whatever its first register is.
  const bool blockFits = m_usRegisterCount == 0 || uint32_t(m_usFirstRegister) + m_usRegisterCount <= staging;
  bool tableFits = true;
  // An entry shifted right by two is its register, so entry 20 means register 5. Entries with the
  // absent value name no register and are exempt.
  for (uint16_t entry : m_kConstants)
    if (entry != kind.m_usAbsentConstant && (entry >> 2) >= staging) tableFits = false;
  // The registers of each constant, from the code's constant lines (matched by first register).
  m_kConstantRegisters.assign(kind.m_uiConstantCount, 0);
  D3D9ProgramBlob blob;
  // Code that cannot be parsed is not a reason to reject the record; its register counts simply
  // stay 0.
  if (!m_kCode.empty() && D3D9ReadProgramBlob(m_kCode.data(), m_kCode.size(), &blob)) {
    for (uint32_t i = 0; i < kind.m_uiConstantCount; ++i) {
      const uint16_t entry = m_kConstants[i];
      if (entry == kind.m_usAbsentConstant) continue;
      for (const D3D9ProgramBlob::Constant& constant : blob.m_constants) {
        if (constant.m_register != uint32_t(entry >> 2)) continue;
        // The count must fit a byte, and the constant must end within the staging registers. For a
        // pixel program with 48 of them, a constant at register 40 may take 8 registers but not 9.
        if (constant.m_count > 255 || (entry >> 2) + constant.m_count > staging) tableFits = false;
        else m_kConstantRegisters[i] = static_cast<uint8_t>(constant.m_count);
        break;
      }
    }
  }
  if (!blockFits || !tableFits) {
    QX_REPORT("shader constant registers lie past the staging registers.");
    return false;
  }
  return true;
}

// Size units and registers per constant are not written; Read derives them again from the code.
bool QXShaderProgramRecord::Write(QXFile& file, const Kind& kind) const {
  bool ok = file.Write(kind.m_pcTag, 4) == 4 && WriteU32(file, m_uiTechniqueID) &&
            WriteU32(file, static_cast<uint32_t>(m_kCode.size()));
  if (ok && !m_kCode.empty()) ok = file.Write(m_kCode.data(), static_cast<uint32_t>(m_kCode.size())) == m_kCode.size();
  ok = ok && WriteU16(file, m_usFirstRegister) && WriteU16(file, m_usRegisterCount);
  // A constant table that is too short is filled up with the absent value, because the reader
  // expects a fixed number of entries. Surplus entries are left out.
  for (uint32_t i = 0; ok && i < kind.m_uiConstantCount; ++i)
    ok = WriteU16(file, i < m_kConstants.size() ? m_kConstants[i] : kind.m_usAbsentConstant);
  // Samplers have no filler value, so a table of the wrong length makes the write fail.
  if (ok && kind.m_uiSamplerCount != 0)
    ok = m_kSamplers.size() == kind.m_uiSamplerCount && file.Write(m_kSamplers.data(), kind.m_uiSamplerCount) ==
                                                            kind.m_uiSamplerCount;
  return ok;
}

void QXShaderProgramRecord::TakeCode(D3D9ShaderCode* shader) {
  // Called with a null buffer, GetFunction only reports the size; the second call copies the
  // bytes. The old code is cleared first, so each failure ends with empty code rather than stale
  // code.
  m_kCode.clear();
  UINT size = 0;
  if (shader == nullptr || FAILED(shader->GetFunction(nullptr, &size))) return;
  m_kCode.resize(size);
  if (FAILED(shader->GetFunction(m_kCode.data(), &size))) m_kCode.clear();
}

// Sets only the fields passed in; code, samplers and size units stay as they are. The register
// count arrives as a byte, which keeps it under the limit of 256 that Read enforces.
void QXShaderProgramRecord::SetProgram(uint32_t techniqueID, uint16_t firstRegister, uint8_t registerCount,
                                       const uint16_t* constants, uint32_t constantCount) {
  m_uiTechniqueID = techniqueID;
  m_usFirstRegister = firstRegister;
  m_usRegisterCount = registerCount;
  m_kConstants.assign(constants, constants + constantCount);
}

const QXShaderProgramRecord::Kind& QXShaderProgramRecord::GetVertexKind() {
  static const Kind kVertex{"QXVS", 163, QXVertexShader::kConstantCount, 0, 512, QXVertexShader::kAbsentConstant};
  return kVertex;
}

const QXShaderProgramRecord::Kind& QXShaderProgramRecord::GetPixelKind() {
  static const Kind kPixel{"QXPS", 153, QXPixelShader::kConstantCount, QXPixelShader::kSamplerCount, 48,
                           QXPixelShader::kAbsentConstant};
  return kPixel;
}

// A change to the fields in Read or Write must be repeated here, or CountsFit will turn away good
// files or let impossible counts through.
uint32_t QXShaderProgramRecord::GetFixedSize(const Kind& kind) {
  // Tag, technique ID, code size, first register, register count, tables.
  return 4 + 4 + 4 + 2 + 2 + kind.m_uiConstantCount * 2 + kind.m_uiSamplerCount;
}
