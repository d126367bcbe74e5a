#pragma once
// Decodes DXT1 to DXT5 (BC1 to BC3) blocks into A8R8G8B8 texels. Used where
// the GL driver cannot take compressed data and by D3DX's conversions.

#include "Platform/D3D9/D3D9Types.h"

#include <cstdint>

class D3D9BlockDecoder {
 public:
  // Decodes one 8-byte (DXT1) or 16-byte block into 16 texels, row by row.
  static void DecodeBlock(D3DFORMAT format, const uint8_t* block, uint32_t texels[16]);
  // Decodes a width x height surface whose block rows are `pitch` bytes
  // apart into texels `width` apart; partial blocks at the edges are cut.
  static void DecodeSurface(D3DFORMAT format, const uint8_t* source, UINT pitch, UINT width, UINT height,
                            uint32_t* destination);
};
