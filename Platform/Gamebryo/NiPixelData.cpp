/*
 * Builds the storage for a mip chain and hands out pointers into it. The constructor lays out one
 * face as a table of level offsets and sizes, then allocates that layout once per face. The
 * accessors check level and face against the table before they index.
 */
#include "Platform/Gamebryo/NiPixelData.h"

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/IDirect3DBaseTexture9.h"

const NiRTTI NiPixelData::ms_RTTI("NiPixelData", &NiObject::ms_RTTI);

NiPixelData::NiPixelData(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t levels, uint32_t faces)
    : m_format(format) {
  // Returning here leaves the level tables empty, so the accessors answer 0 or null.
  if (width == 0 || height == 0 || !D3D9Format::IsSupported(format) || (faces != 1 && faces != 6)) return;
  const uint32_t full = IDirect3DBaseTexture9::FullChainLength(width, height, 1);
  if (levels == 0 || levels > full) levels = full;
  m_width = width;
  m_height = height;
  m_faces = faces;
  for (uint32_t level = 0; level < levels; ++level) {
    const uint32_t w = width >> level ? width >> level : 1;
    const uint32_t h = height >> level ? height >> level : 1;
    // The offset is taken before the size is added. A 4 x 4 RGBA32 chain has level sizes 64, 16
    // and 4, so the offsets are 0, 64 and 80 and the face size is 84.
    m_levelOffsets.push_back(m_faceSize);
    m_levelSizes.push_back(D3D9Format::SurfaceSize(format, w, h));
    m_faceSize += m_levelSizes.back();
  }
  m_pixels.assign(m_faceSize * faces, 0);
}

uint32_t NiPixelData::GetWidth(uint32_t level) const {
  if (level >= GetNumMipmapLevels()) return 0;
  return m_width >> level ? m_width >> level : 1;
}

uint32_t NiPixelData::GetHeight(uint32_t level) const {
  if (level >= GetNumMipmapLevels()) return 0;
  return m_height >> level ? m_height >> level : 1;
}

size_t NiPixelData::GetSizeInBytes(uint32_t level) const {
  return level < m_levelSizes.size() ? m_levelSizes[level] : 0;
}

uint8_t* NiPixelData::GetPixels(uint32_t level, uint32_t face) {
  if (level >= GetNumMipmapLevels() || face >= m_faces) return nullptr;
  return m_pixels.data() + face * m_faceSize + m_levelOffsets[level];
}

const uint8_t* NiPixelData::GetPixels(uint32_t level, uint32_t face) const {
  return const_cast<NiPixelData*>(this)->GetPixels(level, face);
}
