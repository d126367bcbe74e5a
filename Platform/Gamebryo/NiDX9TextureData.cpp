#include "Platform/Gamebryo/NiDX9TextureData.h"

#include "Platform/D3D9/IDirect3DBaseTexture9.h"

NiDX9TextureData::NiDX9TextureData(IDirect3DBaseTexture9* texture, uint32_t width, uint32_t height)
    : m_pkD3DTexture(texture), m_uiWidth(width), m_uiHeight(height) {}

NiDX9TextureData::~NiDX9TextureData() {
  if (m_pkD3DTexture != nullptr) m_pkD3DTexture->Release();
}

uint32_t NiDX9TextureData::GetMipmapLevels() const {
  return m_pkD3DTexture != nullptr ? m_pkD3DTexture->GetLevelCount() : 0;
}
