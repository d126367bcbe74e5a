#pragma once
// RecastCompactHeightfield: owner of one compact heightfield (the open,
// walkable spans of a heightfield with their neighbours), with the distance
// field and the regions built on it. One build thread.

#include <cstdint>

class RecastContext;
class RecastHeightfield;
struct rcCompactHeightfield;

class RecastCompactHeightfield {
 public:
  RecastCompactHeightfield();
  ~RecastCompactHeightfield();
  RecastCompactHeightfield(const RecastCompactHeightfield&) = delete;
  RecastCompactHeightfield& operator=(const RecastCompactHeightfield&) = delete;

  // From the walkable spans of heightfield (heights and climb in cells).
  bool Build(RecastContext& context, int32_t walkableHeight, int32_t walkableClimb, RecastHeightfield& heightfield);
  // Marks the walkable spans within radius cells of an unwalkable one or an edge unwalkable.
  bool ErodeWalkableArea(RecastContext& context, int32_t radius);
  bool BuildDistanceField(RecastContext& context);
  // Watershed regions; areas in cells squared, borderSize in cells.
  bool BuildRegions(RecastContext& context, int32_t borderSize, int32_t minRegionArea, int32_t mergeRegionArea);

  // The library's compact heightfield, null before Build.
  rcCompactHeightfield* GetNative() const { return m_heightfield; }

 private:
  rcCompactHeightfield* m_heightfield = nullptr;
};
