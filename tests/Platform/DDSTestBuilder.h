#pragma once
// Builds DDS files in memory for the texture tests, field by field after the
// file layout: "DDS ", the 124-byte header with its 32-byte pixel format,
// then every level of every face, texels in a pattern distinct per face,
// level and byte.

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/DDSFile.h"

#include <cstdint>
#include <vector>

namespace DDSTest {

inline void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline uint8_t TexelByte(uint32_t face, uint32_t level, size_t offset) {
  return static_cast<uint8_t>(offset * 13 + level * 41 + face * 71 + 3);
}

// A 2D texture (faces 1) or cube map (faces 6) of a supported format.
inline std::vector<uint8_t> Build(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t levels,
                                  uint32_t faces = 1) {
  const D3D9FormatInfo* info = D3D9Format::Find(format);
  std::vector<uint8_t> out;
  if (info == nullptr) return out;
  out.reserve(128);
  Put32(out, DDS_MAGIC);
  uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  if (levels > 1) flags |= DDSD_MIPMAPCOUNT;
  for (uint32_t v : {DDS_HEADER_SIZE, flags, height, width, D3D9Format::RowPitch(format, width), 0u, levels}) {
    Put32(out, v);
  }
  for (int i = 0; i < 11; ++i) Put32(out, 0);
  for (uint32_t v : {DDS_PIXELFORMAT_SIZE, static_cast<uint32_t>(info->ddsFlags), static_cast<uint32_t>(info->ddsFourCC),
                     static_cast<uint32_t>(info->ddsBitCount), static_cast<uint32_t>(info->redMask),
                     static_cast<uint32_t>(info->greenMask), static_cast<uint32_t>(info->blueMask),
                     static_cast<uint32_t>(info->alphaMask)}) {
    Put32(out, v);
  }
  const uint32_t caps = DDSCAPS_TEXTURE | (levels > 1 ? DDSCAPS_MIPMAP | DDSCAPS_COMPLEX : 0u) |
                        (faces == 6 ? DDSCAPS_COMPLEX : 0u);
  const uint32_t caps2 = faces == 6 ? DDSCAPS2_CUBEMAP | DDSCAPS2_CUBEMAP_ALLFACES : 0u;
  for (uint32_t v : {caps, caps2, 0u, 0u, 0u}) Put32(out, v);
  for (uint32_t face = 0; face < faces; ++face) {
    for (uint32_t level = 0; level < levels; ++level) {
      const uint32_t w = width >> level ? width >> level : 1;
      const uint32_t h = height >> level ? height >> level : 1;
      const size_t bytes = D3D9Format::SurfaceSize(format, w, h);
      for (size_t i = 0; i < bytes; ++i) out.push_back(TexelByte(face, level, i));
    }
  }
  return out;
}

}  // namespace DDSTest
