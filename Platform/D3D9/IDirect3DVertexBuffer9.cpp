/*
 * Keeps the vertex bytes in a vector whose size is fixed at construction, and lends out a pointer
 * into it between Lock and Unlock, one lock at a time.
 */
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"

#include <algorithm>

#include "Platform/D3D9/IDirect3DDevice9.h"

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf,
                                               D3DPOOL pool)
    : IDirect3DResource9(device, pool), m_bytes(length), m_usage(usage), m_fvf(fvf) {}

IDirect3DVertexBuffer9::~IDirect3DVertexBuffer9() { Device()->ForgetBuffer(this); }

HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
  if (pDesc == nullptr) return D3DERR_INVALIDCALL;
  pDesc->Format = D3DFMT_VERTEXDATA;
  pDesc->Type = D3DRTYPE_VERTEXBUFFER;
  pDesc->Usage = m_usage;
  pDesc->Pool = GetPool();
  pDesc->Size = static_cast<UINT>(m_bytes.size());
  pDesc->FVF = m_fvf;
  return D3D_OK;
}

HRESULT IDirect3DVertexBuffer9::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD) {
  if (ppbData == nullptr || m_locked) return D3DERR_INVALIDCALL;
  // A size of 0 means the rest of the buffer: offset 40 of 100 bytes locks 60. The min keeps the
  // subtraction from wrapping when the offset is past the end.
  const uint64_t size = SizeToLock == 0 ? m_bytes.size() - std::min<uint64_t>(OffsetToLock, m_bytes.size()) : SizeToLock;
  // Added in 64 bits, since two large UINT values could wrap to a small sum and pass.
  if (uint64_t(OffsetToLock) + size > m_bytes.size()) return D3DERR_INVALIDCALL;
  m_locked = true;
  *ppbData = m_bytes.data() + OffsetToLock;
  return D3D_OK;
}

HRESULT IDirect3DVertexBuffer9::Unlock() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  return D3D_OK;
}
