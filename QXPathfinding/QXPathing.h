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

class IQXNavmeshEdgeValidator;
class QXNavmesh;
class QXNavmeshInfo;
class QXPathingCell;
class QXPathingLocation;
class QXPathingRequest;
class QXPathingSolution;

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

  // Straight lines (their own file). Memory context of path queries.
  static constexpr int kQueryMemoryContext = 71;
  // Whether the straight line from start reaches goal over the navmesh,
  // stopped by boundaries, edges of type 1 and what validator (may be null)
  // refuses. reached (may be null) gets how far it got, or a copy of start
  // when start has no triangle.
  static bool CheckStraightLine(const QXPathingLocation& start, const NiPoint3& goal, QXPathingLocation* reached,
                                const IQXNavmeshEdgeValidator* validator);
  static bool CheckStraightLineScoped(const QXPathingLocation& start, const NiPoint3& goal,
                                      QXPathingLocation* reached, const IQXNavmeshEdgeValidator* validator);
  // The offset from start to a point up to 256 units ahead along heading
  // (radians, 0 = +y) with halfWidth of room on both sides that second also
  // sees clearly; zero when second lies behind or cannot see it.
  static NiPoint3& FindClearPointAhead(NiPoint3& out, float heading, const QXPathingLocation& start,
                                       const QXPathingLocation& second, float halfWidth);
  // The offset back to location from a point up to 256 units behind it
  // with halfWidth of room on both sides.
  static NiPoint3& FindClearPointBehind(NiPoint3& out, float heading, const QXPathingLocation& location,
                                        float halfWidth);
  // Shape the tangent of the first or last node from the request's start or
  // goal heading when the node's neighbour lies over 64 units away.
  static void ShapeStartTangent(const QXPathingRequest& request, QXPathingSolution& solution);
  static void ShapeEndTangent(const QXPathingRequest& request, QXPathingSolution& solution);

 private:
  FindTriangleForLocationFilterCheckDeltaZ m_defaultFilter;
};
