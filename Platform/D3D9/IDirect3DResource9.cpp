/*
 * Implements the reference counting shared by the resource classes, whose count starts at 1 for
 * the creator.
 */
#include "Platform/D3D9/IDirect3DResource9.h"

#include "Platform/D3D9/IDirect3DDevice9.h"

IDirect3DResource9::IDirect3DResource9(IDirect3DDevice9* device, D3DPOOL pool) : m_device(device), m_pool(pool) {
  m_device->AddRef();
}

// Runs after the derived destructors, so those can still use Device().
IDirect3DResource9::~IDirect3DResource9() { m_device->Release(); }

ULONG IDirect3DResource9::AddRef() { return ++m_references; }

ULONG IDirect3DResource9::Release() {
  // Kept in a local because the member is gone after the delete.
  const ULONG count = --m_references;
  if (count == 0) delete this;
  return count;
}

HRESULT IDirect3DResource9::GetDevice(IDirect3DDevice9** ppDevice) {
  if (ppDevice == nullptr) return D3DERR_INVALIDCALL;
  m_device->AddRef();
  *ppDevice = m_device;
  return D3D_OK;
}
