#pragma once
// Index buffers: 16- or 32-bit vertex indices that indexed draws read. The
// bytes live in system memory; a lock hands out a pointer into them.

#include "Platform/D3D9/IDirect3DResource9.h"

#include <cstdint>
#include <vector>

struct D3DINDEXBUFFER_DESC {
  D3DFORMAT Format;  // D3DFMT_INDEX16 or D3DFMT_INDEX32
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
 public:
  D3DRESOURCETYPE GetType() const override { return D3DRTYPE_INDEXBUFFER; }
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc);
  // As IDirect3DVertexBuffer9::Lock.
  HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags);
  HRESULT Unlock();

  // Our layer: the bytes and the index size (2 or 4), for draws and checks.
  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
  D3DFORMAT GetFormat() const { return m_format; }
  UINT GetIndexSize() const { return m_format == D3DFMT_INDEX32 ? 4 : 2; }
  bool IsLocked() const { return m_locked; }

 private:
  friend class IDirect3DDevice9;
  IDirect3DIndexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~IDirect3DIndexBuffer9() override;

  std::vector<uint8_t> m_bytes;
  DWORD m_usage;
  D3DFORMAT m_format;
  bool m_locked = false;
};
