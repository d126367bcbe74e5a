/*
 * Owns one reference to a device texture and answers questions about its format and mipmap levels
 * by asking that texture, with 0 as the answer when there is none.
 */
#include "Platform/Gamebryo/NiDX9TextureData.h"

#include "Platform/D3D9/IDirect3DBaseTexture9.h"

NiDX9TextureData::NiDX9TextureData(IDirect3DBaseTexture9* texture, uint32_t width, uint32_t height)
    : m_pkD3DTexture(texture), m_uiWidth(width), m_uiHeight(height) {}

NiDX9TextureData::~NiDX9TextureData() {
  if (m_pkD3DTexture != nullptr) m_pkD3DTexture->Release();
}

uint32_t NiDX9TextureData::GetFormatKind() const {
  if (m_pkD3DTexture == nullptr) return 0;
  // Formats are grouped by how they store colour and alpha, so DXT2 and DXT3 share 5. A format
  // without a case, such as X8R8G8B8, gives 0, the same as no texture.
  switch (m_pkD3DTexture->GetFormat()) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8L8:
      return 1;
    case D3DFMT_P8:
      return 2;
    case D3DFMT_A8P8:
      return 3;
    case D3DFMT_DXT1:
      return 4;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
      return 5;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      return 6;
    default:
      return 0;
  }
}

uint32_t NiDX9TextureData::GetMipmapLevels() const {
  return m_pkD3DTexture != nullptr ? m_pkD3DTexture->GetLevelCount() : 0;
}
