#pragma once
// Surfaces: a level of a texture (what a render target is bound as), a
// depth-stencil buffer (a GL renderbuffer), or an offscreen plain surface in
// system memory (what GetRenderTargetData copies a target into; lockable).

#include "Platform/D3D9/IDirect3DResource9.h"

#include <vector>

class IDirect3DBaseTexture9;
class IDirect3DTexture9;
class IDirect3DCubeTexture9;

class IDirect3DSurface9 : public IDirect3DResource9 {
 public:
  D3DRESOURCETYPE GetType() const override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* pDesc);
  // Offscreen plain surfaces only (D3DERR_INVALIDCALL for the others, or when locked).
  HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags);
  HRESULT UnlockRect();

  // Our layer: what the surface is.
  // kRenderTarget: a colour renderbuffer, multisampled or not (CreateRenderTarget).
  enum class Kind { kTextureLevel, kDepthStencil, kOffscreenPlain, kRenderTarget };
  Kind GetKind() const { return m_kind; }
  IDirect3DTexture9* GetTexture() const { return m_texture; }  // 2D texture levels; not counted for the caller
  // The texture of a level, 2D or cube (not counted), and the cube face (0 for 2D levels).
  IDirect3DBaseTexture9* GetBaseTexture() const { return m_baseTexture; }
  UINT GetFace() const { return m_face; }
  UINT GetLevel() const { return m_level; }
  unsigned GetRenderbuffer() const { return m_renderbuffer; }
  std::vector<uint8_t>& GetBytes() { return m_bytes; }
  D3DMULTISAMPLE_TYPE GetMultiSampleType() const { return m_multiSample; }

 private:
  friend class IDirect3DDevice9;
  friend class IDirect3DTexture9;
  friend class IDirect3DCubeTexture9;
  IDirect3DSurface9(IDirect3DDevice9* device, D3DPOOL pool, Kind kind, D3DFORMAT format, UINT width, UINT height);
  ~IDirect3DSurface9() override;

  Kind m_kind;
  D3DFORMAT m_format;
  UINT m_width;
  UINT m_height;
  DWORD m_usage = 0;
  IDirect3DTexture9* m_texture = nullptr;          // 2D levels: the same object as m_baseTexture
  IDirect3DBaseTexture9* m_baseTexture = nullptr;  // counted
  UINT m_face = 0;
  UINT m_level = 0;
  unsigned m_renderbuffer = 0;
  UINT m_rowPitch = 0;
  std::vector<uint8_t> m_bytes;
  bool m_locked = false;
  D3DMULTISAMPLE_TYPE m_multiSample = D3DMULTISAMPLE_NONE;
};
