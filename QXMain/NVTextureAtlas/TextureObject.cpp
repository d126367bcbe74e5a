/*
 * Loads a source image into a system-memory Direct3D texture, records where it was put in an atlas
 * and turns that place into texture coordinates. Until Load succeeds, the size queries give 0 and
 * GetFormat gives D3DFMT_UNKNOWN; until SetPlace names an atlas, GetAtlasCoordinates describes the
 * texture on its own. The static helpers classify a D3DFORMAT and give its texel size, on which
 * CopyTexels bases its row arithmetic.
 */
#include "QXMain/NVTextureAtlas/TextureObject.h"

#include "QXMain/NVTextureAtlas/AtlasOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

TextureObject::TextureObject(IDirect3DDevice9* device, const char* fileName)
    : m_device(device), m_fileName(fileName != nullptr ? fileName : ""), m_kind(Kind::Source) {}

TextureObject::TextureObject(IDirect3DDevice9* device, Kind kind) : m_device(device), m_kind(kind) {}

TextureObject::~TextureObject() {
  // The one reference held here comes from Load. The device and the atlas are plain pointers and
  // are not released.
  if (m_texture != nullptr) m_texture->Release();
}

D3DFORMAT TextureObject::GetFormat() const {
  D3DSURFACE_DESC desc{};
  if (m_texture == nullptr || m_texture->GetLevelDesc(0, &desc) != D3D_OK) return D3DFMT_UNKNOWN;
  return desc.Format;
}

// Load calls this virtually, so an override also changes which loaded textures are kept.
bool TextureObject::IsFormatAccepted(D3DFORMAT format) const { return IsAtlas2DFormat(format); }

uint32_t TextureObject::GetTexelCount() const { return GetWidth() * GetHeight(); }

uint32_t TextureObject::GetWidth() const {
  D3DSURFACE_DESC desc{};
  if (m_texture == nullptr || m_texture->GetLevelDesc(0, &desc) != D3D_OK) return 0;
  return desc.Width;
}

uint32_t TextureObject::GetHeight() const {
  D3DSURFACE_DESC desc{};
  if (m_texture == nullptr || m_texture->GetLevelDesc(0, &desc) != D3D_OK) return 0;
  return desc.Height;
}

bool TextureObject::Insert(TextureObject*) { return false; }
void TextureObject::Shrink() {}
HRESULT TextureObject::Save() { return E_FAIL; }

HRESULT TextureObject::Load(int32_t maximumDimension) {
  // The old texture goes first, so a failed reload leaves the object without a texture, not with
  // the previous image.
  if (m_texture != nullptr) {
    m_texture->Release();
    m_texture = nullptr;
  }
  const char* name = m_fileName.c_str();
  IDirect3DTexture9* probe = nullptr;
  // This first texture serves only to learn the size D3DX gives the file by default.
  HRESULT hr = D3DXCreateTextureFromFileExA(m_device, name, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                            D3DFMT_UNKNOWN, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                            nullptr, &probe);
  D3DSURFACE_DESC desc{};
  if (hr == D3D_OK) {
    hr = probe->GetLevelDesc(0, &desc);
    // Released whether or not the description succeeded; desc is a copy and outlives the texture.
    probe->Release();
  }
  // Catches a failed file load and a failed description alike, so the division below never sees an
  // unfilled height of 0.
  if (hr != D3D_OK) {
    std::fprintf(stderr, "*** Error: ");
    std::fprintf(stderr, "读取纹理 %s 失败。\n", name);
    return hr;
  }

  // Scale to the limit keeping the aspect; a side never becomes 0, which
  // D3DX would read as "the file's size".
  const int32_t limit = std::max<int32_t>(maximumDimension, 1);
  int32_t width = static_cast<int32_t>(desc.Width);
  int32_t height = static_cast<int32_t>(desc.Height);
  // Taken once from the unscaled size, so both steps below work from the same ratio.
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // Width is limited first, then height, which may shrink the width again. With a limit of 512,
  // 1024 x 4096 has aspect 0.25: this step gives 512 x 2048 and the next 128 x 512. A 4096 x 1
  // strip would get height 0.125, cut to 0, and is held at 1.
  if (width > limit) {
    width = limit;
    height = std::max(static_cast<int32_t>(static_cast<float>(limit) / aspect), 1);
  }
  if (height > limit) {
    height = limit;
    width = std::max(static_cast<int32_t>(static_cast<float>(limit) * aspect), 1);
  }

  IDirect3DTexture9* texture = nullptr;
  // Loads the file again at the final size; 0 mip levels asks D3DX for the whole chain.
  hr = D3DXCreateTextureFromFileExA(m_device, name, static_cast<UINT>(width), static_cast<UINT>(height), 0, 0,
                                    D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                    nullptr, &texture);
  if (hr != D3D_OK) {
    std::fprintf(stderr, "*** Error: ");
    std::fprintf(stderr, "读取纹理 %s 失败。\n", name);
    return hr;
  }
  D3DSURFACE_DESC loaded{};
  // The texture is still local here, so a refusal has to release it, and m_texture stays null.
  if (texture->GetType() != D3DRTYPE_TEXTURE || texture->GetLevelDesc(0, &loaded) != D3D_OK ||
      !IsFormatAccepted(loaded.Format)) {
    texture->Release();
    std::fprintf(stderr, "*** Error: Texture %s has unsupported format.\n", name);
    return E_FAIL;
  }
  // The reference D3DX handed out moves into the member, hence no AddRef.
  m_texture = texture;
  return D3D_OK;
}

