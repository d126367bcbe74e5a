#pragma once
// NiRenderedTexture: a texture the renderer draws into: a one-level
// render-target texture of the device in the default pool, with renderer
// data so that shaders can sample it. Reference counted.

#include <cstdint>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Gamebryo/NiTexture.h"

class IDirect3DSurface9;
class IDirect3DTexture9;
class NiDX9Renderer;

class NiRenderedTexture : public NiTexture {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // A new texture of the size and format (0: A8R8G8B8) on the renderer's
  // device, or null when the device refuses it (no device, a format that
  // cannot be drawn into, a multisample level past 3). Levels 1, 2 and 3
  // draw into a surface of 2, 4 or 8 samples that is resolved into the
  // texture (GetResolveSurface). The caller takes the first reference.
  // The device's sample type of a kit multisample level (1, 2, 3 -> 2, 4, 8; 0 -> none).
  static D3DMULTISAMPLE_TYPE GetMultiSampleType(uint32_t multisampleLevel);
  static NiRenderedTexture* Create(uint32_t width, uint32_t height, NiDX9Renderer* renderer, D3DFORMAT format,
                                   uint32_t multisampleLevel);

  uint32_t GetWidth() const override { return m_uiWidth; }
  uint32_t GetHeight() const override { return m_uiHeight; }
  D3DFORMAT GetFormat() const { return m_eFormat; }
  // The surface drawn into: the level, or the multisampled surface (not counted for the caller).
  // The level a multisampled surface is resolved into, null without multisampling.
  IDirect3DSurface9* GetSurface() const { return m_pkSurface; }
  IDirect3DSurface9* GetResolveSurface() const { return m_pkResolveSurface; }
  IDirect3DTexture9* GetD3DTexture() const { return m_pkTexture; }

 protected:
  NiRenderedTexture() = default;
  ~NiRenderedTexture() override;

 private:
  IDirect3DTexture9* m_pkTexture = nullptr;  // the renderer data holds the reference
  IDirect3DSurface9* m_pkSurface = nullptr;  // counted
  D3DFORMAT m_eFormat = D3DFMT_UNKNOWN;
  uint32_t m_uiWidth = 0;
  uint32_t m_uiHeight = 0;
  IDirect3DSurface9* m_pkResolveSurface = nullptr;  // counted
};

using NiRenderedTexturePtr = NiPointer<NiRenderedTexture>;
