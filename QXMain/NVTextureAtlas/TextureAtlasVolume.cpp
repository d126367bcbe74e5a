/*
 * Builds a volume texture whose slices are filled one by one with source textures of equal size,
 * then trims unused depth and saves the result. The first texture fixes width, height and format,
 * while the depth comes from the options and the device limit. Placing is left to the Packer,
 * whose next slice number also tells Shrink how much depth is in use. Without a texture there is
 * no packer, so Insert answers false, Shrink does nothing and Save returns E_FAIL.
 */
#include "QXMain/NVTextureAtlas/TextureAtlasVolume.h"

#include "QXCore/QXAssert.h"
#include "QXMain/NVTextureAtlas/AtlasOptions.h"
#include "QXMain/NVTextureAtlas/Packer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

void AtlasError(const char* format, const char* name) {
  char message[1024];
  std::snprintf(message, sizeof message, format, name);
  std::fprintf(stderr, "*** Error: %s\n", message);
}

}  // namespace

TextureAtlasVolume::TextureAtlasVolume(TextureObject* first, const AtlasOptions& options, int32_t number)
    : TextureObject(first->GetDevice(), Kind::AtlasVolume), m_number(number) {
  char name[1024];
  const char* output = options.GetArgument(AtlasOptions::kOutput, 0);
  std::snprintf(name, sizeof name, "%s%d.dds", output != nullptr ? output : "", number);
  SetFileName(name);
  // AtlasOptions::Parse refuses -volume without -nomipmap, and the volume below is created with a
  // single level.
  QX_ASSERT_FILE("TextureObject", options.IsSet(AtlasOptions::kNoMipmap), nullptr);

  D3DCAPS9 caps{};
  if (GetDevice() == nullptr || GetDevice()->GetDeviceCaps(&caps) != D3D_OK) {
    AtlasError("Unable to create atlas for texture %s.", first->GetFileName());
    std::fprintf(stderr, "*** Error: %s\n", "Check that the texture has volume atlas-compatible dimensions.");
    return;
  }
  // The device limit stands unless the option holds a readable value of at least 1: "-depth 64" on
  // a device limited to 2048 gives 64, and "-depth 4096" gives 2048.
  uint32_t depth = caps.MaxVolumeExtent;
  const char* text = options.GetArgument(AtlasOptions::kDepth, 0);
  int value = 0;
  if (text != nullptr && std::sscanf(text, "%i", &value) == 1 && value >= 1) {
    depth = std::min(static_cast<uint32_t>(value), caps.MaxVolumeExtent);
  }
  const D3DFORMAT format = first->GetFormat();
  // Within this constructor the virtual call reaches this class's own list of formats, not the
  // base class's.
  if (!IsFormatAccepted(format)) {
    AtlasError("Texture %s has format that is unsupported for volume atlases.", first->GetFileName());
    return;
  }
  // Width and height come from the first texture alone; the -width and -height options are not
  // read here.
  if (GetDevice()->CreateVolumeTexture(first->GetWidth(), first->GetHeight(), depth, 1, D3DUSAGE_DYNAMIC, format,
                                       D3DPOOL_SYSTEMMEM, &m_atlasTexture, nullptr) != D3D_OK) {
    m_atlasTexture = nullptr;
    AtlasError("Unable to create atlas for texture %s.", first->GetFileName());
    std::fprintf(stderr, "*** Error: %s\n", "Check that the texture has volume atlas-compatible dimensions.");
    return;
  }
  // Made only once the texture exists, so a non-null packer also means that there was a volume to
  // pack into.
  m_packer = std::make_unique<Packer>(this);
  if (!m_packer->Insert(first)) {
    AtlasError("Inserting texture %s into atlas failed.", first->GetFileName());
    std::fprintf(stderr, "*** Error: %s\n", "Check that the texture has atlas-compatible dimensions.");
  }
}

TextureAtlasVolume::~TextureAtlasVolume() {
  m_packer.reset();
  if (m_atlasTexture != nullptr) m_atlasTexture->Release();
}

D3DFORMAT TextureAtlasVolume::GetFormat() const {
  D3DVOLUME_DESC desc{};
  if (m_atlasTexture == nullptr || m_atlasTexture->GetLevelDesc(0, &desc) != D3D_OK) return D3DFMT_UNKNOWN;
  return desc.Format;
}

bool TextureAtlasVolume::IsFormatAccepted(D3DFORMAT format) const {
  // Compares the format's numeric value: 21 to 26 inclusive, or one of five single values. The DXT
  // formats are four-character codes with far larger values, so they are refused.
  const uint32_t value = static_cast<uint32_t>(format);
  return (value >= 21 && value <= 26) || value == 34 || value == 50 || value == 51 || value == 64 || value == 81;
}

