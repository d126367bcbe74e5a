#pragma once
// NavMeshGenerator: one navmesh generation run over one cell: the cell and
// its bounds, the raw arrays through which geometry enters and leaves the
// working mesh (NavGenMesh), the arrays that keep intermediate meshes, the
// cutting triangles and the collapse scratch. A caller builds one on its
// stack per cell; construction resets the working mesh's counters and weld
// grid, destruction frees what the working mesh still holds, so generators
// run one after another. Generation thread only.

#include <cstdint>
#include <map>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"

class NavGenTriangle;
class NavGenTriangleGrid;
class NavGenVertex;
class QRNObjectCELL;
template <class T>
class QXSimpleList;

// A triangle of the raw arrays: indices into a raw vertex array, a flag word
// in the navmesh triangle's layout and the keep mark.
struct NavGenRawTriangle {
  static constexpr uint32_t kPreferred = 0x40;
  static constexpr uint32_t kKeepAsIs = 0x80;
  uint32_t indices[3] = {0, 0, 0};
  uint32_t flags = 0;
  uint8_t keep = 0;
};

// A vertex's collapse cost before one collapse.
struct NavGenCollapseRecord {
  float cost = 0.0f;
  NavGenVertex* vertex = nullptr;
};

// A triangle whose longest edge is over the split length.
struct NavGenLongEdge {
  NavGenTriangle* triangle = nullptr;
  float length = 0.0f;
  uint32_t triangleId = 0;
  uint32_t edgeCode = 0;
};

class NavMeshGenerator {
 public:
  static constexpr uint32_t kRawVertexReserve = 131070;
  static constexpr uint32_t kRawTriangleReserve = 131070;
  static constexpr uint32_t kCutterReserve = 1024;
  static constexpr float kCellSpan = 1.0f;
  static constexpr int32_t kCellUnits = 4096;
  // Room above and below the landscape's height range of an exterior cell.
  static constexpr float kHeightMargin = 40000.0f;

  QRNObjectCELL* Cell = nullptr;
  NiPoint3 BoundsMin;
  NiPoint3 BoundsMax;
  float LandMinHeight = 0.0f;
  float LandMaxHeight = 0.0f;
  bool IsInterior = false;
  QXTArray<NiPoint3> RawVertices;
  QXTArray<uint32_t> WideWeldVertexIndices;
  QXTArray<uint32_t> NoWeldVertexIndices;
  QXTArray<NavGenRawTriangle> RawTriangles;
  QXTArray<NavGenTriangle*> CuttingTriangles;
  QXTArray<NiPoint3> CollisionVertices;
  QXTArray<NavGenRawTriangle> CollisionTriangles;
  QXTArray<NiPoint3> LandVertices;
  QXTArray<NavGenRawTriangle> LandTriangles;
  QXTArray<NiPoint3> HeldVertices;
  QXTArray<NavGenRawTriangle> HeldTriangles;
  std::multimap<float, NavGenVertex*> CollapseMap;
  QXTArray<NavGenCollapseRecord> CollapseRecords;
  QXTArray<NavGenVertex*> CollapsedVertices;

  // For one cell (not owned). An exterior cell without landscape gets an empty one.
  explicit NavMeshGenerator(QRNObjectCELL* cell);
  // Frees every working triangle and vertex still listed, then the arrays.
  ~NavMeshGenerator();
  NavMeshGenerator(const NavMeshGenerator&) = delete;
  NavMeshGenerator& operator=(const NavMeshGenerator&) = delete;

