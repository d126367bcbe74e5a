#pragma once
// RecastHeightfield: owner of one Recast voxel heightfield (the solid spans
// of rasterised triangles), with the steps that fill and filter it and the
// input helpers before it (bounds, grid size, walkable marks). Coordinates
// are Recast's: y up, world units; cells are cellSize wide in x and z and
// cellHeight high in y. One build thread.

#include <cstdint>

class RecastContext;
struct rcHeightfield;

class RecastHeightfield {
 public:
  // The most cells a grid may have: beyond, the heightfield is refused.
  static constexpr int64_t kMaxGridCells = int64_t(1) << 28;

  RecastHeightfield();
  ~RecastHeightfield();
  RecastHeightfield(const RecastHeightfield&) = delete;
  RecastHeightfield& operator=(const RecastHeightfield&) = delete;

  // The box of vertexCount points (three floats each) into minimum and maximum.
  static void CalcBounds(const float* vertices, int32_t vertexCount, float minimum[3], float maximum[3]);
  // The grid's cell counts in x and z for the box and the cell size.
  static void CalcGridSize(const float minimum[3], const float maximum[3], float cellSize, int32_t& width,
                           int32_t& height);
  // Sets the area of each triangle whose slope is within slopeDegrees to the library's walkable area.
  static void MarkWalkableTriangles(RecastContext& context, float slopeDegrees, const float* vertices,
                                    int32_t vertexCount, const int32_t* indices, int32_t triangleCount,
                                    uint8_t* areas);

  // Allocates the span grid; false when the library fails, a cell size or
  // height is not above 0, a count is not above 0 or the grid passes kMaxGridCells.
  bool Create(RecastContext& context, int32_t width, int32_t height, const float minimum[3],
              const float maximum[3], float cellSize, float cellHeight);
  // Rasterises the triangles with their area bytes; walkable spans within
  // flagMergeThreshold cells of a top keep the walkable area.
  bool Rasterize(RecastContext& context, const float* vertices, int32_t vertexCount, const int32_t* indices,
                 const uint8_t* areas, int32_t triangleCount, int32_t flagMergeThreshold);
  // Drops the walkable mark of ledges and of spans with too little room above (in cells).
  void FilterLedgeSpans(RecastContext& context, int32_t walkableHeight, int32_t walkableClimb);
  void FilterLowHeightSpans(RecastContext& context, int32_t walkableHeight);

  // The library's heightfield, null before Create.
  rcHeightfield* GetNative() const { return m_heightfield; }

 private:
  rcHeightfield* m_heightfield = nullptr;
};
