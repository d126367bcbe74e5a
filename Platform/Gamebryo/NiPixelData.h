#pragma once
// NiPixelData: the texels of one image in system memory: a format (the
// Direct3D format the texels are stored in), a mip chain and one or six
// faces, every level of every face tightly packed, face after face.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Gamebryo/NiObject.h"

class NiPixelData : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // RGBA32: four bytes per texel in the order red, green, blue, alpha.
  static constexpr D3DFORMAT kRGBA32 = D3DFMT_A8B8G8R8;

  // Zero-filled texels. levels 0 makes a full chain; faces is 1 or 6. An
  // unsupported format or a size of 0 gives an empty object (IsValid false).
  NiPixelData(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t levels = 1, uint32_t faces = 1);

  bool IsValid() const { return !m_levelOffsets.empty(); }
  D3DFORMAT GetPixelFormat() const { return m_format; }
  uint32_t GetNumMipmapLevels() const { return static_cast<uint32_t>(m_levelOffsets.size()); }
  uint32_t GetNumFaces() const { return m_faces; }
  // Size of a level in texels (0 past the chain).
  uint32_t GetWidth(uint32_t level = 0) const;
  uint32_t GetHeight(uint32_t level = 0) const;
  // Bytes of one level of one face, and of one whole face.
  size_t GetSizeInBytes(uint32_t level = 0) const;
  size_t GetFaceSizeInBytes() const { return m_faceSize; }
  size_t GetTotalSizeInBytes() const { return m_pixels.size(); }
  // The first byte of a level of a face; null out of range.
  uint8_t* GetPixels(uint32_t level = 0, uint32_t face = 0);
  const uint8_t* GetPixels(uint32_t level = 0, uint32_t face = 0) const;

 private:
  D3DFORMAT m_format;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_faces = 1;
  size_t m_faceSize = 0;
  std::vector<size_t> m_levelOffsets;
  std::vector<size_t> m_levelSizes;
  std::vector<uint8_t> m_pixels;
};

using NiPixelDataPtr = NiPointer<NiPixelData>;
