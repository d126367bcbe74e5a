/*
 * Keeps the index data in a byte vector that Lock exposes directly and the device's draws read in
 * place. Lock and Unlock must alternate, since a single flag tracks the lock and the draws refuse
 * the buffer while it is set.
 */
#include "Platform/D3D9/IDirect3DIndexBuffer9.h"

#include <algorithm>

#include "Platform/D3D9/IDirect3DDevice9.h"

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format,
                                             D3DPOOL pool)
    : IDirect3DResource9(device, pool), m_bytes(length), m_usage(usage), m_format(format) {}

// The device keeps a plain pointer to the bound buffer, which must be cleared before the memory
// goes.
IDirect3DIndexBuffer9::~IDirect3DIndexBuffer9() { Device()->ForgetBuffer(this); }

HRESULT IDirect3DIndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* pDesc) {
  if (pDesc == nullptr) return D3DERR_INVALIDCALL;
  pDesc->Format = m_format;
  pDesc->Type = D3DRTYPE_INDEXBUFFER;
  pDesc->Usage = m_usage;
  pDesc->Pool = GetPool();
  pDesc->Size = static_cast<UINT>(m_bytes.size());
  return D3D_OK;
}

HRESULT IDirect3DIndexBuffer9::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD) {
  if (ppbData == nullptr || m_locked) return D3DERR_INVALIDCALL;
  // A size of 0 means the rest of the buffer: offset 40 of 100 bytes locks 60. Offset 120 clamps
  // to a size of 0 and is refused by the next test.
  const uint64_t size = SizeToLock == 0 ? m_bytes.size() - std::min<uint64_t>(OffsetToLock, m_bytes.size()) : SizeToLock;
  if (uint64_t(OffsetToLock) + size > m_bytes.size()) return D3DERR_INVALIDCALL;
  m_locked = true;
  *ppbData = m_bytes.data() + OffsetToLock;
  return D3D_OK;
}

HRESULT IDirect3DIndexBuffer9::Unlock() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  return D3D_OK;
}
