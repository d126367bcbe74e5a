/*
 * Runs Recast's compact heightfield steps on one owned native object. Build makes it from a voxel
 * heightfield; the later steps change it in place and answer false while there is none. The
 * distance field has to come before the regions, because the watershed reads it.
 */
#include "Platform/Recast/RecastCompactHeightfield.h"

#include "Platform/Recast/RecastContext.h"
#include "Platform/Recast/RecastHeightfield.h"

#include <recastnavigation/Recast.h>

#include "Platform/Recast/RecastObjectAlloc.h"

RecastCompactHeightfield::RecastCompactHeightfield() = default;

RecastCompactHeightfield::~RecastCompactHeightfield() {
  if (m_heightfield != nullptr) rcFreeCompactHeightfield(m_heightfield);
}

bool RecastCompactHeightfield::Build(RecastContext& context, int32_t walkableHeight, int32_t walkableClimb,
                                     RecastHeightfield& heightfield) {
  // One object is built once: a second call is refused rather than leaking or overwriting the
  // first.
  if (m_heightfield != nullptr || heightfield.GetNative() == nullptr) return false;
  m_heightfield = AllocateRecastObject<rcCompactHeightfield>();
  if (m_heightfield == nullptr) return false;
  // When the library fails here the object stays owned, so GetNative is then non-null; only the
  // result tells success.
  return rcBuildCompactHeightfield(context.GetNative(), walkableHeight, walkableClimb, *heightfield.GetNative(),
                                   *m_heightfield);
}

bool RecastCompactHeightfield::ErodeWalkableArea(RecastContext& context, int32_t radius) {
  return m_heightfield != nullptr && rcErodeWalkableArea(context.GetNative(), radius, *m_heightfield);
}

bool RecastCompactHeightfield::BuildDistanceField(RecastContext& context) {
  return m_heightfield != nullptr && rcBuildDistanceField(context.GetNative(), *m_heightfield);
}

bool RecastCompactHeightfield::BuildRegions(RecastContext& context, int32_t borderSize, int32_t minRegionArea,
                                            int32_t mergeRegionArea) {
  return m_heightfield != nullptr &&
         rcBuildRegions(context.GetNative(), *m_heightfield, borderSize, minRegionArea, mergeRegionArea);
}