// The getters it multiplies answer 0 without a texture, and so does the product.
uint32_t TextureAtlasVolume::GetTexelCount() const { return GetWidth() * GetHeight() * GetDepth(); }

uint32_t TextureAtlasVolume::GetWidth() const {
  D3DVOLUME_DESC desc{};
  if (m_atlasTexture == nullptr || m_atlasTexture->GetLevelDesc(0, &desc) != D3D_OK) return 0;
  return desc.Width;
}

uint32_t TextureAtlasVolume::GetHeight() const {
  D3DVOLUME_DESC desc{};
  if (m_atlasTexture == nullptr || m_atlasTexture->GetLevelDesc(0, &desc) != D3D_OK) return 0;
  return desc.Height;
}

uint32_t TextureAtlasVolume::GetDepth() const {
  D3DVOLUME_DESC desc{};
  if (m_atlasTexture == nullptr || m_atlasTexture->GetLevelDesc(0, &desc) != D3D_OK) return 0;
  return desc.Depth;
}

bool TextureAtlasVolume::Insert(TextureObject* texture) { return m_packer != nullptr && m_packer->Insert(texture); }

void TextureAtlasVolume::Shrink() {
  // Clears the result of an earlier call, so an early return reads as success.
  m_shrinkResult = D3D_OK;
  if (m_packer == nullptr || m_atlasTexture == nullptr) return;
  const uint32_t used = static_cast<uint32_t>(m_packer->GetNextSlice());
  // Five used slices give 1, 2, 4, then 8; no used slices give 1. The packer compares its next
  // slice with the current depth, so the slices gained by rounding can still be filled afterwards.
  uint32_t depth = 1;
  while (depth < used) depth *= 2;
  IDirect3DVolumeTexture9* smaller = nullptr;
  m_shrinkResult = GetDevice()->CreateVolumeTexture(GetWidth(), GetHeight(), depth, 1, D3DUSAGE_DYNAMIC, GetFormat(),
                                                    D3DPOOL_SYSTEMMEM, &smaller, nullptr);
  // On failure the old volume stays in place, and GetShrinkResult gives the reason.
  if (m_shrinkResult != D3D_OK) return;
  D3DLOCKED_BOX from{};
  D3DLOCKED_BOX to{};
  const bool sourceLocked = m_atlasTexture->LockBox(0, &from, nullptr, D3DLOCK_READONLY) == D3D_OK;
  QX_ASSERT_FILE("TextureObject", sourceLocked, nullptr);
  const bool destinationLocked = smaller->LockBox(0, &to, nullptr, 0) == D3D_OK;
  QX_ASSERT_FILE("TextureObject", destinationLocked, nullptr);
  if (sourceLocked && destinationLocked) {
    // Rounding up can exceed the old depth, as when 5 used slices of 6 give 8, so the copy must
    // stop at the shallower of the two.
    const uint32_t slices = std::min(depth, GetDepth());
    for (uint32_t slice = 0; slice < slices; ++slice) {
      // The two volumes may have different pitches, so each slice's start is worked out from its
      // own volume's slice pitch and the rows are left to CopyTexels.
      D3DLOCKED_RECT sourceSlice{from.RowPitch, static_cast<uint8_t*>(from.pBits) + slice * static_cast<size_t>(from.SlicePitch)};
      D3DLOCKED_RECT destinationSlice{to.RowPitch, static_cast<uint8_t*>(to.pBits) + slice * static_cast<size_t>(to.SlicePitch)};
      CopyTexels(sourceSlice, destinationSlice, GetFormat(), GetWidth(), GetHeight());
    }
  }
  // Each volume is unlocked only if its own lock succeeded.
  if (sourceLocked) m_atlasTexture->UnlockBox(0);
  if (destinationLocked) smaller->UnlockBox(0);
  // The size and format getters read the old volume during the copy, so the swap has to come last.
  m_atlasTexture->Release();
  m_atlasTexture = smaller;
}

HRESULT TextureAtlasVolume::Save() {
  // Writes the volume that is current, so a Shrink beforehand also makes the file smaller.
  const HRESULT hr = m_atlasTexture != nullptr ? D3DXSaveTextureToFileA(GetFileName(), D3DXIFF_DDS, m_atlasTexture, nullptr)
                                               : E_FAIL;
  if (hr != D3D_OK) AtlasError("Unable to save atlas %s.", GetFileName());
  return hr;
}
