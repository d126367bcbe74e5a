#pragma once
// A two-dimensional texture with a mip chain.

#include "Platform/D3D9/IDirect3DBaseTexture9.h"

class IDirect3DSurface9;

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
 public:
  D3DRESOURCETYPE GetType() const override { return D3DRTYPE_TEXTURE; }
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc);
  // Locks a rectangle of a level (null: the whole level). pBits points at the
  // rectangle's first texel (block); Pitch is the level's row pitch.
  HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags);
  HRESULT UnlockRect(UINT Level);
  // A surface of a level (a new reference for the caller); render targets are bound as these.
  HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel);

 private:
  friend class IDirect3DDevice9;
  IDirect3DTexture9(IDirect3DDevice9* device, D3DPOOL pool) : IDirect3DBaseTexture9(device, pool) {}
};
