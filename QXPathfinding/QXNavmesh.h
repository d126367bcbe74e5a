#pragma once
// QXNavmesh: the walkable surface of one cell: triangles over shared vertices
// with links to their neighbours, portal links to other navmeshes through
// edge extra infos, doors, cover edges, the grid for point lookup and the
// run-time state that closed doors and obstacles lay over it. Every index is
// 16-bit and 0xFFFF means none, so a navmesh holds at most 0xFFFF vertices
// and triangles. Edited on the UI thread; searches on other threads only read
// it while they hold the navmesh search lock for reading. Counted: held
// through QXTSmartPointer<QXNavmesh>.
//
// Stored indices are not trusted: an accessor given a bad index reports it
// and answers null or false, and a triangle whose vertex lies past the vertex
// array counts as missing. The arrays stay as read, so a save keeps them.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTMapBase.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshDoorPortal.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"
#include "QXPathfinding/QXNavmeshGrid.h"
#include "QXPathfinding/QXNavmeshObstacleCutRecord.h"
#include "QXPathfinding/QXNavmeshTriangle.h"
#include "QXPathfinding/QXPathingCell.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

#define QX_NAVMESH_FILE "QXPathfinding\\QXNavmesh"

class FindTriangleForLocationFilter;
struct QXFastNavmeshEdgeHandle;
struct QXFastNavmeshEdgeLocation;
struct QXFastNavmeshInfoEdgeHandle;
struct QXNavmeshEdgeIntersection;
class QXNavmeshInfo;
class QXNavmeshObstacle;
struct QXNavmeshObstacleScratch;
class QXPathingNumericIDVisitor;
class QXPathingStreamRead;
class QXPathingStreamWrite;

class QXNavmesh : public QXIntrusiveRefCounted {
 public:
  static constexpr uint16_t kNone = 0xFFFF;
  // The memory context of navmesh loading and editing.
  static constexpr int kMemoryContext = 72;
  using CutTriangleMap = NiTMapBase<uint16_t, QXTSmartPointer<QXNavmeshObstacleCutRecord>>;

  QXNavmesh();
  ~QXNavmesh() override;

  // The navmesh's identifier (the form ID of the game's navmesh).
  virtual uint32_t GetNavmeshID() const = 0;

