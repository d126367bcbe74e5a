/*
 * Turns DDS bytes into a description of their texels, and a texture into DDS bytes. Parse reads
 * header fields by byte offset, fills a local DDSImage and hands it over only once its checks have
 * passed; the image points into the caller's buffer, so that buffer must outlive it. Write emits
 * the same fields in sequence, then the texels. Both sides rely on one texel order, faces outside
 * and levels inside, which LevelData also uses to find a level.
 */
#include "Platform/D3D9/DDSFile.h"

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/IDirect3DBaseTexture9.h"

namespace {

constexpr size_t kFileHeaderSize = 4 + DDS_HEADER_SIZE;

// Assembles the value byte by byte, so neither the alignment of p nor the host's byte order
// matters. The bytes 44 44 53 20 (hex) give 0x20534444, which is DDS_MAGIC. The casts come before
// the shifts so that a high top byte is not shifted into the sign of an int.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void WriteU32(std::vector<uint8_t>* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

size_t DDSImage::LevelSize(UINT level) const {
  return D3D9Format::SurfaceSize(format, LevelWidth(level), LevelHeight(level)) * LevelDepth(level);
}

// Skips whole faces first, then the smaller levels' predecessors within the face. With 4x4 faces
// of three levels at four bytes a texel, a face takes 64 + 16 + 4 = 84 bytes, so face 2, level 1
// starts at 2 * 84 + 64 = 232. Neither index is checked here.
const uint8_t* DDSImage::LevelData(UINT face, UINT level) const {
  size_t faceSize = 0;
  for (UINT i = 0; i < levels; ++i) faceSize += LevelSize(i);
  size_t offset = faceSize * face;
  for (UINT i = 0; i < level; ++i) offset += LevelSize(i);
  return texels + offset;
}

HRESULT DDSFile::Parse(const uint8_t* data, size_t size, DDSImage* image) {
  // Magic and header sizes.
  if (data == nullptr || size < kFileHeaderSize || ReadU32(data) != DDS_MAGIC) return D3DXERR_INVALIDDATA;
  const uint8_t* header = data + 4;
  // Offsets count from the header's size field, after the magic, so field(72) is byte 76 of the
  // file.
  auto field = [header](size_t offset) { return ReadU32(header + offset); };
  if (field(0) != DDS_HEADER_SIZE || field(72) != DDS_PIXELFORMAT_SIZE) return D3DXERR_INVALIDDATA;
  const uint32_t flags = field(4), height = field(8), width = field(12), depth = field(20), mipCount = field(24);
  const uint32_t caps2 = field(108);

  // Pixel format.
  DDSImage result;
  result.format = D3D9Format::FromDDSPixelFormat(field(76), field(80), field(84), field(88), field(92), field(96),
                                                 field(100));
  if (result.format == D3DFMT_UNKNOWN) return D3DXERR_INVALIDDATA;

  // Sizes, kind and mip chain.
  if (width == 0 || height == 0 || width > kMaxSize || height > kMaxSize) return D3DXERR_INVALIDDATA;
  result.width = width;
  result.height = height;
  // The cube bit is tested before the volume bit, so a header with both is taken as a cube map.
  // For a plain texture the header's depth is ignored and stays 1.
  if (caps2 & DDSCAPS2_CUBEMAP) {
    if ((caps2 & DDSCAPS2_CUBEMAP_ALLFACES) != DDSCAPS2_CUBEMAP_ALLFACES || width != height)
      return D3DXERR_INVALIDDATA;
    result.type = D3DRTYPE_CUBETEXTURE;
    result.faces = 6;
  } else if (caps2 & DDSCAPS2_VOLUME) {
    if (depth == 0 || depth > kMaxSize || D3D9Format::IsBlockCompressed(result.format)) return D3DXERR_INVALIDDATA;
    result.type = D3DRTYPE_VOLUMETEXTURE;
    result.depth = depth;
  }
  result.levels = (flags & DDSD_MIPMAPCOUNT) && mipCount > 0 ? mipCount : 1;
  // This must precede the size loop: it bounds the loop and keeps the shifts in LevelWidth and its
  // siblings below 32 bits. A side of 16384 allows at most 15 levels.
  if (result.levels > IDirect3DBaseTexture9::FullChainLength(result.width, result.height, result.depth))
    return D3DXERR_INVALIDDATA;

  // The texels must all be there.
  uint64_t needed = 0;
  for (UINT level = 0; level < result.levels; ++level) needed += result.LevelSize(level);
  needed *= result.faces;
  // The subtraction cannot wrap, because size was checked against the header size at the start.
  // Extra bytes after the texels are accepted.
  if (needed > size - kFileHeaderSize) return D3DXERR_INVALIDDATA;
  result.texels = data + kFileHeaderSize;
  *image = result;
  return D3D_OK;
}

HRESULT DDSFile::Write(IDirect3DBaseTexture9* texture, std::vector<uint8_t>* file) {
  if (texture == nullptr || file == nullptr) return D3DERR_INVALIDCALL;
  const D3D9FormatInfo* info = D3D9Format::Find(texture->GetFormat());
  const IDirect3DBaseTexture9::Level* top = texture->GetLevel(0, 0);
  if (info == nullptr || top == nullptr) return D3DERR_INVALIDCALL;
  const UINT levels = texture->GetLevelCount();
  const bool compressed = info->blockBytes != 0;
  const bool cube = texture->GetType() == D3DRTYPE_CUBETEXTURE;
  const bool volume = texture->GetType() == D3DRTYPE_VOLUMETEXTURE;

  uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  flags |= compressed ? DDSD_LINEARSIZE : DDSD_PITCH;
  if (levels > 1) flags |= DDSD_MIPMAPCOUNT;
  if (volume) flags |= DDSD_DEPTH;
  uint32_t caps = DDSCAPS_TEXTURE;
  if (levels > 1) caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
  if (cube || volume) caps |= DDSCAPS_COMPLEX;
  const uint32_t caps2 = cube ? DDSCAPS2_CUBEMAP | DDSCAPS2_CUBEMAP_ALLFACES : volume ? DDSCAPS2_VOLUME : 0;

  file->clear();
  WriteU32(file, DDS_MAGIC);
  WriteU32(file, DDS_HEADER_SIZE);
  WriteU32(file, flags);
  WriteU32(file, top->height);
  WriteU32(file, top->width);
  WriteU32(file, compressed ? top->slicePitch : top->rowPitch);  // dwPitchOrLinearSize
  WriteU32(file, volume ? top->depth : 0);
  // A single level is written as 0 without DDSD_MIPMAPCOUNT, which Parse reads back as one level.
  WriteU32(file, levels > 1 ? levels : 0);
  for (int i = 0; i < 11; ++i) WriteU32(file, 0);  // dwReserved1
  WriteU32(file, DDS_PIXELFORMAT_SIZE);
  WriteU32(file, info->ddsFlags);
  WriteU32(file, info->ddsFourCC);
  WriteU32(file, info->ddsBitCount);
  WriteU32(file, info->redMask);
  WriteU32(file, info->greenMask);
  WriteU32(file, info->blueMask);
  WriteU32(file, info->alphaMask);
  WriteU32(file, caps);
  WriteU32(file, caps2);
  WriteU32(file, 0);  // dwCaps3
  WriteU32(file, 0);  // dwCaps4
  WriteU32(file, 0);  // dwReserved2
  // One level's bytes hold all its depth slices, so a volume needs no loop of its own.
  for (UINT face = 0; face < texture->GetFaceCount(); ++face) {
    for (UINT i = 0; i < levels; ++i) {
      const IDirect3DBaseTexture9::Level* level = texture->GetLevel(face, i);
      if (level->locked) return D3DERR_INVALIDCALL;
      file->insert(file->end(), level->bytes.begin(), level->bytes.end());
    }
  }
  return D3D_OK;
}
