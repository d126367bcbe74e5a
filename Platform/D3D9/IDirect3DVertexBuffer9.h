#pragma once
// Vertex buffers: a byte array of vertices (or of per-instance records for
// instanced drawing) that draws read through the device's stream sources.
// The bytes live in system memory; a lock hands out a pointer into them.

#include "Platform/D3D9/IDirect3DResource9.h"

#include <cstdint>
#include <vector>

struct D3DVERTEXBUFFER_DESC {
  D3DFORMAT Format;  // D3DFMT_VERTEXDATA
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
  DWORD FVF;
};

#define D3DFMT_VERTEXDATA static_cast<D3DFORMAT>(100)

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
 public:
  D3DRESOURCETYPE GetType() const override { return D3DRTYPE_VERTEXBUFFER; }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc);
  // Locks SizeToLock bytes from OffsetToLock (0 and 0: the whole buffer);
  // D3DERR_INVALIDCALL for a range past the end, a null out pointer or a
  // buffer already locked.
  HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags);
  HRESULT Unlock();

  // Our layer: the bytes, for draws and checks.
  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
  bool IsLocked() const { return m_locked; }

 private:
  friend class IDirect3DDevice9;
  IDirect3DVertexBuffer9(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  ~IDirect3DVertexBuffer9() override;

  std::vector<uint8_t> m_bytes;
  DWORD m_usage;
  DWORD m_fvf;
  bool m_locked = false;
};
