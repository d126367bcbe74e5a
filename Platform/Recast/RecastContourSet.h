#pragma once
// RecastContourSet: owner of the simplified region outlines of a compact
// heightfield. One build thread.

#include <cstdint>

class RecastCompactHeightfield;
class RecastContext;
struct rcContourSet;

class RecastContourSet {
 public:
  RecastContourSet();
  ~RecastContourSet();
  RecastContourSet(const RecastContourSet&) = delete;
  RecastContourSet& operator=(const RecastContourSet&) = delete;

  // Outlines within maxError world units of the raw ones, wall edges split
  // past maxEdgeLength cells (0: never), with the library's default wall tessellation.
  bool Build(RecastContext& context, RecastCompactHeightfield& heightfield, float maxError, int32_t maxEdgeLength);

  // The library's contour set, null before Build.
  rcContourSet* GetNative() const { return m_contours; }

 private:
  rcContourSet* m_contours = nullptr;
};