  // Accessors; a bad index is reported and answers null or false.
  uint32_t GetVertexCount() const { return m_vertices.GetSize(); }
  uint32_t GetTriangleCount() const { return m_triangles.GetSize(); }
  uint32_t GetEdgeExtraInfoCount() const { return m_edgeExtraInfos.GetSize(); }
  uint32_t GetDoorCount() const { return m_doors.GetSize(); }
  const NiPoint3* GetVertex(uint32_t index) const;
  QXNavmeshTriangle* GetTriangle(uint32_t index) const;
  // The three vertex positions; false when the triangle or a vertex is missing.
  bool GetTriangleVertices(uint32_t triangle, NiPoint3& v0, NiPoint3& v1, NiPoint3& v2) const;
  // Edge i runs from vertex i to vertex (i + 1) mod 3; false for an edge
  // outside 0 to 2 (reported) or a missing triangle.
  bool GetEdgeVertexIndices(uint32_t triangle, uint32_t edge, uint16_t& first, uint16_t& second) const;
  bool GetEdgeVertices(uint32_t triangle, uint32_t edge, NiPoint3& first, NiPoint3& second) const;
  // (V0 + V1 + V2) x 0.333333 (single precision); the origin for a missing triangle.
  NiPoint3 GetTriangleCenter(uint32_t triangle) const;
  // Unit normal of (V1 - V0) x (V2 - V0), zero when degenerate or missing.
  NiPoint3 GetTriangleNormal(uint32_t triangle) const;
  // The record behind a flagged edge, null when the edge has none.
  QXNavmeshEdgeExtraInfo* GetEdgeExtraInfo(uint32_t triangle, uint32_t edge) const;
  uint32_t CountLinkedEdges(uint32_t triangle) const;
  const QXNavmeshDoorPortal* GetDoor(uint32_t index) const;
  // The first door entry of the triangle, or -1.
  int32_t FindDoorForTriangle(uint16_t triangle) const;
  // Bounds of every vertex a triangle uses; false (outs untouched) without triangles.
  bool GetBounds(NiPoint3& minimum, NiPoint3& maximum) const;
  bool HasPortalTo(uint32_t navmeshID) const;
  // Empties out and lists each triangle (once) with a portal edge to the
  // info's navmesh; whether any was found.
  bool CollectPortalTriangles(const QXNavmeshInfo& info, QXTArray<uint16_t>& out) const;
  // The back pointer; reports "Bad pNavmeshInfo pointer" when the navmesh
  // info map knows this navmesh under another info.
  QXNavmeshInfo* GetNavmeshInfo() const;
  void SetNavmeshInfo(QXNavmeshInfo* info) { m_navmeshInfo = info; }
  // Reports "Null pointer" when the navmesh has no cell.
  QXPathingCell* GetPathingCell() const;
  void SetPathingCell(QXPathingCell* cell) { m_pathingCell = cell; }
  const QXTArray<uint16_t>& GetCoverTriangles() const { return m_coverTriangles; }
  const QXNavmeshGrid& GetGrid() const { return m_grid; }
  // Closed doors and obstacles (their own file).
  // Whether a closed door covers the triangle; out then holds each such door once.
  bool GetClosedDoorsOnTriangle(uint16_t triangle, QXTArray<QXTSmartPointer<QXPathingDoor>>& out) const;
  // Appends each enabled triangle under the box (widened by offset) that out
  // does not hold yet: its centroid inside the box, the box's position over
  // it, or one of its edges crossing the footprint, within the height limits
  // fMaxHeightFromNavmeshToObstacleBoxBottom and fMaxHeightFromObstacleBoxToToNavmesh.
  void CollectTrianglesUnderObstacle(const QXNavmeshObstacle& box, const NiPoint3& offset,
                                     QXTArray<uint16_t>& out) const;
  void CollectTrianglesUnderObstacle(const QXNavmeshObstacle& box, const NiPoint3& offset,
                                     QXTArray<uint16_t, QXScrapArrayAllocator>& out) const;
  // Marks the triangles under the thin middle slab of the door's box (flag
  // 0x1000) and lists each {door, triangle} once. True; reported and nothing
  // changed without a box.
  bool AddClosedDoor(const QXTSmartPointer<QXPathingDoor>& door, const QXNavmeshObstacle* box);
  // Drops the door's entries and clears 0x1000 where no other door stays. True.
  bool RemoveClosedDoor(const QXPathingDoor& door);
  uint32_t GetClosedDoorCount() const { return m_closedDoors.GetSize(); }
  // Obstacles, in the order applied: cut by the obstacle cutter.
  bool ApplyObstacle(QXNavmeshObstacle& box, QXNavmeshObstacleScratch& scratch);
  uint32_t AddObstacle(const QXTSmartPointer<QXNavmeshObstacleCutRecord>& record);
  int32_t FindObstacle(const QXNavmeshObstacle& box) const;
  uint32_t GetObstacleCount() const { return m_obstacles.GetSize(); }
  QXNavmeshObstacleCutRecord* GetObstacle(uint32_t index) const {
    const QXTSmartPointer<QXNavmeshObstacleCutRecord>* record = CheckedAt(m_obstacles, index);
    return record != nullptr ? record->Get() : nullptr;
  }
  // The largest depth (flag bits 13 to 15) over the record's triangles; 0 without any.
  uint32_t GetObstacleDepth(const QXNavmeshObstacleCutRecord& record) const;
  bool RemoveObstacle(const QXNavmeshObstacle& box, QXNavmeshObstacleScratch& scratch);
  // The newest goes at once (with the withdrawn ones right below it); an
  // older one that later obstacles cut into takes them with it and has them
  // cut in again; any other older one is withdrawn and leaves when those
  // above it have gone. True.
  bool RemoveObstacleAt(uint32_t index, QXNavmeshObstacleScratch& scratch);
  // Whether an applied later cut went into the earlier one's triangles or
  // its neighbours, so that the earlier cannot come out under it.
  bool DependsOn(const QXNavmeshObstacleCutRecord& later, const QXNavmeshObstacleCutRecord& earlier) const;
  void RemoveAllObstacles();
  // Gives the navmesh its own copies of its cut records, the cut-triangle
  // entries and the records' saved entries following them: a working copy
  // then changes nothing that the navmesh it was copied from holds.
  void DetachCutRecords();
  // The vertices that obstacle cuts added.
  const QXTArray<uint16_t>& GetObstacleVertices() const { return m_obstacleVertices; }
  // Copies the cut-triangle entry of a triangle into out; false when none.
  bool FindCutTriangleEntry(uint16_t triangle, QXTSmartPointer<QXNavmeshObstacleCutRecord>& out) const;

