#pragma once
// What the layer knows of each texture format: its size in memory, how a DDS
// file describes it, and how its texels convert to and from 32-bit A8R8G8B8.

#include "Platform/D3D9/D3D9Types.h"

#include <cstddef>
#include <cstdint>

// Flags of a DDS pixel format (DDS_PIXELFORMAT::dwFlags).
#define DDPF_ALPHAPIXELS 0x00000001u
#define DDPF_ALPHA 0x00000002u
#define DDPF_FOURCC 0x00000004u
#define DDPF_RGB 0x00000040u
#define DDPF_LUMINANCE 0x00020000u
#define DDPF_BUMPDUDV 0x00080000u

struct D3D9FormatInfo {
  D3DFORMAT format;
  UINT bitsPerPixel;  // bits per texel; for block formats the average (4 or 8)
  UINT blockBytes;    // bytes per 4 x 4 block; 0 for texel formats
  // The DDS pixel format that stands for this format: flags, FOURCC (0 unless
  // DDPF_FOURCC), bit count and channel masks (luminance in the red mask).
  DWORD ddsFlags;
  DWORD ddsFourCC;
  DWORD ddsBitCount;
  DWORD redMask;
  DWORD greenMask;
  DWORD blueMask;
  DWORD alphaMask;
};

class D3D9Format {
 public:
  // The table entry of a format the layer supports; null for any other.
  static const D3D9FormatInfo* Find(D3DFORMAT format);
  // The format a DDS pixel format stands for; D3DFMT_UNKNOWN when none does.
  static D3DFORMAT FromDDSPixelFormat(DWORD flags, DWORD fourCC, DWORD bitCount, DWORD redMask, DWORD greenMask,
                                      DWORD blueMask, DWORD alphaMask);
  static bool IsSupported(D3DFORMAT format) { return Find(format) != nullptr; }
  static bool IsBlockCompressed(D3DFORMAT format);

  // Bytes of one row of texels (of 4 x 4 blocks for block formats) of a
  // level `width` texels wide, and the number of such rows for `height`.
  static UINT RowPitch(D3DFORMAT format, UINT width);
  static UINT RowCount(D3DFORMAT format, UINT height);
  static size_t SurfaceSize(D3DFORMAT format, UINT width, UINT height) {
    return static_cast<size_t>(RowPitch(format, width)) * RowCount(format, height);
  }

  // Conversions through A8R8G8B8 (0xAARRGGBB per texel, rows `width` apart).
  // Decoding covers the block formats and the plain unsigned formats;
  // encoding the plain unsigned formats up to 32 bits per texel.
  static bool CanDecode(D3DFORMAT format);
  static bool CanEncode(D3DFORMAT format);
  // Converts a width x height surface whose rows are `pitch` bytes apart.
  static bool Decode(D3DFORMAT format, const uint8_t* source, UINT pitch, UINT width, UINT height,
                     uint32_t* destination);
  static bool Encode(D3DFORMAT format, const uint32_t* source, UINT width, UINT height, uint8_t* destination,
                     UINT pitch);
};
