/*
 * Prepares triangle input for Recast and owns the voxel grid it is rasterised into. The static
 * helpers come first: bounds, then grid size, then area marks. Create makes the grid from those
 * sizes, Rasterize fills it with the marked triangles, and the filters then clear marks on the
 * finished spans.
 */
#include "Platform/Recast/RecastHeightfield.h"

#include "Platform/Recast/RecastContext.h"

#include <recastnavigation/Recast.h>

#include "Platform/Recast/RecastObjectAlloc.h"

RecastHeightfield::RecastHeightfield() = default;

RecastHeightfield::~RecastHeightfield() {
  if (m_heightfield != nullptr) rcFreeHeightField(m_heightfield);
}

void RecastHeightfield::CalcBounds(const float* vertices, int32_t vertexCount, float minimum[3], float maximum[3]) {
  // The library starts from the first vertex without looking at the count, so at least one is
  // needed.
  rcCalcBounds(vertices, vertexCount, minimum, maximum);
}

void RecastHeightfield::CalcGridSize(const float minimum[3], const float maximum[3], float cellSize, int32_t& width,
                                     int32_t& height) {
  width = 0;
  height = 0;
  // A cell size the library would divide by, or a box too wide for an int, gives no grid.
  if (!(cellSize > 0.0f)) return;
  // Rounds to the nearest cell: a width of 10 with cells of 0.3 gives 33.83, so 33. Doubles let
  // the range be tested before the cast to int.
  const double x = (double(maximum[0]) - double(minimum[0])) / double(cellSize) + 0.5;
  const double z = (double(maximum[2]) - double(minimum[2])) / double(cellSize) + 0.5;
  if (!(x < double(kMaxGridCells)) || !(z < double(kMaxGridCells))) {
    // Both sides get the limit, which fits an int32_t, and their product is far past it, so Create
    // refuses the grid.
    width = int32_t(kMaxGridCells);
    height = int32_t(kMaxGridCells);
    return;
  }
  width = int32_t(x);
  height = int32_t(z);
}

void RecastHeightfield::MarkWalkableTriangles(RecastContext& context, float slopeDegrees, const float* vertices,
                                              int32_t vertexCount, const int32_t* indices, int32_t triangleCount,
                                              uint8_t* areas) {
  // Only walkable triangles are written; the other entries of areas keep their value, so the
  // caller clears the array first.
  rcMarkWalkableTriangles(context.GetNative(), slopeDegrees, vertices, vertexCount, indices, triangleCount, areas);
}

bool RecastHeightfield::Create(RecastContext& context, int32_t width, int32_t height, const float minimum[3],
                               const float maximum[3], float cellSize, float cellHeight) {
  if (m_heightfield != nullptr) return false;
  if (!(cellSize > 0.0f) || !(cellHeight > 0.0f) || width <= 0 || height <= 0) return false;
  // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass. 16384 by 16384 is
  // exactly the limit and is accepted.
  if (int64_t(width) * int64_t(height) > kMaxGridCells) return false;
  m_heightfield = AllocateRecastObject<rcHeightfield>();
  if (m_heightfield == nullptr) return false;
  return rcCreateHeightfield(context.GetNative(), *m_heightfield, width, height, minimum, maximum, cellSize,
                             cellHeight);
}

bool RecastHeightfield::Rasterize(RecastContext& context, const float* vertices, int32_t vertexCount,
                                  const int32_t* indices, const uint8_t* areas, int32_t triangleCount,
                                  int32_t flagMergeThreshold) {
  if (m_heightfield == nullptr) return false;
  return rcRasterizeTriangles(context.GetNative(), vertices, vertexCount, indices, areas, triangleCount,
                              *m_heightfield, flagMergeThreshold);
}

void RecastHeightfield::FilterLedgeSpans(RecastContext& context, int32_t walkableHeight, int32_t walkableClimb) {
  if (m_heightfield != nullptr) rcFilterLedgeSpans(context.GetNative(), walkableHeight, walkableClimb, *m_heightfield);
}

void RecastHeightfield::FilterLowHeightSpans(RecastContext& context, int32_t walkableHeight) {
  if (m_heightfield != nullptr) rcFilterWalkableLowHeightSpans(context.GetNative(), walkableHeight, *m_heightfield);
}
