/*
 * Builds one 2D atlas texture around a first source texture, leaves the placing of textures to its
 * Packer, and can then trim the result and write it to disk. Size and format are read from the
 * live Direct3D texture on each call, so they follow a Shrink. If the constructor gives up before
 * making the packer, Insert answers false and Shrink does nothing. Shrink is meant to follow the
 * inserts and precede Save, since Save writes whatever texture is current.
 */
#include "QXMain/NVTextureAtlas/TextureAtlas2D.h"

#include "QXMain/NVTextureAtlas/AtlasOptions.h"
#include "QXMain/NVTextureAtlas/Packer.h"

#include <algorithm>
#include <cstdio>

namespace {

void AtlasError(const char* format, const char* name) {
  char message[1024];
  std::snprintf(message, sizeof message, format, name);
  std::fprintf(stderr, "*** Error: %s\n", message);
}

// An option's "%i" value limited to maximum; maximum when the option is not given.
uint32_t Limited(const AtlasOptions& options, int32_t option, uint32_t maximum) {
  // A width of 4096 on a device limited to 2048 gives 2048; a missing, unreadable or non-positive
  // value gives the device limit.
  const char* text = options.GetArgument(option, 0);
  int value = 0;
  if (text == nullptr || std::sscanf(text, "%i", &value) != 1 || value < 1) return maximum;
  return std::min(static_cast<uint32_t>(value), maximum);
}

}  // namespace

TextureAtlas2D::TextureAtlas2D(TextureObject* first, const AtlasOptions& options, int32_t number)
    : TextureObject(first->GetDevice(), Kind::Atlas2D), m_number(number) {
  char name[1024];
  const char* output = options.GetArgument(AtlasOptions::kOutput, 0);
  // "-o Default" with number 0 gives "Default0.dds". The number keeps atlases from one run apart.
  std::snprintf(name, sizeof name, "%s%d.dds", output != nullptr ? output : "", number);
  SetFileName(name);

  D3DCAPS9 caps{};
  if (GetDevice() == nullptr || GetDevice()->GetDeviceCaps(&caps) != D3D_OK) {
    AtlasError("Unable to create atlas for texture %s.", first->GetFileName());
    return;
  }
  const uint32_t width = Limited(options, AtlasOptions::kWidth, caps.MaxTextureWidth);
  const uint32_t height = Limited(options, AtlasOptions::kHeight, caps.MaxTextureHeight);
  // Direct3D takes 0 levels as a request for the full mip chain down to 1x1.
  const uint32_t levels = options.IsSet(AtlasOptions::kNoMipmap) ? 1 : 0;
  const D3DFORMAT format = first->GetFormat();
  if (!IsFormatAccepted(format)) {
    AtlasError("Texture %s has format that is unsupported for 2D atlases.", first->GetFileName());
    return;
  }
  if (GetDevice()->CreateTexture(width, height, levels, D3DUSAGE_DYNAMIC, format, D3DPOOL_SYSTEMMEM, &m_atlasTexture,
                                 nullptr) != D3D_OK) {
    // The destructor and the getters take null to mean that there is no atlas texture.
    m_atlasTexture = nullptr;
    AtlasError("Unable to create atlas for texture %s.", first->GetFileName());
    return;
  }
  // Must come after the texture is created, because the packer's constructor reads the atlas's
  // texel count.
  m_packer = std::make_unique<Packer>(this);
  // A failed first insert is only reported; the atlas and its packer stay usable for later
  // textures.
  if (!m_packer->Insert(first)) {
    AtlasError("Inserting texture %s into atlas failed.", first->GetFileName());
    std::fprintf(stderr, "*** Error: %s\n", "Check that the texture has atlas-compatible dimensions.");
  }
}

TextureAtlas2D::~TextureAtlas2D() {
  // The packer holds a plain pointer back to this atlas, so it goes first.
  m_packer.reset();
  if (m_atlasTexture != nullptr) m_atlasTexture->Release();
}

D3DFORMAT TextureAtlas2D::GetFormat() const {
  D3DSURFACE_DESC desc{};
  if (m_atlasTexture == nullptr || m_atlasTexture->GetLevelDesc(0, &desc) != D3D_OK) return D3DFMT_UNKNOWN;
  return desc.Format;
}

uint32_t TextureAtlas2D::GetTexelCount() const { return GetWidth() * GetHeight(); }

uint32_t TextureAtlas2D::GetWidth() const {
  D3DSURFACE_DESC desc{};
  if (m_atlasTexture == nullptr || m_atlasTexture->GetLevelDesc(0, &desc) != D3D_OK) return 0;
  return desc.Width;
}

uint32_t TextureAtlas2D::GetHeight() const {
  D3DSURFACE_DESC desc{};
  if (m_atlasTexture == nullptr || m_atlasTexture->GetLevelDesc(0, &desc) != D3D_OK) return 0;
  return desc.Height;
}

bool TextureAtlas2D::Insert(TextureObject* texture) { return m_packer != nullptr && m_packer->Insert(texture); }

void TextureAtlas2D::Shrink() {
  // A level count of 0 means nothing has been copied, so there is no content to fit the size to.
  if (m_packer == nullptr || m_atlasTexture == nullptr || m_packer->GetLevelCount() == 0) return;
  int32_t width = static_cast<int32_t>(GetWidth());
  // A single 256x128 texture at the corner of a 2048x2048 atlas cuts the width to 256, then the
  // height to 128. Only the right and bottom are cut, so places already given to textures stay
  // valid.
  int32_t height = static_cast<int32_t>(GetHeight());
  while (width > 1 && !m_packer->IsUsed({width / 2, width, 0, height})) width /= 2;
  while (height > 1 && !m_packer->IsUsed({0, width, height / 2, height})) height /= 2;
  IDirect3DTexture9* smaller = nullptr;
  if (GetDevice()->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), m_packer->GetLevelCount(),
                                 D3DUSAGE_DYNAMIC, GetFormat(), D3DPOOL_SYSTEMMEM, &smaller, nullptr) != D3D_OK) {
    // The full-size atlas is kept when the smaller one cannot be created.
    return;
  }
  // The copy reads from the source's top-left corner, which is exactly the part kept. It has to
  // finish before the old texture is released.
  m_packer->CopyRectangle(m_atlasTexture, smaller, {0, width, 0, height});
  m_atlasTexture->Release();
  m_atlasTexture = smaller;
}

HRESULT TextureAtlas2D::Save() {
  const HRESULT hr = m_atlasTexture != nullptr ? D3DXSaveTextureToFileA(GetFileName(), D3DXIFF_DDS, m_atlasTexture, nullptr)
                                               : E_FAIL;
  if (hr != D3D_OK) AtlasError("Unable to save atlas %s.", GetFileName());
  return hr;
}
