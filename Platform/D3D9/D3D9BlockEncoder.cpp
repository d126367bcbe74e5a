/*
 * Compresses 0xAARRGGBB texels by handing squish one 4 x 4 block at a time. Each block is first
 * gathered into RGBA bytes with a mask of its real texels, and the result is written straight to
 * its place in the destination.
 */
#include "Platform/D3D9/D3D9BlockEncoder.h"

#include <squish.h>

#include <cstring>

namespace {

// 0 stands for a format that cannot be encoded; DXT2 and DXT4 fall there too.
int SquishFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_DXT1:
      return squish::kDxt1;
    case D3DFMT_DXT3:
      return squish::kDxt3;
    case D3DFMT_DXT5:
      return squish::kDxt5;
    default:
      return 0;
  }
}

}  // namespace

bool D3D9BlockEncoder::CanEncode(D3DFORMAT format) { return SquishFormat(format) != 0; }

bool D3D9BlockEncoder::EncodeSurface(D3DFORMAT format, const uint32_t* source, UINT width, UINT height,
                                     uint8_t* destination, UINT pitch) {
  const int flags = SquishFormat(format);
  if (flags == 0 || source == nullptr || destination == nullptr) return false;
  const UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
  const UINT blocksAcross = (width + 3) / 4, blocksDown = (height + 3) / 4;
  // A shorter pitch would make block rows overwrite each other.
  if (pitch < blocksAcross * blockBytes) return false;
  for (UINT by = 0; by < blocksDown; ++by) {
    for (UINT bx = 0; bx < blocksAcross; ++bx) {
      // The block's texels as RGBA bytes; the mask tells squish which lie inside the surface.
      uint8_t rgba[16 * 4] = {};
      int mask = 0;
      for (UINT y = 0; y < 4; ++y) {
        for (UINT x = 0; x < 4; ++x) {
          const UINT sx = bx * 4 + x, sy = by * 4 + y;
          // Texels past the edge keep their mask bit clear. At width 5, the second block of a
          // full-height row has mask 0x1111, its first column only.
          if (sx >= width || sy >= height) continue;
          const uint32_t texel = source[static_cast<size_t>(sy) * width + sx];
          uint8_t* out = rgba + (y * 4 + x) * 4;
          // Reorders by shifting, so the result does not depend on the machine's byte order.
          out[0] = static_cast<uint8_t>(texel >> 16);
          out[1] = static_cast<uint8_t>(texel >> 8);
          out[2] = static_cast<uint8_t>(texel);
          out[3] = static_cast<uint8_t>(texel >> 24);
          mask |= 1 << (y * 4 + x);
        }
      }
      squish::CompressMasked(rgba, mask, destination + static_cast<size_t>(by) * pitch + bx * blockBytes, flags);
    }
  }
  return true;
}
