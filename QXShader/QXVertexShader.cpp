/*
 * Turns a package record into a Direct3D vertex shader with its constant table, and writes it back
 * out. Read fills the members that Bind, SetVertexConstant and Write then use. The device is
 * fetched from the current renderer on each call, not stored.
 */
#include "QXShader/QXVertexShader.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProgramRecord.h"

#include <algorithm>

namespace {


IDirect3DDevice9* Device() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
}

}  // namespace

// An entry that is never filled maps to register 240 (960 >> 2), so setting an absent constant
// writes there and does not fail.
QXVertexShader::QXVertexShader() { std::fill(std::begin(m_ausConstants), std::end(m_ausConstants), kAbsentConstant); }

QXVertexShader::~QXVertexShader() {
  if (m_pShader != nullptr) m_pShader->Release();
}

void QXVertexShader::Bind() {
  // With no shader loaded this sets null, which unbinds the current vertex shader.
  if (IDirect3DDevice9* device = Device()) device->SetVertexShader(m_pShader);
}

void QXVertexShader::SetVertexConstant(uint32_t index, uint32_t count, const float* data) {
  IDirect3DDevice9* device = Device();
  if (device == nullptr || index >= kConstantCount) return;
  // Table entries hold the register number times four: 40 means register 10. The count is in
  // registers of four floats, so data must hold 4 * count floats.
  device->SetVertexShaderConstantF(m_ausConstants[index] >> 2, data, count);
}

int64_t QXVertexShader::Read(QXFile& file, const char* fileName, uint32_t* sizeTotal) {
  QXShaderProgramRecord record;
  if (!record.Read(file, QXShaderProgramRecord::GetVertexKind(), fileName)) return -1;
  IDirect3DVertexShader9* shader = nullptr;
  IDirect3DDevice9* device = Device();
  if (device == nullptr || FAILED(device->CreateVertexShader(reinterpret_cast<const DWORD*>(record.m_kCode.data()),
                                                             static_cast<UINT>(record.m_kCode.size()), &shader))) {
    QXShaderManager::ReportError("SHADER ERROR : Failed creating an effect.");
    return -1;
  }
  // The old shader is released only once the new one exists, so a failed read leaves the object as
  // it was.
  if (m_pShader != nullptr) m_pShader->Release();
  m_pShader = shader;
  m_uiTechniqueID = record.m_uiTechniqueID;
  m_usFirstRegister = record.m_usFirstRegister;
  m_ucRegisterCount = static_cast<uint8_t>(record.m_usRegisterCount);
  // The copy length comes from the record, so its tables must not exceed kConstantCount entries.
  std::copy(record.m_kConstants.begin(), record.m_kConstants.end(), m_ausConstants);
  std::copy(record.m_kConstantRegisters.begin(), record.m_kConstantRegisters.end(), m_aucConstantRegisters);
  m_ucSizeUnits = record.m_ucSizeUnits;
  // Added, not assigned, so the caller zeroes the total before a run of reads.
  if (sizeTotal != nullptr) *sizeTotal += m_ucSizeUnits;
  // The 64-bit result keeps the ID 0xFFFFFFFF distinct from the failure value -1.
  return m_uiTechniqueID;
}

bool QXVertexShader::Write(QXFile& file, uint32_t techniqueID) {
  QXShaderProgramRecord record;
  record.TakeCode(m_pShader);
  // The ID written is the argument; m_uiTechniqueID is neither used nor changed.
  record.SetProgram(techniqueID, m_usFirstRegister, m_ucRegisterCount, m_ausConstants, kConstantCount);
  return record.Write(file, QXShaderProgramRecord::GetVertexKind());
}
