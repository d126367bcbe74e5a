#pragma once
// The DDS file: "DDS " followed by a 124-byte header (with a 32-byte pixel
// format) and the texels of every level, face by face (cube maps: +X, -X,
// +Y, -Y, +Z, -Z), each face with its whole mip chain, rows tightly packed.
// DX10 extension headers and partial cube maps are not supported.

#include "Platform/D3D9/D3D9Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class IDirect3DBaseTexture9;

// Header flags, caps and sizes of the layout.
#define DDS_MAGIC 0x20534444u  // "DDS "
#define DDS_HEADER_SIZE 124u
#define DDS_PIXELFORMAT_SIZE 32u
#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_PIXELFORMAT 0x00001000u
#define DDSD_MIPMAPCOUNT 0x00020000u
#define DDSD_LINEARSIZE 0x00080000u
#define DDSD_DEPTH 0x00800000u
#define DDSCAPS_COMPLEX 0x00000008u
#define DDSCAPS_TEXTURE 0x00001000u
#define DDSCAPS_MIPMAP 0x00400000u
#define DDSCAPS2_CUBEMAP 0x00000200u
#define DDSCAPS2_CUBEMAP_ALLFACES 0x0000FC00u
#define DDSCAPS2_VOLUME 0x00200000u

// A parsed file: a view of the caller's buffer, checked against its size.
struct DDSImage {
  D3DFORMAT format = D3DFMT_UNKNOWN;
  D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;
  UINT width = 0;
  UINT height = 0;
  UINT depth = 1;
  UINT levels = 1;
  UINT faces = 1;
  const uint8_t* texels = nullptr;  // first byte after the header

  UINT LevelWidth(UINT level) const { return width >> level ? width >> level : 1; }
  UINT LevelHeight(UINT level) const { return height >> level ? height >> level : 1; }
  UINT LevelDepth(UINT level) const { return depth >> level ? depth >> level : 1; }
  // Bytes of one level of one face, and where it starts.
  size_t LevelSize(UINT level) const;
  const uint8_t* LevelData(UINT face, UINT level) const;
};

class DDSFile {
 public:
  // Largest side accepted, so that a damaged header cannot ask for more.
  static constexpr UINT kMaxSize = 16384;

  // Checks a whole file and describes it. D3DXERR_INVALIDDATA for a bad
  // magic or header, an unsupported format, or less data than the header
  // promises; nothing past `size` bytes is read.
  [[nodiscard]] static HRESULT Parse(const uint8_t* data, size_t size, DDSImage* image);
  // The file of a texture with all its levels; D3DERR_INVALIDCALL when a
  // level is locked.
  [[nodiscard]] static HRESULT Write(IDirect3DBaseTexture9* texture, std::vector<uint8_t>* file);
};
