#pragma once
// The TGA file as a texture source: uncompressed true-colour (image type 2)
// and grey (type 3) images and run-length encoded true-colour ones (type 10),
// 24 or 32 bits a pixel (8 for grey), rows stored bottom-up or top-down.
// Decoding gives A8R8G8B8 texels, top row first.

#include "Platform/D3D9/D3D9Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TGAImage {
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;  // A8R8G8B8 with alpha bits, X8R8G8B8 without (grey too)
  std::vector<uint32_t> texels;       // A8R8G8B8, width x height, top row first
};

class TGAFile {
 public:
  // Largest side accepted.
  static constexpr UINT kMaxSize = 16384;

  // True when the bytes can only be a TGA of a kind read here (a DDS file
  // starts with its magic and is never taken for one).
  static bool LooksLikeTGA(const uint8_t* data, size_t size);
  // Decodes a whole file. D3DXERR_INVALIDDATA for another image type or
  // depth, a colour-mapped or right-to-left image, a zero or too large size,
  // or less data than the header promises; nothing past `size` is read.
  [[nodiscard]] static HRESULT Parse(const uint8_t* data, size_t size, TGAImage* image);
};