  // Whether point lies over the triangle (edges included) with the filter
  // accepting it; difference = the surface height minus the point's height.
  bool IsPointOverTriangle(uint32_t triangle, const NiPoint3& point, const FindTriangleForLocationFilter& filter,
                           float& difference) const;

  // Queries (their own file). Read only; the default filter is the pathing
  // singleton's. Triangle searches answer 0xFFFF, edge searches -1 or false
  // for nothing found.
  bool IsPointOverTriangleDefault(uint32_t triangle, const NiPoint3& point, float& difference) const;
  // The plane's height at point's x and y; false for a triangle without XY area.
  bool GetHeightOnTriangle(uint32_t triangle, const NiPoint3& point, float& height) const;
  // The enabled triangle of point's grid cell nearest in height that the
  // filter accepts; stops at the first within 40 units.
  uint16_t FindTriangle(const NiPoint3& point, const FindTriangleForLocationFilter& filter, float& difference) const;
  uint16_t FindTriangle(const NiPoint3& point, const FindTriangleForLocationFilter& filter) const;
  uint16_t FindTriangleDefault(const NiPoint3& point) const;
  // Appends to out, in the grid cell's order, every triangle under point's
  // x and y at any height whose flag 0x20 is clear; whether there is one.
  bool FindTrianglesAtLocation(const NiPoint3& point, QXTArray<uint16_t>& out) const;
  bool HasTriangleAt(const NiPoint3& point) const;
  // As FindTriangle, falling back to the nearest centroid (inside false).
  bool FindClosestTriangle(const NiPoint3& point, const FindTriangleForLocationFilter& filter, uint16_t& triangle,
                           bool& inside) const;
  // The surface under point within the limits, from the first triangle of
  // its grid cell (disabled ones included) that has it.
  bool FindSurfaceHeight(const NiPoint3& point, float heightLimit, float depthLimit, float& height) const;
  void GetTriangleCircumcenterXY(uint32_t triangle, NiPoint3& out) const;
  // The open boundary edge nearest to point (portal edges are not open).
  bool FindNearestOpenEdge(const NiPoint3& point, float radius, uint16_t& triangle, int32_t& edge,
                           bool sideFlag) const;

  // The triangle across an edge, in this navmesh or through a portal.
  bool GetMatchingTri(uint32_t triangle, uint32_t edge, QXNavmesh*& navmesh, uint16_t& other) const;
  // The same, and the edge of that triangle that faces this one.
  bool GetMatchingEdge(uint32_t triangle, uint32_t edge, QXNavmesh*& navmesh, uint16_t& other,
                       int32_t& otherEdge) const;
  // By handle: false (reported) for a handle without a navmesh.
  static bool GetMatchingEdge(const QXFastNavmeshEdgeHandle& edge, QXFastNavmeshEdgeHandle& out);
  // Holding a reference to the matching navmesh.
  bool GetMatchingEdge(uint32_t triangle, uint32_t edge, QXTSmartPointer<QXNavmesh>& navmesh, uint16_t& other,
                       int32_t& otherEdge) const;
  // Through infos: the result names the matching navmesh's info.
  static bool GetMatchingEdge(const QXFastNavmeshInfoEdgeHandle& edge, QXFastNavmeshInfoEdgeHandle& out);

  // The edge (0 to 2, not skipped) through which segment start end leaves
  // the triangle, or -1; exit is on the segment.
  int32_t FindExitEdge(uint32_t triangle, int32_t skipped, const NiPoint3& start, const NiPoint3& end,
                       NiPoint3& exit, bool& startOnEdge, bool& endOnEdge) const;
  // One step of a walk: leaves location's triangle toward goal, nudging
  // start toward the centroid when it lies on the exit edge.
  bool FindExitEdgeStep(QXFastNavmeshEdgeLocation& location, NiPoint3& start, const NiPoint3& goal,
                        bool& endOnEdge) const;
  // The first edge (not entry) that the XY segment crosses outward, or -1.
  int32_t FindExitEdgeXY(uint32_t triangle, int32_t entry, const NiPoint2& start, const NiPoint2& goal,
                         NiPoint2& crossing) const;
  void IntersectTriangleEdges(QXNavmeshEdgeIntersection& out, uint32_t triangle, int32_t skipped,
                              const NiPoint3& start, const NiPoint3& end) const;

  // Makes the edge and the one facing it (here or across a portal) boundary edges.
  void DisconnectEdge(uint16_t triangle, uint32_t edge);

