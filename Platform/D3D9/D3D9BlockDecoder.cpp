/*
 * Turns compressed 4 x 4 blocks into 0xAARRGGBB texels. A surface is walked block by block; each
 * block is decoded into a 16-texel buffer, of which only the part inside the surface is copied
 * out. Colours come from a four-entry palette built from two stored endpoints. For formats other
 * than DXT1 a separate alpha half is decoded afterwards and replaces the alpha the colour step
 * wrote.
 */
#include "Platform/D3D9/D3D9BlockDecoder.h"

namespace {

// Repeats the top bits in the low ones so that full scale stays full: 31 becomes 255 and 16
// becomes 128 + 4 = 132. Alpha is left 0.
uint32_t Expand565(uint16_t color) {
  const uint32_t r = (color >> 11) & 31, g = (color >> 5) & 63, b = color & 31;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Weighted mean of each colour channel, rounded down. The loop stops before alpha, so callers have
// to set it.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t weightA, uint32_t weightB, uint32_t divisor) {
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t channel = (((a >> shift) & 255) * weightA + ((b >> shift) & 255) * weightB) / divisor;
    result |= channel << shift;
  }
  return result;
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The colour half of a block; DXT1 may use its three-colour mode with a
// transparent fourth entry, the other formats always use four colours.
void DecodeColours(const uint8_t* block, bool allowThreeColour, uint32_t texels[16]) {
  const uint16_t c0 = Read16(block), c1 = Read16(block + 2);
  uint32_t palette[4];
  palette[0] = Expand565(c0) | 0xFF000000u;
  palette[1] = Expand565(c1) | 0xFF000000u;
  // The order of the endpoints selects the mode: in DXT1, c0 <= c1, equality included, means three
  // colours plus transparent black.
  if (c0 > c1 || !allowThreeColour) {
    palette[2] = Mix(palette[0], palette[1], 2, 1, 3) | 0xFF000000u;
    palette[3] = Mix(palette[0], palette[1], 1, 2, 3) | 0xFF000000u;
  } else {
    palette[2] = Mix(palette[0], palette[1], 1, 1, 2) | 0xFF000000u;
    palette[3] = 0;
  }
  // The last byte is widened before its shift, since shifting it as an int could reach the sign
  // bit.
  const uint32_t indices = static_cast<uint32_t>(block[4] | block[5] << 8 | block[6] << 16) |
                           static_cast<uint32_t>(block[7]) << 24;
  for (int i = 0; i < 16; ++i) texels[i] = palette[(indices >> (2 * i)) & 3];
}

void ApplyAlpha(uint32_t texels[16], const uint8_t alpha[16]) {
  for (int i = 0; i < 16; ++i) texels[i] = (texels[i] & 0x00FFFFFFu) | static_cast<uint32_t>(alpha[i]) << 24;
}

}  // namespace

void D3D9BlockDecoder::DecodeBlock(D3DFORMAT format, const uint8_t* block, uint32_t texels[16]) {
  if (format == D3DFMT_DXT1) {
    DecodeColours(block, true, texels);
    return;
  }
  // Alpha fills the first 8 bytes and colour the last 8. DXT2 and DXT4 colours are returned as
  // stored, without dividing by alpha.
  DecodeColours(block + 8, false, texels);
  uint8_t alpha[16];
  if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
    for (int i = 0; i < 16; ++i) {
      // The low nibble comes first; repeating it maps 0..15 onto 0..255, so 10 becomes 170.
      const uint8_t nibble = (block[i / 2] >> (4 * (i & 1))) & 15;
      alpha[i] = static_cast<uint8_t>(nibble << 4 | nibble);
    }
  } else {
    const uint32_t a0 = block[0], a1 = block[1];
    uint8_t palette[8] = {static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
    // Endpoint order again picks the mode. For 200 and 60, entry 2 is (6 * 200 + 60) / 7 = 180.
    if (a0 > a1) {
      for (uint32_t i = 1; i < 7; ++i) palette[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1) / 7);
    } else {
      // Four steps plus fixed 0 and 255: for 50 and 100, entry 2 is (4 * 50 + 100) / 5 = 60.
      for (uint32_t i = 1; i < 5; ++i) palette[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1) / 5);
      palette[6] = 0;
      palette[7] = 255;
    }
    uint64_t bits = 0;
    // Gathers 48 bits, lowest byte first: sixteen 3-bit indices, which may straddle bytes.
    for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) alpha[i] = palette[(bits >> (3 * i)) & 7];
  }
  ApplyAlpha(texels, alpha);
}

void D3D9BlockDecoder::DecodeSurface(D3DFORMAT format, const uint8_t* source, UINT pitch, UINT width,
                                     UINT height, uint32_t* destination) {
  const UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
  for (UINT by = 0; by < (height + 3) / 4; ++by) {
    for (UINT bx = 0; bx < (width + 3) / 4; ++bx) {
      uint32_t texels[16];
      DecodeBlock(format, source + static_cast<size_t>(by) * pitch + static_cast<size_t>(bx) * blockBytes, texels);
      for (UINT y = 0; y < 4 && by * 4 + y < height; ++y)
        for (UINT x = 0; x < 4 && bx * 4 + x < width; ++x)
          destination[static_cast<size_t>(by * 4 + y) * width + bx * 4 + x] = texels[y * 4 + x];
    }
  }
}
