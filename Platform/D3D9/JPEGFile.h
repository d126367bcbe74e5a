#pragma once
// JPEG images through libjpeg: decoding into top-down B, G, R, A bytes
// (0xAARRGGBB texels in memory, alpha 255) and encoding such texels as a
// baseline JPEG. Shared by the picture objects and D3DX's texture files.

#include <cstddef>
#include <cstdint>
#include <vector>

class JPEGFile {
 public:
  // Whether the bytes start as a JPEG does (FF D8 FF).
  static bool LooksLikeJPEG(const uint8_t* data, size_t size);
  // Decodes a whole file; false for data that is not a JPEG, is corrupt
  // (also where the library would only warn) or has a side above maxSide.
  static bool Decode(const uint8_t* data, size_t size, uint32_t maxSide, std::vector<uint8_t>& pixels,
                     uint32_t& width, uint32_t& height);
  // Encodes width x height texels (top row first; alpha dropped) at the quality (1..100).
  static bool Encode(const uint32_t* texels, uint32_t width, uint32_t height, int quality, std::vector<uint8_t>& file);
};
