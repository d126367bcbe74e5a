/*
 * Loads a pixel program from a package record, creates its Direct3D shader on the first Bind and
 * sets it on the renderer's device. Read fills the tables and keeps the code; Bind trades that
 * code for the shader object, which Write later hands to the record as the source of the code.
 * Constants are addressed by table index and translated to registers here.
 */
#include "QXShader/QXPixelShader.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProgramRecord.h"

#include <algorithm>

namespace {


// Null while there is no renderer; Bind and SetPixelConstant then do nothing and report nothing.
IDirect3DDevice9* Device() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
}

}  // namespace

QXPixelShader::QXPixelShader() {
  std::fill(std::begin(m_ausConstants), std::end(m_ausConstants), kAbsentConstant);
  std::fill(std::begin(m_aucSamplers), std::end(m_aucSamplers), kAbsentSampler);
}

QXPixelShader::~QXPixelShader() {
  if (m_pShader != nullptr) m_pShader->Release();
}

bool QXPixelShader::Bind() {
  IDirect3DDevice9* device = Device();
  if (device == nullptr) return false;
  if (m_pShader == nullptr) {
    if (m_kCode.empty()) {
      QX_REPORT("Trying to create a pixel shader that wasn't loaded");
      return false;
    }
    if (FAILED(device->CreatePixelShader(reinterpret_cast<const DWORD*>(m_kCode.data()),
                                         static_cast<UINT>(m_kCode.size()), &m_pShader))) {
      // Keeps the null test above valid. The code is still held after a failure, so the next Bind
      // tries again.
      m_pShader = nullptr;
      QXShaderManager::ReportError("SHADER ERROR : Failed creating an effect.");
      return false;
    }
    // Swapping with an empty vector releases the memory, which clear() would not have to do.
    std::vector<uint8_t>().swap(m_kCode);
  }
  device->SetPixelShader(m_pShader);
  return true;
}

void QXPixelShader::SetPixelConstant(uint32_t index, uint32_t count, const float* data) {
  if (count != 1) {
    QX_REPORT("ps3 can only set a single pixel constant at a time, so all platforms must.");
    return;
  }
  IDirect3DDevice9* device = Device();
  if (device == nullptr || index >= kConstantCount) return;
  // Table entries hold the register times four: an entry of 20 sets register 5. One register is
  // four floats, so data has to point to at least four.
  device->SetPixelShaderConstantF(m_ausConstants[index] >> 2, data, 1);
}

int64_t QXPixelShader::Read(QXFile& file, const char* fileName, uint32_t* sizeTotal) {
  QXShaderProgramRecord record;
  // The record is read into a local first, so a failed read leaves this program unchanged. The
  // 64-bit result keeps -1 distinct from every 32-bit technique ID.
  if (!record.Read(file, QXShaderProgramRecord::GetPixelKind(), fileName)) return -1;
  m_kCode = std::move(record.m_kCode);
  m_uiTechniqueID = record.m_uiTechniqueID;
  m_usFirstRegister = record.m_usFirstRegister;
  m_ucRegisterCount = static_cast<uint8_t>(record.m_usRegisterCount);
  std::copy(record.m_kConstants.begin(), record.m_kConstants.end(), m_ausConstants);
  std::copy(record.m_kConstantRegisters.begin(), record.m_kConstantRegisters.end(), m_aucConstantRegisters);
  std::copy(record.m_kSamplers.begin(), record.m_kSamplers.end(), m_aucSamplers);
  m_ucSizeUnits = record.m_ucSizeUnits;
  // Adds to the caller's total, in units of 128 bytes: 500 bytes of code count as (500 + 153) >> 7
  // = 5.
  if (sizeTotal != nullptr) *sizeTotal += m_ucSizeUnits;
  return m_uiTechniqueID;
}

bool QXPixelShader::Write(QXFile& file, uint32_t techniqueID) {
  QXShaderProgramRecord record;
  record.TakeCode(m_pShader);
  record.SetProgram(techniqueID, m_usFirstRegister, m_ucRegisterCount, m_ausConstants, kConstantCount);
  record.m_kSamplers.assign(std::begin(m_aucSamplers), std::end(m_aucSamplers));
  return record.Write(file, QXShaderProgramRecord::GetPixelKind());
}