// The atlas is kept as a plain pointer and must stay alive while GetAtlasCoordinates may be
// called.
void TextureObject::SetPlace(TextureObject* atlas, int32_t x, int32_t y, int32_t width, int32_t height,
                             int32_t slice) {
  m_atlas = atlas;
  m_x = x;
  m_y = y;
  m_placedWidth = width;
  m_placedHeight = height;
  m_slice = slice;
}

// The inset moves the start in by half a texel and shortens the span by a whole one, so both edges
// land on texel centres. A 64-wide texture at x 128 in a 256-wide atlas gets uOffset 128.5 / 256 =
// 0.502 and uScale 63 / 256 = 0.246.
TextureObject::Coordinates TextureObject::GetAtlasCoordinates(const AtlasOptions& options) const {
  const float d = options.IsSet(AtlasOptions::kHalfTexel) ? 0.5f : 0.0f;
  Coordinates out;
  if (m_atlas == nullptr) {
    const float w = static_cast<float>(GetWidth());
    const float h = static_cast<float>(GetHeight());
    // A texture without a size returns all zeros, which also avoids dividing by 0.
    if (w <= 0.0f || h <= 0.0f) return out;
    out.uOffset = d / w;
    out.vOffset = d / h;
    out.uScale = 1.0f - 2.0f * d / w;
    out.vScale = 1.0f - 2.0f * d / h;
    return out;
  }
  const float aw = static_cast<float>(m_atlas->GetWidth());
  const float ah = static_cast<float>(m_atlas->GetHeight());
  if (aw <= 0.0f || ah <= 0.0f) return out;
  out.uOffset = static_cast<float>(m_x) / aw + d / aw;
  out.vOffset = static_cast<float>(m_y) / ah + d / ah;
  out.uScale = static_cast<float>(m_placedWidth) / aw - 2.0f * d / aw;
  out.vScale = static_cast<float>(m_placedHeight) / ah - 2.0f * d / ah;
  return out;
}

// Formats listed by name are tested first, the rest by number; the D3DFMT_A8R8G8B8 that Load asks
// for falls in the first range.
bool TextureObject::IsAtlas2DFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
    case D3DFMT_G8R8_G8B8:
    case D3DFMT_R8G8_B8G8:
      return true;
    default:
      break;
  }
  const uint32_t value = static_cast<uint32_t>(format);
  return (value >= 20 && value <= 36) || value == 40 || value == 41 || (value >= 50 && value <= 52) ||
         (value >= 60 && value <= 64) || value == 67 || value == 81 || (value >= 110 && value <= 117);
}

bool TextureObject::IsBlockFormat(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
         format == D3DFMT_DXT5;
}

// Each format IsAtlas2DFormat accepts has a nonzero size here; keep the two lists in step, because
// with 0 CopyTexels would copy rows of no bytes. D3DFMT_YUY2 and D3DFMT_UYVY have a size although
// IsAtlas2DFormat refuses them.
uint32_t TextureObject::GetBitsPerTexel(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_DXT1:
      return 4;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      return 8;
    case D3DFMT_YUY2:
    case D3DFMT_G8R8_G8B8:
    case D3DFMT_R8G8_B8G8:
    case D3DFMT_UYVY:
      return 16;
    default:
      break;
  }
  switch (static_cast<uint32_t>(format)) {
    case 27: case 28: case 41: case 50: case 52:
      return 8;
    // A8P8 holds an alpha byte beside its palette index.
    case 23: case 24: case 25: case 26: case 29: case 30: case 40: case 51: case 60: case 61: case 81: case 111: case 117:
      return 16;
    case 20:
      return 24;
    case 21: case 22: case 31: case 32: case 33: case 34: case 35: case 62: case 63: case 64: case 67: case 112:
    case 114:
      return 32;
    case 36: case 110: case 113: case 115:
      return 64;
    case 116:
      return 128;
    default:
      return 0;
  }
}

// Both sides must hold the same format, since bytes are copied without conversion, and the two
// regions must not overlap. The caller locks the levels and points pBits at the first texel or
// block.
void TextureObject::CopyTexels(const D3DLOCKED_RECT& source, const D3DLOCKED_RECT& destination, D3DFORMAT format,
                               uint32_t width, uint32_t height) {
  const uint32_t bits = GetBitsPerTexel(format);
  size_t rowBytes = 0;
  uint32_t rows = 0;
  // A 10 x 6 DXT1 region is 3 blocks wide, so a row takes 3 * 4 * 16 / 8 = 24 bytes, and it has 2
  // block rows.
  if (IsBlockFormat(format)) {
    // One row of 4 x 4 blocks; a level narrower or lower than a block still has one.
    rowBytes = static_cast<size_t>((width + 3) / 4) * bits * 16 / 8;
    rows = (height + 3) / 4;
  } else {
    rowBytes = static_cast<size_t>(width) * bits / 8;
    rows = height;
  }
  const auto* from = static_cast<const uint8_t*>(source.pBits);
  auto* to = static_cast<uint8_t*>(destination.pBits);
  for (uint32_t row = 0; row < rows; ++row) {
    std::memcpy(to, from, rowBytes);
    // The pitch may be larger than rowBytes; the padding between rows is neither read nor written.
    from += source.Pitch;
    to += destination.Pitch;
  }
}