  // Editing (UI thread). The adders answer the new index, 0xFFFF when the
  // array is full (0xFFFF elements) or cannot grow.
  uint16_t AddVertex(const NiPoint3& point);
  uint16_t AddTriangle(const QXNavmeshTriangle& triangle);
  uint16_t AddEdgeExtraInfo(const QXNavmeshEdgeExtraInfo& record);
  uint16_t AddDoor(const QXNavmeshDoorPortal& entry);
  // Moves the last vertex into the hole and re-points the triangles that used it.
  void RemoveVertex(uint16_t index);
  // Moves the last record into the hole; edges that used the removed record
  // become boundary edges, those of the moved one follow it.
  void RemoveEdgeExtraInfo(uint16_t index);
  // The edge's record, made when missing; navmesh and triangle are reset to none.
  QXNavmeshEdgeExtraInfo* GetOrCreateEdgeExtraInfo(uint16_t triangle, uint32_t edge);
  void SetEdgeInfo(uint16_t triangle, uint32_t edge, uint32_t value, bool left, bool right);
  // Reverses the winding; edges 0 and 1 swap their data, edge 2 keeps its own.
  void FlipTriangle(uint16_t triangle);
  // Brings a cover edge to a position with an info field: -1 or +1 for the direction turned.
  int32_t RotateTriangle(uint16_t triangle);
  // Rebuilds the cover list: enabled triangles with cover of 2 or more, or a side bit.
  void BuildFlaggedTriangleList();
  void CollectTriangleVertices(const QXTArray<uint16_t>& triangles, QXTArray<uint16_t>& out) const;
  void CollectTriangleExtraInfos(const QXTArray<uint16_t>& triangles, QXTArray<uint16_t>& out) const;
  void VisitNumericIDs(QXPathingNumericIDVisitor& visitor);
  // Frees the geometry, grid, cover list, obstacles and doors; the closed
  // doors, the cut-triangle map, the cell and the info pointer stay.
  void Clear();

  // The stored layout: version 12, the cell as a factory object, vertices,
  // triangles, extra infos, doors, cover and the grid (its own file).
  bool Save(QXPathingStreamWrite& stream) const;
  // False, with a PATHFINDING warning naming the navmesh, field and count,
  // when a count is more than the bytes left can hold (nothing is allocated
  // for it), and false when a factory key is unknown; the rest is not read.
  bool Load(QXPathingStreamRead& stream);

  // The grid (its own file).
  void BuildGrid();
  void AddTrianglesToGrid(uint32_t first, uint32_t last);
  void RemoveTrianglesFromGrid(uint32_t first, uint32_t last);
  // Every triangle of the cells from a's to b's, each once, in no set order.
  void CollectGridTriangles(const NiPoint3& a, const NiPoint3& b, QXTArray<uint16_t>& out) const;

 protected:
  QXTArray<NiPoint3> m_vertices;
  QXTArray<QXNavmeshTriangle> m_triangles;
  QXTArray<QXNavmeshEdgeExtraInfo> m_edgeExtraInfos;
  QXTArray<QXNavmeshDoorPortal> m_doors;
  // Run-time only: one entry per triangle a closed door covers.
  QXTArray<QXNavmeshDoorPortal> m_closedDoors;
  QXTArray<uint16_t> m_coverTriangles;
  QXNavmeshGrid m_grid;
  QXTArray<QXTSmartPointer<QXNavmeshObstacleCutRecord>> m_obstacles;
  CutTriangleMap* m_cutTriangles = nullptr;
  QXTArray<uint16_t> m_obstacleVertices;
  QXTSmartPointer<QXPathingCell> m_pathingCell;
  QXNavmeshInfo* m_navmeshInfo = nullptr;

 protected:
  // The array check of the engine's arrays, answering null instead of the
  // address past the end.
  template <class T>
  static T* CheckedAt(const QXTArray<T>& array, uint32_t index) {
    if (index >= array.GetSize()) {
      ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Invalid index passed to GetAt()");
      return nullptr;
    }
    return array.GetData() + index;
  }

 private:
  // The cutter edits the arrays and the obstacle members directly.
  friend class QXNavmeshObstacleCutter;
  // The grid rectangle of a triangle's footprint; false for a missing triangle.
  bool GetTriangleCellRange(uint32_t triangle, int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) const;
  template <class List>
  void CollectUnderObstacle(const QXNavmeshObstacle& box, const NiPoint3& offset, List& out) const;
  bool IsTriangleInCell(uint32_t triangle, int32_t ix, int32_t iy, const NiPoint3 vertices[3],
                        const int32_t cellX[3], const int32_t cellY[3]) const;
};
