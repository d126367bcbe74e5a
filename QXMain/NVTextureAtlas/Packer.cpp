/*
 * Finds a place in an atlas for each source texture, copies its texels there and tells the texture
 * where it went. The constructor used decides the mode for good: Insert goes to a first-fit grid
 * search for a 2D atlas, or to the next unused slice for a volume atlas. The list of placed
 * rectangles, the free texel count and the next slice number record what is taken, and nothing is
 * ever removed. The atlases read the level count, rectangles and next slice back when they shrink.
 */
#include "QXMain/NVTextureAtlas/Packer.h"

#include "QXCore/QXAssert.h"
#include "QXMain/NVTextureAtlas/TextureAtlas2D.h"
#include "QXMain/NVTextureAtlas/TextureAtlasVolume.h"
#include "QXMain/NVTextureAtlas/TextureObject.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kSource = "Packer";
}

// The free count is taken from the atlas once, so the atlas texture must exist before its packer
// is made; without it the count would be 0.
Packer::Packer(TextureAtlas2D* atlas)
    : m_atlas2D(atlas), m_freeTexels(static_cast<int32_t>(atlas->GetTexelCount())) {}

// A slice holds only the top level, so the level count is 1 from the start.
Packer::Packer(TextureAtlasVolume* atlas) : m_atlasVolume(atlas), m_levels(1) {}

bool Packer::Insert(TextureObject* texture) {
  if (texture == nullptr || texture->GetTexture() == nullptr) return false;
  return m_atlas2D != nullptr ? InsertRectangle(texture) : InsertSlice(texture);
}

bool Packer::IsUsed(const PackerRectangle& region) const {
  // Ranges are half-open, so a rectangle ending at x = 64 does not block a region starting at 64.
  // With nothing placed the answer is false.
  return std::any_of(m_rectangles.begin(), m_rectangles.end(),
                     [&region](const PackerRectangle& placed) { return placed.Intersects(region); });
}

bool Packer::InsertRectangle(TextureObject* texture) {
  const int32_t atlasWidth = static_cast<int32_t>(m_atlas2D->GetWidth());
  const int32_t atlasHeight = static_cast<int32_t>(m_atlas2D->GetHeight());
  const int32_t w = static_cast<int32_t>(texture->GetWidth());
  const int32_t h = static_cast<int32_t>(texture->GetHeight());
  if (w <= 0 || h <= 0) return false;
  // A quick refusal by area. Passing it does not promise a place, since the free texels may be
  // scattered.
  if (static_cast<int64_t>(texture->GetTexelCount()) > m_freeTexels || h > atlasHeight) return false;
  // Candidates lie at whole multiples of the texture's own width and height, tried row by row from
  // the top left. For power-of-two sizes this keeps the place exact when it is halved per mip
  // level, until a side is down to one texel.
  for (int32_t row = 0; (row + 1) * h <= atlasHeight; ++row) {
    if (w > atlasWidth) continue;
    int32_t column = 0;
    while ((column + 1) * w <= atlasWidth) {
      const PackerRectangle candidate{column * w, (column + 1) * w, row * h, (row + 1) * h};
      const auto blocker = std::find_if(m_rectangles.begin(), m_rectangles.end(),
                                        [&candidate](const PackerRectangle& placed) { return placed.Intersects(candidate); });
      if (blocker == m_rectangles.end()) {
        Place(texture, candidate);
        return true;
      }
      // Jump past the blocking rectangle's right edge in whole texture widths.
      const double q = static_cast<double>(blocker->x1) / static_cast<double>((column + 1) * w);
      // With w = 10, column 0 and a blocker ending at 64, q is 6.4, k is 6 and the search resumes
      // at column 7, x = 70. A blocker ending inside the candidate gives k = 0, and the extra 1
      // still moves on. From later columns the jump can stop short of the edge; the loop then
      // simply tests again, and no free column is skipped.
      const int32_t k = static_cast<int32_t>(std::ceil(std::max(q - 1.0, 0.0)));
      column += k + 1;
    }
  }
  return false;
}

void Packer::Place(TextureObject* texture, const PackerRectangle& rectangle) {
  m_rectangles.push_back(rectangle);
  m_freeTexels -= static_cast<int32_t>(texture->GetTexelCount());
  // Holds because InsertRectangle has already refused textures with more texels than are free.
  QX_ASSERT_FILE(kSource, m_freeTexels >= 0, nullptr);
  CopyRectangle(texture->GetTexture(), m_atlas2D->GetAtlasTexture(), rectangle);
  texture->SetPlace(m_atlas2D, rectangle.x0, rectangle.y0, rectangle.x1 - rectangle.x0, rectangle.y1 - rectangle.y0,
                    0);
}

