/*
 * Fits the volume calls onto the level storage of IDirect3DBaseTexture9, which does the locking;
 * the leading 0 is the same in each call, so they all address the same set of levels.
 */
#include "Platform/D3D9/IDirect3DVolumeTexture9.h"

HRESULT IDirect3DVolumeTexture9::GetLevelDesc(UINT Level, D3DVOLUME_DESC* pDesc) {
  const IDirect3DBaseTexture9::Level* level = GetLevel(0, Level);
  if (level == nullptr || pDesc == nullptr) return D3DERR_INVALIDCALL;
  *pDesc = D3DVOLUME_DESC{GetFormat(), D3DRTYPE_VOLUME, GetUsage(), GetPool(), level->width, level->height,
                          level->depth};
  return D3D_OK;
}

HRESULT IDirect3DVolumeTexture9::LockBox(UINT Level, D3DLOCKED_BOX* pLockedVolume, const D3DBOX* pBox, DWORD Flags) {
  return LockLevel(0, Level, pBox, Flags, pLockedVolume);
}

HRESULT IDirect3DVolumeTexture9::UnlockBox(UINT Level) { return UnlockLevel(0, Level); }
