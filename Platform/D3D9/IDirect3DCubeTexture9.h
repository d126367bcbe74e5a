#pragma once
// A cube texture: six square faces (in D3DCUBEMAP_FACES order), each with
// the same mip chain.

#include "Platform/D3D9/IDirect3DBaseTexture9.h"

class IDirect3DSurface9;

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
 public:
  D3DRESOURCETYPE GetType() const override { return D3DRTYPE_CUBETEXTURE; }
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc);
  HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                   DWORD Flags);
  HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level);
  // A face level as a surface (what a cube render target is bound as); the caller gets the reference.
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface9** ppCubeMapSurface);

 private:
  friend class IDirect3DDevice9;
  IDirect3DCubeTexture9(IDirect3DDevice9* device, D3DPOOL pool) : IDirect3DBaseTexture9(device, pool) {}
};
