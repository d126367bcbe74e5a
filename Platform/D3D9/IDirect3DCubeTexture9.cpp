/*
 * Passes the per-face calls of a cube texture to the base class, which holds the texels of all six
 * faces and does the locking. A rectangle goes in as a box one texel deep, and the locked box
 * comes back as a row pitch and a pointer. A face level can also be handed out as a surface that
 * points back to this texture.
 */
#include "Platform/D3D9/IDirect3DCubeTexture9.h"

#include "Platform/D3D9/IDirect3DSurface9.h"

HRESULT IDirect3DCubeTexture9::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
  // Face 0 answers for all six, whose sizes are the same at a given level.
  const IDirect3DBaseTexture9::Level* level = GetLevel(0, Level);
  if (level == nullptr || pDesc == nullptr) return D3DERR_INVALIDCALL;
  *pDesc = D3DSURFACE_DESC{GetFormat(), D3DRTYPE_SURFACE, GetUsage(), GetPool(), D3DMULTISAMPLE_NONE, 0,
                           level->width, level->height};
  return D3D_OK;
}

HRESULT IDirect3DCubeTexture9::LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect,
                                        const RECT* pRect, DWORD Flags) {
  if (pLockedRect == nullptr) return D3DERR_INVALIDCALL;
  D3DBOX box{};
  if (pRect != nullptr) {
    // Box sides are unsigned: a left of -1 would become 4294967295, so negative sides are refused
    // before the casts.
    if (pRect->left < 0 || pRect->top < 0 || pRect->right < 0 || pRect->bottom < 0) return D3DERR_INVALIDCALL;
    box = D3DBOX{static_cast<UINT>(pRect->left), static_cast<UINT>(pRect->top), static_cast<UINT>(pRect->right),
                 static_cast<UINT>(pRect->bottom), 0, 1};
  }
  D3DLOCKED_BOX locked{};
  const HRESULT hr = LockLevel(FaceType, Level, pRect != nullptr ? &box : nullptr, Flags, &locked);
  if (FAILED(hr)) return hr;
  pLockedRect->Pitch = locked.RowPitch;
  pLockedRect->pBits = locked.pBits;
  return D3D_OK;
}

HRESULT IDirect3DCubeTexture9::UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) {
  return UnlockLevel(FaceType, Level);
}

HRESULT IDirect3DCubeTexture9::GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level,
                                                 IDirect3DSurface9** ppCubeMapSurface) {
  const IDirect3DBaseTexture9::Level* level = GetLevel(static_cast<UINT>(FaceType), Level);
  if (level == nullptr || ppCubeMapSurface == nullptr) return D3DERR_INVALIDCALL;
  IDirect3DSurface9* surface = new IDirect3DSurface9(Device(), GetPool(), IDirect3DSurface9::Kind::kTextureLevel,
                                                     GetFormat(), level->width, level->height);
  surface->m_usage = GetUsage();
  surface->m_baseTexture = this;
  surface->m_level = Level;
  surface->m_face = static_cast<UINT>(FaceType);
  // The surface keeps a pointer to this texture; the reference stops the texture from being
  // deleted while the surface still uses it.
  AddRef();
  *ppCubeMapSurface = surface;
  return D3D_OK;
}
