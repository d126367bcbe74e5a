#pragma once
// NiRenderedCubeMap: a cube texture the renderer draws into, one face at a
// time: a one-level render-target cube texture in the default pool, with the
// surface of each face and renderer data for sampling. Reference counted.

#include <cstdint>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Gamebryo/NiTexture.h"

class IDirect3DSurface9;
class NiDX9Renderer;

class NiRenderedCubeMap : public NiTexture {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static constexpr uint32_t kFaceCount = 6;

  // A new cube of the edge size and format (0: A8R8G8B8), or null when the
  // device refuses it (multisample levels past 3 included). Levels 1-3 draw
  // each face into a surface of 2, 4 or 8 samples resolved into the face.
  static NiRenderedCubeMap* Create(uint32_t size, NiDX9Renderer* renderer, D3DFORMAT format, uint32_t multisampleLevel);

  uint32_t GetWidth() const override { return m_uiSize; }
  uint32_t GetHeight() const override { return m_uiSize; }
  D3DFORMAT GetFormat() const { return m_eFormat; }
  // The surface a face is drawn into (D3DCUBEMAP_FACES order; not counted for the caller), null past 5,
  // and the face a multisampled one is resolved into (null without multisampling).
  IDirect3DSurface9* GetFaceSurface(uint32_t face) const { return face < kFaceCount ? m_apkFaces[face] : nullptr; }
  IDirect3DSurface9* GetResolveSurface(uint32_t face) const {
    return face < kFaceCount ? m_apkResolveFaces[face] : nullptr;
  }

 protected:
  NiRenderedCubeMap() = default;
  ~NiRenderedCubeMap() override;

 private:
  IDirect3DSurface9* m_apkFaces[kFaceCount] = {};  // counted
  D3DFORMAT m_eFormat = D3DFMT_UNKNOWN;
  uint32_t m_uiSize = 0;
  IDirect3DSurface9* m_apkResolveFaces[kFaceCount] = {};  // counted
};
