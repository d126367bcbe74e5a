#pragma once
// NiDX9TextureData: the Direct3D 9 renderer's data for a kit texture: the
// device texture (2D or cube) made from the texture's image. Holds one
// reference of the device texture.

#include <cstdint>

#include "Platform/Gamebryo/NiTexture.h"

class IDirect3DBaseTexture9;

class NiDX9TextureData : public NiTexture::RendererData {
 public:
  // Takes over the caller's reference of texture.
  NiDX9TextureData(IDirect3DBaseTexture9* texture, uint32_t width, uint32_t height);
  ~NiDX9TextureData() override;

  uint32_t GetWidth() const override { return m_uiWidth; }
  uint32_t GetHeight() const override { return m_uiHeight; }
  uint32_t GetMipmapLevels() const override;
  // From the device texture's format.
  uint32_t GetFormatKind() const override;
  IDirect3DBaseTexture9* GetD3DTexture() const { return m_pkD3DTexture; }

 private:
  IDirect3DBaseTexture9* m_pkD3DTexture;
  uint32_t m_uiWidth;
  uint32_t m_uiHeight;
};
