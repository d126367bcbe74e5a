#pragma once
// QXPathing: the engine's view of which navmeshes and navmesh infos the world
// holds, and the owner of the default height filter of the triangle searches
// (180 units above the surface, 64 below). An explicit singleton: the game's
// pathing object registers itself when it is made at start-up, before any
// search runs.

#include <cstdint>

#include "Platform/Gamebryo/NiTMapBase.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"
#include "QXPathfinding/FindTriangleForLocationFilter.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmesh;
class QXNavmeshInfo;
class QXNavmeshVisibilityCache;
class QXPathingCell;
class QXPathingLocation;
class QXPathingVisibilityMap;

class QXPathing : public QXTSingletonExplicit<QXPathing> {
 public:
  static constexpr float kDefaultHeightLimit = 180.0f;
  static constexpr float kDefaultDepthLimit = 64.0f;
  using LoadedNavmeshMap = NiTMapBase<uint32_t, QXTSmartPointer<QXNavmesh>>;

  QXPathing();
  virtual ~QXPathing();

  // The navmesh info map's array of the cell's infos (the map owns it), null
  // when the cell has none.
  virtual const QXTArray<QXNavmeshInfo*>* GetNavmeshInfosForCell(const QXPathingCell& cell) const = 0;
  // Fills out with the navmeshes of the loaded cells by navmesh ID; the
  // references keep them alive until out is released.
  virtual void CollectLoadedNavmeshes(LoadedNavmeshMap& out) const = 0;

  const FindTriangleForLocationFilter& GetDefaultFilter() const { return m_defaultFilter; }

  // Straight-line visibility (their own file). BuildVisibilityMap fills a
  // map over the cache's navmeshes from every source (heading i for source
  // i, or none), counts its marks and lets the cache capture them; false
  // when the cache's radius is not positive. MarkVisibleTriangles walks
  // each uncomputed, enabled triangle in the map's radius toward the
  // source in XY and marks the whole chain it crossed; false without
  // navmeshes or when the source has no triangle. A heading of 0 or more
  // (radians, clockwise from +y) marks triangles behind it not visible.
  static bool BuildVisibilityMap(const QXTSmartPointer<QXNavmeshVisibilityCache>& cache,
                                 const QXTArray<QXPathingLocation>& sources, const QXTArray<float>* headings);
  static bool MarkVisibleTriangles(const QXPathingLocation& source, QXPathingVisibilityMap& map, bool reset,
                                   float maximumDistance, float heading);

 private:
  FindTriangleForLocationFilterCheckDeltaZ m_defaultFilter;
};
