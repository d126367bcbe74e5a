/*
 * Keeps a shader's bytes twice, raw for GetFunction and parsed as m_blob for the draw side, and
 * ties its lifetime to the device by a counted reference.
 */
#include "Platform/D3D9/IDirect3DShader9.h"

#include "Platform/D3D9/IDirect3DDevice9.h"

#include <cstring>

D3D9ShaderCode::D3D9ShaderCode(IDirect3DDevice9* device, std::vector<uint8_t> bytes, D3D9ProgramBlob blob)
    : m_device(device), m_bytes(std::move(bytes)), m_blob(std::move(blob)) {
  m_device->AddRef();
}

D3D9ShaderCode::~D3D9ShaderCode() {
  // Must precede the Release, which may drop the last reference to the device.
  m_device->ForgetShader(this);
  m_device->Release();
}

ULONG D3D9ShaderCode::AddRef() { return ++m_references; }

ULONG D3D9ShaderCode::Release() {
  const ULONG count = --m_references;
  if (count == 0) delete this;
  return count;
}

HRESULT D3D9ShaderCode::GetDevice(IDirect3DDevice9** ppDevice) {
  if (ppDevice == nullptr) return D3DERR_INVALIDCALL;
  m_device->AddRef();
  *ppDevice = m_device;
  return D3D_OK;
}

HRESULT D3D9ShaderCode::GetFunction(void* pData, UINT* pSizeOfData) {
  if (pSizeOfData == nullptr) return D3DERR_INVALIDCALL;
  if (pData == nullptr) {
    *pSizeOfData = static_cast<UINT>(m_bytes.size());
    return D3D_OK;
  }
  // A larger buffer is accepted and *pSizeOfData is then set to the real size; with 300 bytes
  // stored, a size of 256 fails and stays unchanged.
  if (*pSizeOfData < m_bytes.size()) return D3DERR_INVALIDCALL;
  std::memcpy(pData, m_bytes.data(), m_bytes.size());
  *pSizeOfData = static_cast<UINT>(m_bytes.size());
  return D3D_OK;
}