void Packer::CopyRectangle(IDirect3DTexture9* source, IDirect3DTexture9* destination,
                           const PackerRectangle& rectangle) {
  if (source == nullptr || destination == nullptr) return;
  D3DSURFACE_DESC destinationDesc{};
  if (destination->GetLevelDesc(0, &destinationDesc) != D3D_OK) return;
  const uint32_t levels = std::min(source->GetLevelCount(), destination->GetLevelCount());
  // TextureAtlas2D::Shrink creates its smaller texture with this many levels, so it must cover the
  // deepest chain copied.
  m_levels = std::max(m_levels, levels);
  for (uint32_t level = 0; level < levels; ++level) {
    const int32_t f = 1 << level;
    D3DSURFACE_DESC levelDesc{};
    D3DSURFACE_DESC sourceDesc{};
    if (destination->GetLevelDesc(level, &levelDesc) != D3D_OK || source->GetLevelDesc(level, &sourceDesc) != D3D_OK) {
      QX_ASSERT_FILE(kSource, false, nullptr);
      continue;
    }
    // Each level halves the place: x0 = 64, x1 = 128 at level 2 gives f = 4, x = 16 and a width of
    // 16. A side that would fall to 0, such as 4 / 8 at level 3, is held at 1.
    const int32_t x = std::max(rectangle.x0 / f, 0);
    const int32_t y = std::max(rectangle.y0 / f, 0);
    // Never past the destination level or the source level.
    int32_t width = std::max((rectangle.x1 - rectangle.x0) / f, 1);
    int32_t height = std::max((rectangle.y1 - rectangle.y0) / f, 1);
    width = std::min({width, static_cast<int32_t>(levelDesc.Width) - x, static_cast<int32_t>(sourceDesc.Width)});
    height = std::min({height, static_cast<int32_t>(levelDesc.Height) - y, static_cast<int32_t>(sourceDesc.Height)});
    if (width <= 0 || height <= 0) continue;
    D3DLOCKED_RECT from{};
    D3DLOCKED_RECT to{};
    const RECT sourceRect{0, 0, width, height};
    const RECT destinationRect{x, y, x + width, y + height};
    // Both locks return pointers to their rectangle's own corner, so CopyTexels needs no offsets.
    // Each texture is unlocked below only if its own lock succeeded.
    const bool sourceLocked = source->LockRect(level, &from, &sourceRect, D3DLOCK_READONLY) == D3D_OK;
    QX_ASSERT_FILE(kSource, sourceLocked, nullptr);
    const bool destinationLocked = destination->LockRect(level, &to, &destinationRect, 0) == D3D_OK;
    QX_ASSERT_FILE(kSource, destinationLocked, nullptr);
    if (sourceLocked && destinationLocked) {
      TextureObject::CopyTexels(from, to, destinationDesc.Format, static_cast<uint32_t>(width),
                                static_cast<uint32_t>(height));
    }
    if (sourceLocked) {
      const bool unlocked = source->UnlockRect(level) == D3D_OK;
      QX_ASSERT_FILE(kSource, unlocked, nullptr);
    }
    if (destinationLocked) {
      const bool unlocked = destination->UnlockRect(level) == D3D_OK;
      QX_ASSERT_FILE(kSource, unlocked, nullptr);
    }
  }
}

bool Packer::InsertSlice(TextureObject* texture) {
  IDirect3DVolumeTexture9* volume = m_atlasVolume->GetAtlasTexture();
  if (volume == nullptr) return false;
  // Slices cannot be shared or scaled, so the size must match the atlas exactly.
  if (texture->GetWidth() != m_atlasVolume->GetWidth() || texture->GetHeight() != m_atlasVolume->GetHeight() ||
      m_nextSlice >= static_cast<int32_t>(m_atlasVolume->GetDepth())) {
    return false;
  }
  IDirect3DTexture9* source = texture->GetTexture();
  D3DLOCKED_RECT from{};
  D3DLOCKED_BOX to{};
  const bool sourceLocked = source->LockRect(0, &from, nullptr, D3DLOCK_READONLY) == D3D_OK;
  QX_ASSERT_FILE(kSource, sourceLocked, nullptr);
  const bool destinationLocked = volume->LockBox(0, &to, nullptr, D3DLOCK_DISCARD) == D3D_OK;
  QX_ASSERT_FILE(kSource, destinationLocked, nullptr);
  if (sourceLocked && destinationLocked) {
    D3DLOCKED_RECT slice{};
    slice.Pitch = to.RowPitch;
    // Dresses the slice up as a locked rectangle so that the 2D copy routine can fill it. Slice 3
    // with a slice pitch of 65536 starts 196608 bytes in.
    slice.pBits = static_cast<uint8_t*>(to.pBits) + static_cast<size_t>(m_nextSlice) * static_cast<size_t>(to.SlicePitch);
    TextureObject::CopyTexels(from, slice, m_atlasVolume->GetFormat(), texture->GetWidth(), texture->GetHeight());
  }
  if (sourceLocked) {
    const bool unlocked = source->UnlockRect(0) == D3D_OK;
    QX_ASSERT_FILE(kSource, unlocked, nullptr);
  }
  if (destinationLocked) {
    const bool unlocked = volume->UnlockBox(0) == D3D_OK;
    QX_ASSERT_FILE(kSource, unlocked, nullptr);
  }
  texture->SetPlace(m_atlasVolume, 0, 0, static_cast<int32_t>(texture->GetWidth()),
                    static_cast<int32_t>(texture->GetHeight()), m_nextSlice);
  // The number serves both as the next free slice and as the count of slices used, which the
  // volume atlas reads to shrink.
  ++m_nextSlice;
  return true;
}
