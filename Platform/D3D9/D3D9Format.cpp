/*
 * Describes pixel formats in one table and converts texels between them and 0xAARRGGBB. Size
 * questions, DDS header matching and both conversion directions look their format up in that
 * table, so a new mask-based format mostly needs just a new row. Block formats are handed to the
 * block decoder and encoder; the others are unpacked and packed through their channel masks. A
 * format can be listed, and so have a pitch, without being convertible.
 */
#include "Platform/D3D9/D3D9Format.h"

#include "Platform/D3D9/D3D9BlockDecoder.h"
#include "Platform/D3D9/D3D9BlockEncoder.h"

#include <bit>
#include <cstring>

namespace {

constexpr DWORD kRGB = DDPF_RGB;
constexpr DWORD kRGBA = DDPF_RGB | DDPF_ALPHAPIXELS;
// Rows with this flag are recognised by their code alone, so their bit count and masks stay 0.
constexpr DWORD kFourCC = DDPF_FOURCC;

// One line per supported format. The palette formats (P8, A8P8), the video
// formats (YUY2, UYVY, RGBG, GRGB) and the rarely used A8R3G3B2, A4L4,
// L6V5U5, X8L8V8U8, A2W10V10U10, Q16W16V16U16 and CxV8U8 are not supported.
const D3D9FormatInfo kFormats[] = {
    {D3DFMT_DXT1, 4, 8, kFourCC, D3DFMT_DXT1, 0, 0, 0, 0, 0},
    {D3DFMT_DXT2, 8, 16, kFourCC, D3DFMT_DXT2, 0, 0, 0, 0, 0},
    {D3DFMT_DXT3, 8, 16, kFourCC, D3DFMT_DXT3, 0, 0, 0, 0, 0},
    {D3DFMT_DXT4, 8, 16, kFourCC, D3DFMT_DXT4, 0, 0, 0, 0, 0},
    {D3DFMT_DXT5, 8, 16, kFourCC, D3DFMT_DXT5, 0, 0, 0, 0, 0},
    {D3DFMT_R8G8B8, 24, 0, kRGB, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_A8R8G8B8, 32, 0, kRGBA, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {D3DFMT_X8R8G8B8, 32, 0, kRGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R5G6B5, 16, 0, kRGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0},
    {D3DFMT_X1R5G5B5, 16, 0, kRGB, 0, 16, 0x7C00, 0x03E0, 0x001F, 0},
    {D3DFMT_A1R5G5B5, 16, 0, kRGBA, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {D3DFMT_A4R4G4B4, 16, 0, kRGBA, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {D3DFMT_R3G3B2, 8, 0, kRGB, 0, 8, 0xE0, 0x1C, 0x03, 0},
    {D3DFMT_A8, 8, 0, DDPF_ALPHA, 0, 8, 0, 0, 0, 0xFF},
    {D3DFMT_A8R3G3B2, 16, 0, kRGBA, 0, 16, 0xE0, 0x1C, 0x03, 0xFF00},
    {D3DFMT_X4R4G4B4, 16, 0, kRGB, 0, 16, 0x0F00, 0x00F0, 0x000F, 0},
    {D3DFMT_A2B10G10R10, 32, 0, kRGBA, 0, 32, 0x000003FF, 0x000FFC00, 0x3FF00000, 0xC0000000},
    {D3DFMT_A8B8G8R8, 32, 0, kRGBA, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {D3DFMT_X8B8G8R8, 32, 0, kRGB, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {D3DFMT_G16R16, 32, 0, kRGB, 0, 32, 0x0000FFFF, 0xFFFF0000, 0, 0},
    {D3DFMT_A2R10G10B10, 32, 0, kRGBA, 0, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
    {D3DFMT_A16B16G16R16, 64, 0, kFourCC, D3DFMT_A16B16G16R16, 0, 0, 0, 0, 0},
    {D3DFMT_L8, 8, 0, DDPF_LUMINANCE, 0, 8, 0xFF, 0, 0, 0},
    {D3DFMT_A8L8, 16, 0, DDPF_LUMINANCE | DDPF_ALPHAPIXELS, 0, 16, 0xFF, 0, 0, 0xFF00},
    {D3DFMT_L16, 16, 0, DDPF_LUMINANCE, 0, 16, 0xFFFF, 0, 0, 0},
    {D3DFMT_V8U8, 16, 0, DDPF_BUMPDUDV, 0, 16, 0xFF, 0xFF00, 0, 0},
    {D3DFMT_Q8W8V8U8, 32, 0, DDPF_BUMPDUDV, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {D3DFMT_V16U16, 32, 0, DDPF_BUMPDUDV, 0, 32, 0x0000FFFF, 0xFFFF0000, 0, 0},
    {D3DFMT_R16F, 16, 0, kFourCC, D3DFMT_R16F, 0, 0, 0, 0, 0},
    {D3DFMT_G16R16F, 32, 0, kFourCC, D3DFMT_G16R16F, 0, 0, 0, 0, 0},
    {D3DFMT_A16B16G16R16F, 64, 0, kFourCC, D3DFMT_A16B16G16R16F, 0, 0, 0, 0, 0},
    {D3DFMT_R32F, 32, 0, kFourCC, D3DFMT_R32F, 0, 0, 0, 0, 0},
    {D3DFMT_G32R32F, 64, 0, kFourCC, D3DFMT_G32R32F, 0, 0, 0, 0, 0},
    {D3DFMT_A32B32G32R32F, 128, 0, kFourCC, D3DFMT_A32B32G32R32F, 0, 0, 0, 0, 0},
};

// Formats converted through their channel masks.
bool IsMaskFormat(const D3D9FormatInfo& info) {
  // Leaves out block, four-character-code and bump formats. The 32-bit limit is what ReadTexel and
  // Insert can hold in one value.
  return info.blockBytes == 0 && (info.ddsFlags & (DDPF_RGB | DDPF_LUMINANCE | DDPF_ALPHA)) != 0 &&
         info.bitsPerPixel <= 32;
}

// Assembles the lowest byte first whatever the machine's byte order, which also covers 3-byte
// texels.
uint32_t ReadTexel(const uint8_t* p, UINT bytes) {
  uint32_t value = 0;
  for (UINT i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(p[i]) << (8 * i);
  return value;
}

// Scales a channel to 0..255 with rounding. For mask 0x07E0 the maximum is 63, so a stored 32
// gives (32 * 255 + 31) / 63 = 130. The mask's bits must be contiguous.
uint32_t Extract(uint32_t texel, DWORD mask) {
  // A zero mask has no lowest bit to shift to and would also lead to a division by zero.
  if (mask == 0) return 0;
  const uint32_t maximum = mask >> std::countr_zero(mask);
  const uint32_t value = (texel & mask) >> std::countr_zero(mask);
  return (value * 255 + maximum / 2) / maximum;
}

// The inverse of Extract, rounded as well: 130 under mask 0x07E0 gives (130 * 63 + 127) / 255 =
// 32, the value it came from.
uint32_t Insert(uint32_t channel, DWORD mask) {
  if (mask == 0) return 0;
  const uint32_t maximum = mask >> std::countr_zero(mask);
  return ((channel * maximum + 127) / 255) << std::countr_zero(mask);
}

}  // namespace

// The result points into the constant table, so it stays valid and must not be freed; null means
// the format is not listed.
const D3D9FormatInfo* D3D9Format::Find(D3DFORMAT format) {
  for (const D3D9FormatInfo& info : kFormats)
    if (info.format == format) return &info;
  return nullptr;
}

D3DFORMAT D3D9Format::FromDDSPixelFormat(DWORD flags, DWORD fourCC, DWORD bitCount, DWORD redMask, DWORD greenMask,
                                         DWORD blueMask, DWORD alphaMask) {
  // With a four-character code the bit count and masks are ignored.
  if (flags & DDPF_FOURCC) {
    for (const D3D9FormatInfo& info : kFormats)
      if ((info.ddsFlags & DDPF_FOURCC) && info.ddsFourCC == fourCC) return info.format;
    return D3DFMT_UNKNOWN;
  }
  const DWORD kinds = DDPF_RGB | DDPF_LUMINANCE | DDPF_ALPHA | DDPF_BUMPDUDV;
  for (const D3D9FormatInfo& info : kFormats) {
    if (info.ddsFlags & DDPF_FOURCC) continue;
    // DDPF_ALPHAPIXELS is not among the compared kinds; the alpha mask below settles that
    // difference.
    if ((info.ddsFlags & kinds) != (flags & kinds) || info.ddsBitCount != bitCount) continue;
    // Without DDPF_ALPHAPIXELS the alpha mask means nothing (DDPF_ALPHA and
    // the bump formats carry it regardless).
    const bool alphaMatters = (flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA | DDPF_BUMPDUDV)) != 0;
    // A 32-bit header with the usual RGB masks but no alpha flag skips A8R8G8B8, whose table mask
    // is not 0, and matches X8R8G8B8 even if the header carries an alpha mask.
    if (info.redMask == redMask && info.greenMask == greenMask && info.blueMask == blueMask &&
        (alphaMatters ? info.alphaMask == alphaMask : info.alphaMask == 0))
      return info.format;
  }
  return D3DFMT_UNKNOWN;
}

// Also false for a format that is not listed, so RowCount then returns the plain height.
bool D3D9Format::IsBlockCompressed(D3DFORMAT format) {
  const D3D9FormatInfo* info = Find(format);
  return info != nullptr && info->blockBytes != 0;
}

UINT D3D9Format::RowPitch(D3DFORMAT format, UINT width) {
  const D3D9FormatInfo* info = Find(format);
  if (info == nullptr) return 0;
  // Partial blocks count as whole ones and there is at least one: DXT1 at width 5 takes 2 * 8 = 16
  // bytes, at width 0 still 8.
  if (info->blockBytes != 0) return ((width + 3) / 4 == 0 ? 1 : (width + 3) / 4) * info->blockBytes;
  // Rows are tightly packed with no alignment: R8G8B8 at width 5 takes 15 bytes.
  return width * (info->bitsPerPixel / 8);
}

// Rows of blocks for compressed formats, so a height of 6 gives 2. Multiplied by RowPitch this is
// the size of a tightly packed surface.
UINT D3D9Format::RowCount(D3DFORMAT format, UINT height) {
  return IsBlockCompressed(format) ? ((height + 3) / 4 == 0 ? 1 : (height + 3) / 4) : height;
}

bool D3D9Format::CanDecode(D3DFORMAT format) {
  const D3D9FormatInfo* info = Find(format);
  // The 16-bit-per-channel format has no masks and gets its own branch in Decode; the float and
  // bump formats are listed but refused.
  return info != nullptr && (info->blockBytes != 0 || IsMaskFormat(*info) || format == D3DFMT_A16B16G16R16);
}

// Narrower than CanDecode: DXT2, DXT4 and A16B16G16R16 can be read but not written.
bool D3D9Format::CanEncode(D3DFORMAT format) {
  const D3D9FormatInfo* info = Find(format);
  return info != nullptr && (IsMaskFormat(*info) || D3D9BlockEncoder::CanEncode(format));
}

// The source rows are pitch bytes apart, while the destination is packed at width texels per row.
// False means nothing was written.
bool D3D9Format::Decode(D3DFORMAT format, const uint8_t* source, UINT pitch, UINT width, UINT height,
                        uint32_t* destination) {
  const D3D9FormatInfo* info = Find(format);
  if (info == nullptr || !CanDecode(format)) return false;
  if (info->blockBytes != 0) {
    D3D9BlockDecoder::DecodeSurface(format, source, pitch, width, height, destination);
    return true;
  }
  const UINT bytes = info->bitsPerPixel / 8;
  // Luminance rows describe their single channel in the red mask, so it is copied to green and
  // blue to give grey.
  const bool luminance = (info->ddsFlags & DDPF_LUMINANCE) != 0;
  for (UINT y = 0; y < height; ++y) {
    const uint8_t* row = source + static_cast<size_t>(y) * pitch;
    uint32_t* out = destination + static_cast<size_t>(y) * width;
    for (UINT x = 0; x < width; ++x) {
      if (format == D3DFMT_A16B16G16R16) {
        const uint8_t* t = row + static_cast<size_t>(x) * 8;  // R, G, B, A as 16-bit values; keep the high bytes
        out[x] = static_cast<uint32_t>(t[7]) << 24 | static_cast<uint32_t>(t[1]) << 16 |
                 static_cast<uint32_t>(t[3]) << 8 | t[5];
        continue;
      }
      const uint32_t texel = ReadTexel(row + static_cast<size_t>(x) * bytes, bytes);
      const uint32_t r = Extract(texel, info->redMask);
      const uint32_t g = luminance ? r : Extract(texel, info->greenMask);
      const uint32_t b = luminance ? r : Extract(texel, info->blueMask);
      // Formats without alpha come out opaque. A8 is the opposite case: its colour masks are 0, so
      // it gives black with the stored alpha.
      const uint32_t a = info->alphaMask != 0 ? Extract(texel, info->alphaMask) : 255;
      out[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return true;
}

bool D3D9Format::Encode(D3DFORMAT format, const uint32_t* source, UINT width, UINT height, uint8_t* destination,
                        UINT pitch) {
  const D3D9FormatInfo* info = Find(format);
  if (info == nullptr || !CanEncode(format)) return false;
  // Must come before the packing below, because block formats have no masks and a texel of theirs
  // has no bytes of its own.
  if (D3D9BlockEncoder::CanEncode(format))
    return D3D9BlockEncoder::EncodeSurface(format, source, width, height, destination, pitch);
  const UINT bytes = info->bitsPerPixel / 8;
  // The weights below sum to 1000 and 500 rounds the result: pure green gives (255 * 587 + 500) /
  // 1000 = 150.
  const bool luminance = (info->ddsFlags & DDPF_LUMINANCE) != 0;
  for (UINT y = 0; y < height; ++y) {
    uint8_t* row = destination + static_cast<size_t>(y) * pitch;
    const uint32_t* in = source + static_cast<size_t>(y) * width;
    for (UINT x = 0; x < width; ++x) {
      const uint32_t a = in[x] >> 24, r = (in[x] >> 16) & 255, g = (in[x] >> 8) & 255, b = in[x] & 255;
      // Luminance from the Rec. 601 weights, as image tools commonly do.
      const uint32_t red = luminance ? (r * 299 + g * 587 + b * 114 + 500) / 1000 : r;
      // Channels the format lacks vanish because Insert returns 0 for them; the unused bits of X
      // formats are therefore written as 0.
      const uint32_t texel = Insert(red, info->redMask) | Insert(g, info->greenMask) | Insert(b, info->blueMask) |
                             Insert(a, info->alphaMask);
      // Lowest byte first, matching ReadTexel.
      for (UINT i = 0; i < bytes; ++i) row[static_cast<size_t>(x) * bytes + i] = static_cast<uint8_t>(texel >> (8 * i));
    }
  }
  return true;
}
