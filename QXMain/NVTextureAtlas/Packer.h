#pragma once
// Packers of the texture atlases: the rectangle packer places source
// textures side by side on a grid of a two-dimensional atlas; the slice
// packer gives each source texture one slice of a volume atlas.

#include "Platform/D3D9/D3D9.h"

#include <cstdint>
#include <vector>

class TextureObject;
class TextureAtlas2D;
class TextureAtlasVolume;

// Half-open texel ranges [x0, x1) x [y0, y1).
struct PackerRectangle {
  int32_t x0 = 0;
  int32_t x1 = 0;
  int32_t y0 = 0;
  int32_t y1 = 0;

  bool Intersects(const PackerRectangle& other) const {
    return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
  }
};

class Packer {
 public:
  // A rectangle packer for a two-dimensional atlas (not owned; it owns the packer).
  explicit Packer(TextureAtlas2D* atlas);
  // A slice packer for a volume atlas.
  explicit Packer(TextureAtlasVolume* atlas);
  Packer(const Packer&) = delete;
  Packer& operator=(const Packer&) = delete;

  // Places texture and copies its texels into the atlas; false when there is no room.
  bool Insert(TextureObject* texture);

  int32_t GetFreeTexelCount() const { return m_freeTexels; }
  // The largest mip-level count copied so far (0 before the first copy).
  uint32_t GetLevelCount() const { return m_levels; }
  int32_t GetNextSlice() const { return m_nextSlice; }
  const std::vector<PackerRectangle>& GetRectangles() const { return m_rectangles; }
  // Whether a placed rectangle intersects the region.
  bool IsUsed(const PackerRectangle& region) const;

  // Copies a region of the rectangle's size on every level (at most
  // both textures' counts) of source's top-left corner into destination at
  // the rectangle's place (scaled per level); raises the packer's level count.
  void CopyRectangle(IDirect3DTexture9* source, IDirect3DTexture9* destination, const PackerRectangle& rectangle);

 private:
  bool InsertRectangle(TextureObject* texture);
  bool InsertSlice(TextureObject* texture);
  void Place(TextureObject* texture, const PackerRectangle& rectangle);

  TextureAtlas2D* m_atlas2D = nullptr;
  TextureAtlasVolume* m_atlasVolume = nullptr;
  int32_t m_freeTexels = 0;
  uint32_t m_levels = 0;
  int32_t m_nextSlice = 0;
  std::vector<PackerRectangle> m_rectangles;
};