  // Geometric tests of the passes.
  // Whether the segment from point to point + (0, 0, reach) meets the triangle (edges included).
  static bool VerticalSegmentHitsTriangle(const NiPoint3& point, const NavGenTriangle& triangle, float reach);
  // Whether a triangle of the point's grid bucket other than exclude is hit within reach.
  static bool AnyTriangleAbove(const NavGenTriangle* exclude, const NiPoint3& point, float reach,
                               const NavGenTriangleGrid& grid);
  // Whether three inset corner samples and the centroid all have a triangle within reach.
  static bool IsCovered(const NavGenTriangle& triangle, float reach, float inset, const NavGenTriangleGrid& grid);
  // The edge code where point + step leaves the triangle in x/y (past the entry edge's crossing), or 0.
  static uint32_t FindExitEdge(const NavGenTriangle& triangle, uint32_t entryEdge, const NiPoint3& point,
                               const NiPoint3& step);
  // Appends a record per triangle with an edge over threshold; the number added.
  static uint32_t CollectLongEdges(const QXSimpleList<NavGenTriangle*>& triangles, QXTArray<NavGenLongEdge>& out,
                                   float threshold);
  // Follows nearly collinear neighbours (within maxDistance of start-end) from current towards end.
  static bool TraceVertexChain(float maxDistance, NavGenVertex* start, NavGenVertex* end, NavGenVertex* current,
                               QXTArray<NavGenVertex*>& visited);
  // Splits along a cut whose ends are vertices on the triangle's edges: the
  // new triangles (split children) are appended to out, boundary links move
  // onto the cut vertices and the triangle is unlinked and freed.
  // Cut ends on two different edges (edge1, edge2): the corner between them is cut off.
  static bool SplitAtCornerCut(NavGenTriangle* triangle, uint32_t edge1, uint32_t edge2, NavGenVertex* point1,
                               NavGenVertex* point2, QXTArray<NavGenTriangle*>& out);
  // Both cut ends on the edge edgeCode.
  static bool SplitAtTwoEdgePoints(NavGenTriangle* triangle, uint32_t edgeCode, NavGenVertex* point1,
                                   NavGenVertex* point2, QXTArray<NavGenTriangle*>& out);
  // The first neighbour across the edge holding vertex1 or vertex2 takes the id; true when none did.
  static bool AddIdAcrossEdge(const NavGenTriangle& triangle, uint32_t id, uint32_t edgeCode,
                              const NavGenVertex* vertex1, const NavGenVertex* vertex2);

  // Swaps the diagonal shared by triangle and partner (edgeCode in triangle's
  // numbering): two new triangles replace them, outer edge info moves along.
  // With refresh the partners of the new and the affected triangles are found again.
  static void FlipTrianglePair(NavGenTriangle* triangle, NavGenTriangle* partner, uint32_t edgeCode, bool refresh);
  // Swaps the best diagonal while one improves the mesh; the number of swaps.
  static uint32_t FlipEdges(float maximumAngle);

  // Cleanup passes. Border codes (margin 2 units): 1 max y, 2 min y, 4 min x,
  // 8 max x, corners 5, 6, 9, 10; true when the code is not 0.
  bool ClassifyBorderVertex(const NavGenVertex& vertex, uint32_t& code) const;
  // Whether two corners share a cell side.
  bool TriangleOnCellBorder(const NavGenTriangle& triangle) const;
  bool TriangleNearCellBorder(const NavGenTriangle& triangle) const;
  // Repeatedly removes small triangles with two open edges that are not on a cell side.
  void RemoveSmallOutsideTriangles(float maxArea);
  // Removes unlocked triangles steeper than the angle or with a flag of flagMask,
  // then the orphan vertices; the number of triangles and vertices removed.
  uint32_t RemoveUnwalkableTriangles(float maxAngleDegrees, uint16_t flagMask);
  // Marks the triangles within angleDegrees of vertical as steep.
  static void MarkSteepTriangles(const QXTArray<NavGenTriangle*>& triangles, float angleDegrees);
  // Marks triangles with a corner on its opposite edge; the number marked.
  static uint32_t MarkSlivers(float maxRatio);
  // Removes triangles reaching outside minXY .. maxXY (x, y) and, with testLand,
  // those whose three inner samples all lie under the cell's landscape.
  uint32_t RemoveOutsideTriangles(const NiPoint3& minXY, const NiPoint3& maxXY, bool testLand);
  // Frees the vertices without neighbours; the number freed.
  static uint32_t RemoveOrphanVertices();
  // Frees the array's triangles and buffer, then the orphan vertices (their number).
  static uint32_t DeleteTriangles(QXTArray<NavGenTriangle*>& triangles);
  void FreeRawArrays();

  // The eight cutter triangles of the exterior cell box's four sides.
  void AddCellWallTriangles(QXTArray<NavGenTriangle*>& out) const;
};
