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
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXPathSmootherPOV.h"
#include "QXSystem/QXTSmartPointer.h"

// The source name the path queries' reports carry.
#define QX_PATHFIND_FILE "QXPathfinding\\QXPathfind"

class IQXNavmeshEdgeValidator;
class IQXNavmeshEdgeVisitor;
class IQXTrianglePathSplitter;
struct QXFastNavmeshEdgeHandle;
struct QXFastNavmeshTriLocation;
class IQXNavmeshRayCaster;
class IQXNavmeshObstacleCostEvaluator;
struct QXFastNavmeshEdgeLocation;
struct QXNavmeshInfoEdgeLocation;
struct QXNavmeshTriangle;
class QXNavmesh;
class QXNavmeshInfo;
class QXNavmeshVisibilityCache;
class QXPathingCell;
class QXPathingDoor;
class phxCollisionObject;
class QXPathingLocation;
class QXPathingVisibilityMap;
class QXPathingRequest;
class QXPathingSolution;
class IPathBuilderFactoryBase;
class IPathingDoorFilter;
struct QXNavmeshInfoPath;

// What the fit test beside an edge is given: the candidate on the edge, the
// unit edge direction, the unit direction into the triangle and the radius.
struct QXEdgeFitTest {
  QXFastNavmeshEdgeLocation candidate;
  NiPoint3 edgeDirection;
  NiPoint3 inward;
  float radius = 0.0f;
};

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
  virtual void AddLoadedNavmeshesToMap(LoadedNavmeshMap& out) const = 0;
  // Append the infos, or the navmeshes, of the loaded cells (per-request
  // scrap arrays or heap arrays); true.
  virtual bool GetLoadedNavmeshInfos(QXTArray<QXNavmeshInfo*, QXScrapArrayAllocator>& out) const = 0;
  virtual bool GetLoadedNavmeshInfos(QXTArray<QXNavmeshInfo*>& out) const = 0;
  virtual bool GetLoadedNavmeshes(QXTArray<QXTSmartPointer<QXNavmesh>, QXScrapArrayAllocator>& out) const = 0;
  virtual bool GetLoadedNavmeshes(QXTArray<QXTSmartPointer<QXNavmesh>>& out) const = 0;
  // A door for the object the collision object belongs to; false, out
  // untouched, when it is not a door.
  virtual bool CreatePathingDoor(phxCollisionObject* collisionObject, QXTSmartPointer<QXPathingDoor>& out) const = 0;

  const FindTriangleForLocationFilter& GetDefaultFilter() const { return m_defaultFilter; }

  // Building paths (their own file). Builds the request's path with the
  // builder registered for its kind; false, with a warning, for a null
  // request or solution or an unregistered kind, and false when the path
  // the builder claims is not valid (reported).
  static bool BuildPath(QXTSmartPointer<QXPathingRequest> request, QXTSmartPointer<QXPathingSolution> solution);
  static const IPathBuilderFactoryBase* FindBuilder(uint32_t typeKey);
  // The chain of navmesh infos and doors from the start's info to the
  // goal's, through the precomputed road paths when the forward search
  // stops at one. restricted: doors the filter refuses are skipped, else
  // they are priced.
  static bool FindNavmeshInfoPath(IPathingDoorFilter* filter, const QXPathingLocation& start,
                                  QXNavmeshInfo* startInfo, const QXPathingLocation& goal, QXNavmeshInfo* goalInfo,
                                  QXNavmeshInfoPath& out, bool restricted);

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
  // Gives each node a tangent whose control polygon stays on the navmesh,
  // magnitudes scaled by smoothing; the last node is left out when its
  // owner byte has bit 0x4. False, tangents unchanged, for a node off the navmesh.
  static bool SmoothPathTangents(QXPathingSolution& solution, float smoothing);

  // Edges near a point (their own file). Tests of one edge of a triangle.
  using EdgeTest = bool (*)(const QXNavmesh& navmesh, uint16_t triangle, uint32_t edge,
                            const QXNavmeshTriangle& record);
  // No neighbour across the edge.
  static bool IsBoundaryEdge(const QXNavmesh& navmesh, uint16_t triangle, uint32_t edge,
                             const QXNavmeshTriangle& record);
  // A boundary, or water (0x200) on one side only.
  static bool IsBorderEdge(const QXNavmesh& navmesh, uint16_t triangle, uint32_t edge,
                           const QXNavmeshTriangle& record);
  // Calls visitor for each edge passing test of the triangles in the grid
  // square of half-size radius x 1.4142135 around point; false when the
  // visitor stopped or a triangle was missing.
  static bool VisitEdgesNearPoint(EdgeTest test, QXNavmesh& navmesh, const NiPoint3& point, float radius,
                                  IQXNavmeshEdgeVisitor& visitor);
  // The same over the navmeshes near the location (nothing when it has no triangle).
  static void VisitEdgesNearLocation(EdgeTest test, const QXPathingLocation& location, float radius,
                                     IQXNavmeshEdgeVisitor& visitor);
  // Boundary edges within radius (XY) whose nearest point lies strictly
  // between depth below and height above point, nearest first.
  static bool FindBoundaryEdgesInRadius(QXNavmesh& navmesh, const NiPoint3& point, float radius, float depth,
                                        float height, QXTArray<QXFastNavmeshEdgeLocation>& out);
  // No boundary (or border) edge passes nearer than radius (3D).
  static bool IsClearOfBoundaryEdges(const QXPathingLocation& location, float radius);
  static bool IsClearOfBorderEdges(const QXPathingLocation& location, float radius);
  // The nearest point of a boundary edge when it lies within radius.
  static bool FindClosestBoundaryPoint(const QXPathingLocation& location, float radius,
                                       QXNavmeshInfoEdgeLocation& out);
  // Up to maxCount boundary edges of the navmeshes within radius (XY) of
  // point: those between 64 below and 180 above first, each group nearest
  // first; each point moved 0.1 toward its triangle's centroid.
  static bool FindNearestBoundaryEdges(const NiPoint3& point, uint32_t maxCount,
                                       const QXTArray<QXTSmartPointer<QXNavmesh>>& navmeshes, float radius,
                                       QXTArray<QXNavmeshInfoEdgeLocation>& out);
  // 1 for a location on a triangle, 2 when boundary edges within
  // fFindClosestEdgesRadius were found for one off the navmesh, else 0.
  static int FindNearestBoundaryEdgesForLocation(const QXPathingLocation& location, uint32_t maxCount,
                                                 QXTArray<QXNavmeshInfoEdgeLocation>& out);
  // Adds the evaluator's price of each closed door on the triangle to cost;
  // false at the first door it refuses, and without an evaluator.
  static bool SumTriangleObstacleCosts(const QXNavmesh& navmesh, uint16_t triangle,
                                       const QXTSmartPointer<IQXNavmeshObstacleCostEvaluator>& evaluator,
                                       float& cost);

  // Triangle paths to point paths (their own file). edges[k] leads from
  // triangles[k] into triangles[k + 1].
  static bool BuildDetailedPath(const QXPathingRequest& request, QXPathingSolution& solution,
                                const QXPathingLocation& start, const NiPoint3& goal,
                                const QXTriLocationArray& triangles, const QXEdgeHandleArray& edges);
  // The corridor form: the smoother's lines are priced by rayCaster (a
  // corridor set of the flee and hide builders) instead of the request's
  // cost functor.
  static bool BuildDetailedPath(const QXPathingRequest& request, QXPathingSolution& solution,
                                const QXPathingLocation& start, const NiPoint3& goal,
                                const QXTriLocationArray& triangles, const QXEdgeHandleArray& edges,
                                const IQXNavmeshRayCaster& rayCaster);
  static bool SmoothTrianglePath(const QXPathingRequest& request, QXPathingSolution& solution,
                                 const IQXNavmeshRayCaster& rayCaster, const QXPathingLocation& start,
                                 const NiPoint3& goal, const QXTriLocationArray& triangles,
                                 const QXEdgeHandleArray& edges);
  // Cuts the path where the splitter says and smooths the segments in turn,
  // appending their nodes and, to badEdges, the edges at which smoothing
  // failed; the answer of the last segment smoothed.
  static bool SmoothSplitTrianglePath(const QXPathingRequest& request, QXPathingSolution& solution,
                                      const IQXNavmeshRayCaster& rayCaster, IQXTrianglePathSplitter& splitter,
                                      const QXPathingLocation& start, const NiPoint3& goal,
                                      QXBadEdgeArray& badEdges, const QXTriLocationArray& triangles,
                                      const QXEdgeHandleArray& edges);
  // A point one spacing inside the triangle beside the edge where an actor
  // of that radius fits, tried from the preferred parameter (0 to 1)
  // outward in steps of spacing; false for an edge of 0.1 or shorter or
  // when nothing fits.
  static bool FindEdgeCrossingPoint(const QXFastNavmeshEdgeHandle& edge, float preferred, float spacing,
                                    QXFastNavmeshTriLocation& out);
  static bool CanStandBesideEdge(const QXEdgeFitTest& test, QXFastNavmeshEdgeLocation& out);
  // Start and goal as a two-node path when a wide straight line joins them
  // (predicate, may be null, may refuse its crossings).
  static bool BuildStraightPath(const QXPathingLocation& start, const QXPathingLocation& goal,
                                const QXPathingRequest& request, IQXNavmeshEdgeValidator* predicate,
                                QXPathingSolution& solution);

 private:
  FindTriangleForLocationFilterCheckDeltaZ m_defaultFilter;
};
