#pragma once
// Compresses A8R8G8B8 texels into DXT1, DXT3 or DXT5 (BC1 to BC3) blocks
// with libsquish: D3DX's conversions into a compressed surface.

#include "Platform/D3D9/D3D9Types.h"

#include <cstdint>

class D3D9BlockEncoder {
 public:
  // True for DXT1, DXT3 and DXT5.
  static bool CanEncode(D3DFORMAT format);
  // Encodes width x height texels (0xAARRGGBB, `width` apart) into block
  // rows `pitch` bytes apart; edge blocks take only the texels inside.
  // False for another format or a pitch shorter than a block row.
  static bool EncodeSurface(D3DFORMAT format, const uint32_t* source, UINT width, UINT height, uint8_t* destination,
                            UINT pitch);
};
