#pragma once
// The device: creates textures, answers its capabilities, and owns the
// offscreen OpenGL context its resources are copied to (absent in system
// memory only mode). Queries, vertex and index buffers, states and draws
// join it later.

#include "Platform/D3D9/D3D9Types.h"

#include <atomic>
#include <memory>

class D3D9GLContext;
class IDirect3D9;
class IDirect3DTexture9;
class IDirect3DCubeTexture9;
class IDirect3DVolumeTexture9;

class IDirect3DDevice9 {
 public:
  IDirect3DDevice9(const IDirect3DDevice9&) = delete;
  IDirect3DDevice9& operator=(const IDirect3DDevice9&) = delete;

  ULONG AddRef();
  ULONG Release();
  HRESULT GetDirect3D(IDirect3D9** ppD3D9);
  HRESULT GetDeviceCaps(D3DCAPS9* pCaps);
  HRESULT TestCooperativeLevel() { return D3D_OK; }

  // Textures. Levels 0 makes a full mip chain. Fails with D3DERR_INVALIDCALL
  // for a zero or too large size, too many levels, an unsupported format or
  // a null out pointer; pSharedHandle must be null.
  HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                        IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle);
  HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle);
  HRESULT CreateVolumeTexture(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage, D3DFORMAT Format,
                              D3DPOOL Pool, IDirect3DVolumeTexture9** ppVolumeTexture, HANDLE* pSharedHandle);

  // Our layer: the GL context, null in system memory only mode.
  D3D9GLContext* GetGLContext() const { return m_gl.get(); }
  bool IsSystemMemoryOnly() const { return m_gl == nullptr; }

 private:
  friend class IDirect3D9;
  IDirect3DDevice9(IDirect3D9* direct3D, D3DDEVTYPE type, std::unique_ptr<D3D9GLContext> gl);
  ~IDirect3DDevice9();
  HRESULT CheckTexture(UINT width, UINT height, UINT depth, UINT levels, D3DFORMAT format, D3DPOOL pool,
                       const void* out, const HANDLE* sharedHandle) const;

  std::atomic<ULONG> m_references{1};
  IDirect3D9* m_direct3D;
  D3DDEVTYPE m_type;
  std::unique_ptr<D3D9GLContext> m_gl;
};
