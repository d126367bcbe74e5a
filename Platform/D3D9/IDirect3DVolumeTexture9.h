#pragma once
// A volume texture: a mip chain of width x height x depth boxes, locked by
// box with a row and a slice pitch.

#include "Platform/D3D9/IDirect3DBaseTexture9.h"

class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9 {
 public:
  D3DRESOURCETYPE GetType() const override { return D3DRTYPE_VOLUMETEXTURE; }
  HRESULT GetLevelDesc(UINT Level, D3DVOLUME_DESC* pDesc);
  HRESULT LockBox(UINT Level, D3DLOCKED_BOX* pLockedVolume, const D3DBOX* pBox, DWORD Flags);
  HRESULT UnlockBox(UINT Level);

 private:
  friend class IDirect3DDevice9;
  IDirect3DVolumeTexture9(IDirect3DDevice9* device, D3DPOOL pool) : IDirect3DBaseTexture9(device, pool) {}
};
