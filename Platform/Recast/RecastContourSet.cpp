/*
 * Builds and owns one native contour set, made from a compact heightfield that needs its regions
 * built first.
 */
#include "Platform/Recast/RecastContourSet.h"

#include "Platform/Recast/RecastCompactHeightfield.h"
#include "Platform/Recast/RecastContext.h"

#include <recastnavigation/Recast.h>

#include "Platform/Recast/RecastObjectAlloc.h"

RecastContourSet::RecastContourSet() = default;

RecastContourSet::~RecastContourSet() {
  // The set frees each contour's vertex arrays with itself.
  if (m_contours != nullptr) rcFreeContourSet(m_contours);
}

bool RecastContourSet::Build(RecastContext& context, RecastCompactHeightfield& heightfield, float maxError,
                             int32_t maxEdgeLength) {
  // Refused once a set exists, even one left by a failed library call, so a retry needs a new
  // object.
  if (m_contours != nullptr || heightfield.GetNative() == nullptr) return false;
  m_contours = AllocateRecastObject<rcContourSet>();
  if (m_contours == nullptr) return false;
  return rcBuildContours(context.GetNative(), *heightfield.GetNative(), maxError, maxEdgeLength, *m_contours);
}
