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
#include "QXSystem/QXTSmartPointer.h"

#include "Mondrel/Pathfinding/NavGenTriangle.h"

class NavGenTriangleGrid;
class NavMesh;
class phxWorld;
class NavGenVertex;
class QRNObjectCELL;
class VLTPrimitive;
class VLTRenderWindowSelection;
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

// An edge of a walkable triangle that no other walkable triangle shares,
// its ends in the triangle's winding.
struct NavGenOutsideEdge {
  NavGenTriangle* triangle = nullptr;
  uint32_t edgeCode = 0;
  NavGenVertex* start = nullptr;
  NavGenVertex* end = nullptr;
};

// A group of triangles to cut loose and the edges (vertex pairs) that join it to the rest.
struct NavGenDetachSet {
  QXTArray<NavGenTriangle*> triangles;
  QXTArray<NavGenVertexPair> pairs;
};

// A connected piece of the mesh: its triangles, the edges along which it is
// still joined to others, and its area.
struct NavGenIsland : NavGenDetachSet {
  float Area = 0.0f;
};

// A triangle whose longest edge is over the split length.
struct NavGenLongEdge {
  NavGenTriangle* triangle = nullptr;
  float length = 0.0f;
  uint32_t triangleId = 0;
  uint32_t edgeCode = 0;
};

// One stitch of the stair pass: merge vertex into other (kind 0), put
// vertex onto the edge edgeCode of triangle (kind 1), or nothing (kind 2).
struct NavGenStairConnection {
  static constexpr uint32_t kMerge = 0;
  static constexpr uint32_t kOntoEdge = 1;
  static constexpr uint32_t kDone = 2;
  uint32_t kind = kDone;
  NavGenVertex* vertex = nullptr;
  NavGenVertex* other = nullptr;
  NavGenTriangle* triangle = nullptr;
  uint32_t edgeCode = 0;
};

// A Recast polygon mesh as read: per vertex three u16 cells (x, y up, z),
// per polygon 2 x nvp u16 (vertex indices, kNoIndex past its size, then
// neighbour data), the minimum corner, the cell size and height.
struct NavGenRecastPolyMesh {
  static constexpr uint16_t kNoIndex = 0xFFFF;
  const uint16_t* verts = nullptr;
  const uint16_t* polys = nullptr;
  int32_t nverts = 0;
  int32_t npolys = 0;
  int32_t nvp = 0;
  float bmin[3] = {0.0f, 0.0f, 0.0f};
  float cs = 0.0f;
  float ch = 0.0f;
};
// The per-triangle step that takes a Recast triangle's three points.
using NavGenRecastStep = void (*)(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, void* context);
// Hands every polygon of the mesh to step as a fan (P0, Pk-1, Pk).
void RecastPolyMeshToTriangles(const NavGenRecastPolyMesh& polyMesh, NavGenRecastStep step, void* context);

// Whether every navmesh of the cell could be checked out for the current
// user (a box names a holder otherwise): generation may go on.
bool PrepareCellForGeneration(QRNObjectCELL* cell);

// True while a navmesh generator exists (generation is working).
bool IsNavMeshGenerationRunning();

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
  // What the last generation imported, and the pass that removed its last
  // triangles (null while any is left): an empty result names them.
  uint32_t ImportedTriangles = 0;
  const char* EmptiedBy = nullptr;

  // Set while a run over many cells goes on: commits then neither redraw nor finish.
  static inline bool AutoGenerationActive = false;
  // Above this many imported raw triangles the user is asked first.
  static constexpr uint32_t kLargeImportTriangles = 20000;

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

  // Local edits. Pieces come from FindOrCreateTriangle as split children of
  // the triangle; a removed triangle is unlinked and freed; results are appended.
  // Splits at v on the edge opposite corner: (K, N, v) and (P, K, v) with K
  // the corner and N, P the next and previous ones. With check, a v outside
  // the corner's wedge adds (v, P, N) only and keeps the triangle (false).
  // v being a corner removes the triangle.
  static bool SplitAtEdgeVertex(NavGenTriangle* triangle, uint32_t cornerCode, uint32_t edgeCode, NavGenVertex* vertex,
                                QXTArray<NavGenTriangle*>& out, bool check);
  // Four pieces around w on the edge and v inside.
  static bool SplitAtEdgeAndInteriorVertex(NavGenTriangle* triangle, uint32_t edgeCode, NavGenVertex* onEdge,
                                           NavGenVertex* inside, QXTArray<NavGenTriangle*>& out);
  // A split at one of the triangle's own corners: reported, the triangle kept in out; always false.
  static bool RejectOwnVertexSplit(NavGenTriangle* triangle, uint32_t cornerCode, NavGenVertex* vertex,
                                   QXTArray<NavGenTriangle*>& out);
  // Five pieces along the cut between two inside points (their edge distances as ClassifyPoint gives them).
  static bool SplitAtTwoInteriorVertices(NavGenTriangle* triangle, const float first[3], const float second[3],
                                         NavGenVertex* vertex1, NavGenVertex* vertex2, QXTArray<NavGenTriangle*>& out);
  // Gives the set's triangles their own copies of the listed edges' vertices;
  // a single triangle is rebuilt on three new vertices and returned (else null).
  static NavGenTriangle* DetachTriangles(const NavGenDetachSet& set);
  // Depth-first flood marking NGT_VISITED; a triangle whose neighbour
  // collection fails is left unmarked and out of the result.
  static void CollectConnectedTriangles(NavGenTriangle* start, QXTArray<NavGenTriangle*>& out, bool all,
                                        QXTArray<NavGenVertexPair>* pairs);
  // The triangles on edge p-q with the edge's code in each; the number found.
  static uint32_t GetTrianglesOnEdge(NavGenVertex* p, NavGenVertex* q, QXTArray<NavGenTriangle*>& triangles,
                                     QXTArray<uint32_t>& edgeCodes);
  static void CollectOutsideEdges(QXTArray<NavGenOutsideEdge>& out);
  // Walks across shared edges along point .. point + direction (x/y); true
  // when the segment's end lies in the final triangle.
  static bool WalkAlongDirection(NavGenTriangle* start, const NiPoint3& point, const NiPoint3& direction,
                                 NavGenTriangle*& final, uint32_t& entryEdge);
  static bool WalkReachesTriangle(NavGenTriangle* start, const NiPoint3& point, const NavGenTriangle* target,
                                  const NiPoint3& end);

  // Collapses. The vertex to collapse next (costs up to limit, LongestEdge
  // for steep ones; a negative cost is taken at once), or null.
  static NavGenVertex* FindCheapestCollapse(float limit);
  // Collapses vertex onto target and frees it (an isolated vertex is only
  // freed); 1 when something was done.
  static uint32_t CollapseVertex(NavGenVertex* vertex, NavGenVertex* target);
  // The simplification's collapse: records the neighbours' costs in
  // CollapseRecords and keeps the emptied vertex, marked done.
  void CollapseVertexOnto(NavGenVertex* vertex, NavGenVertex* target);
  // Collapses unlocked vertices onto a neighbour nearer than maxDistance; the number of collapses.
  static uint32_t WeldCloseVertices(float maxDistance);

  // Repairs. Splits open edges at vertices of other triangles lying on them
  // (within tolerance, on the inner side); the number of splits.
  static uint32_t FixTJunctions(float tolerance);
  // Splits the edges that nearly collinear vertex chains run along at the chains' vertices.
  static void SplitCollinearChains(float tolerance);
  // Appends the chains from b to its neighbour c; always false.
  static bool CollectCollinearChain(float tolerance, NavGenVertex* b, NavGenVertex* c,
                                    QXTArray<QXTArray<NavGenVertex*>>& chains);
  // Removes a degenerate or sliver triangle, splitting or merging its
  // neighbours across its longest edge; true when the mesh changed.
  static bool RemoveSliver(NavGenTriangle* triangle);
  // RemoveSliver on every marked degenerate or sliver triangle; the number handled.
  static uint32_t RemoveSlivers();
  static uint32_t FixDegenerates(float tolerance);
  // Halves the longest edges (longest first) until none is above maximumLength.
  static void SplitLongEdges(float maximumLength);

  // Intersection cutting. Change bits of the cuts: the cut triangle was
  // replaced, and neighbours across its edges were split or removed.
  static constexpr uint32_t kCutReplaced = 0x1;
  static constexpr uint32_t kCutNeighbours = 0x2;
  // Cuts the mesh along every crossing with the cutters (each mesh triangle
  // once per cutter); new triangles go to out when given; with
  // deleteCutters the cutters are deleted afterwards.
  void IntersectTriangles(QXTArray<NavGenTriangle*>& cutters, bool deleteCutters, QXTArray<NavGenTriangle*>* out);
  // For a cutter sharing one corner with the triangle: the crossing p-q is
  // cut unless it starts at the corner (p within the weld distance, q not)
  // or is no longer than the snap distance.
  static bool KeepsSharedCornerCut(const NiPoint3& corner, const NiPoint3& p, const NiPoint3& q);
  // Cuts the triangle along p-q (its crossing with cutter); true when it was replaced.
  bool CutTriangleBySegment(NavGenTriangle* triangle, const NiPoint3& p, const NiPoint3& q,
                            const NavGenTriangle* cutter, QXTArray<NavGenTriangle*>& newTriangles);
  // The cut's ends are the vertices vertex1 and vertex2 of kinds 0 inside, 1 edge, 2 corner with their codes.
  uint32_t CutAlongSegment(NavGenTriangle* triangle, const NavGenTriangle* cutter, const float first[3],
                           const float second[3], NavGenVertex* vertex1, NavGenVertex* vertex2, int kind1,
                           uint32_t code1, int kind2, uint32_t code2, QXTArray<NavGenTriangle*>& out);
  // Both ends of the cut fell on one vertex.
  uint32_t CutAtPoint(NavGenTriangle* triangle, const NavGenTriangle* cutter, const NiPoint3& p, const NiPoint3& q,
                      NavGenVertex* vertex, QXTArray<NavGenTriangle*>& out);
  // Splits the neighbours across edgeCode at vertex1 (and vertex2, both on that edge).
  uint32_t SplitNeighboursAtCorner(NavGenTriangle* triangle, uint32_t edgeCode, NavGenVertex* vertex1,
                                   NavGenVertex* vertex2);
  // Splits the neighbours across edgeCode at vertex; the piece holding other remembers the cutter.
  uint32_t SplitNeighboursAtEdgeVertex(NavGenTriangle* triangle, const NavGenTriangle* cutter,
                                              uint32_t edgeCode, NavGenVertex* vertex, NavGenVertex* other);
  // Two loose cutters per boundary edge, hanging depth below it; the number made.
  static uint32_t CreateOverlapSkirts(float depth, QXTArray<NavGenTriangle*>& out);
  // Removes the unlocked triangles that the array's triangles (or the
  // mesh's) cover within reach; the number removed.
  static uint32_t RemoveCoveredTriangles(float reach, float inset, const QXTArray<NavGenTriangle*>* cutters);
  // Whether the point lies inside the closed surface of the triangles, judged along axis (0 x, 1 y, 2 z).
  static bool IsPointEnclosedAlongAxis(const NiPoint3& point, int axis, const QXTArray<NavGenTriangle*>& triangles);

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

  // Intake. Appends a shown, live navmesh's vertices, weld lists and
  // triangles (two equal corners left out) to the raw arrays.
  void AppendNavMeshToRaw(const QXTSmartPointer<NavMesh>& navMesh);
  // The working mesh anew from the raw arrays, welded on the grid (ten
  // times wider with wide welds); the raw arrays are emptied.
  void BuildWorkingMesh();
  // The collision of the cell's collected references (only those in
  // accepted, when given) into the raw arrays; noSort keeps each
  // reference's records in walk order.
  void ImportReferenceGeometry(QRNObjectCELL* cell, const QXTArray<uint32_t>* accepted, uint32_t noSort);
  // The raw arrays anew from the render window's selected references: the
  // primitives' geometry, the others' collision.
  void ImportSelectedReferences();
  // The arranged primitives cut the mesh: what lies under them goes.
  void ImportCollectedReferences(const QXTArray<VLTPrimitive*>& primitives);
  // The selected references cut holes into the mesh.
  void ImportSelection();
  // Loose cutters from raw arrays, welded among themselves on the grid's box.
  static void AddCuttingTriangles(QXTArray<NavGenTriangle*>& out, const QXTArray<NiPoint3>& vertices,
                                  const QXTArray<NavGenRawTriangle>& triangles);

  // Drivers. Generation with the settings of the generation dialog:
  // collision-based for interiors, height map or collision cut against the
  // terrain for exteriors.
  void Generate();
  // The ground mesh over the cell (importReferences: primitives cut it);
  // layerMask 0 means the default ground layers.
  void GenerateHeightMap(bool importReferences, uint32_t layerMask);
  void GenerateExterior();
  // Object-based generation over every reference of the cell: an exterior's
  // height map first, the insertion pass for references with object
  // navmeshes (its series made final), then the cell's and the objects'
  // navmeshes welded, primitives and collision cut in, committed as one.
  void GenerateCell();
  // The same over the selected references reaching over the cell, merged
  // into the cell's navmeshes; the selection ends as it was.
  void GenerateSelected(VLTRenderWindowSelection& selection);
  // The standard pass sequence on the working mesh; objectsOnly keeps the
  // locked triangles only, keepCollision ends with the processed mesh in
  // the collision arrays. Commits unless either is set. Always true.
  bool RunPasses(bool objectsOnly, bool keepCollision);
  // The working mesh becomes one new navmesh of the cell (replace: the
  // cell's navmeshes go first); a mesh too large for one navmesh is
  // refused with a warning and the cell's navmeshes stay.
  void CommitNavMesh(QRNObjectCELL* cell, bool redraw, bool replace);
  // The cell's (or, referencesSelected, the selected references') collected
  // geometry through Recast, committed as a navmesh of the cell: replacing
  // its navmeshes, or beside them for a selection. Warns and keeps the cell
  // as it was when there is no geometry, Recast fails or gives no triangle.
  void GenerateRecast(bool referencesSelected);
  // Recast over the working mesh, whose triangles it replaces with Recast's
  // polygons as fans; false when the build failed (the mesh is kept then).
  bool RunRecast();

  // The most vertices one navmesh can name.
  static constexpr uint32_t kMaxNavMeshVertices = 65535;
  // Writes the working mesh (islands separated first when asked) into the
  // navmesh: vertices in list order, triangles over three distinct vertices
  // with their preferred mark and edge info when marked or locked. Above
  // kMaxNavMeshVertices vertices nothing is written and the result is false.
  static bool CopyToNavMesh(const QXTSmartPointer<NavMesh>& navMesh, bool separateIslands);

  // Raw arrays. Appends the working mesh (vertex ids become their index in
  // this batch); triangles with two equal corners are left out. False when
  // an array could not grow.
  bool ExportArrays(QXTArray<NiPoint3>& vertices, QXTArray<NavGenRawTriangle>& triangles);
  // Working vertices (snapped within the weld distance) and triangles from raw arrays.
  static void ImportArrays(const QXTArray<NiPoint3>& vertices, const QXTArray<NavGenRawTriangle>& triangles);
  // The first index from start of a triangle with the same corners in the same slots, or -1.
  static int32_t FindSameTriangle(const QXTArray<NavGenTriangle*>& triangles, const NavGenTriangle* triangle,
                                  uint32_t start);
  // Halving search by cost: the index of an equal cost (found set) or where it would go.
  static uint32_t FindSortedPosition(const QXTArray<NavGenCollapseRecord>& records, float key, bool& found);

  // Simplification. Flags: 0x01 fixed values (0x10 finer ones), 0x02 final
  // collapse pass, 0x04 short-edge welds, 0x08 flips, 0x20 slope mode off.
  // At most six rounds; the last round's number of changes.
  uint32_t Simplify(uint32_t flags);
  // Greedy collapses, cheapest first, over the ordered cost map; the number made.
  uint32_t CollapseVertices(float maxCost, float ratio, bool finalPass);
  static uint32_t CollectIslands(QXTArray<NavGenIsland>& records);
  // Detaches the smallest joined island until none is joined; the island count.
  static uint32_t SeparateIslands(QXTArray<NavGenIsland>& records);
  // Removes the islands below the area (locked and edge-info triangles stay).
  static void RemoveIslands(float areaThreshold);
  static uint32_t RepairTJunctions(float tolerance);
  // Removes triangles whose open edge's inward probe leaves the mesh; the number removed.
  uint32_t RemoveThinTriangles(float probeLength);
  uint32_t CutLongEdges();
  // Removes the triangles the grid's cutters cover at four samples or
  // enclose along both plan axes; the number removed.
  static uint32_t RemoveContainedTriangles(const NavGenTriangleGrid& grid);
  // Cuts the mesh by the raw triangles and removes what lies under them.
  void CutByRawTriangles();
  // Exterior seams: wide-weld vertices are split into the edges they nearly touch.
  void StitchWideWeldVertices();

  // Stairs. Stitches open edges that face each other across a vertical gap
  // of at most stepHeight (and at least as steep as 45 degrees).
  static void ConnectStairs(float stepHeight, float maxXYThreshold, void* unused);
  // Appends the connections of one pair of open edges; false when the pair is rejected.
  static bool TestStairEdgePair(const NavGenOutsideEdge& first, const NavGenOutsideEdge& second, float stepHeight,
                                QXTArray<NavGenStairConnection>& out);

  // Ground. The height of the first walkable hit of a vertical ray from top
  // to bottom (length apart), or the land's when higher; -FLT_MAX, after a
  // message box, when there is neither. Only import option 3 counts as
  // ground unless acceptAllImportOptions; layerMask 0 means layers 1, 3, 13, 17.
  float TestGroundHeight(phxWorld* world, const NiPoint3& top, const NiPoint3& bottom, float length,
                         bool acceptAllImportOptions, uint32_t layerMask);
  // Raw vertices at the ground height over a grid of the rectangle and two
  // raw triangles a square; the number of triangles added.
  uint32_t CreateGroundMesh(const NiPoint3& minimum, const NiPoint3& maximum, float spacing,
                            bool acceptAllImportOptions, uint32_t layerMask);
  // Cuts the mesh along the exterior cell's four sides (and the kept
  // triangles, when included) and removes what lies outside.
  void ClipToCellBounds(bool includeKeepTriangles);

  // The eight cutter triangles of the exterior cell box's four sides.
  void AddCellWallTriangles(QXTArray<NavGenTriangle*>& out) const;

 private:
  // Pieces of the pass sequence the drivers share: the overlap removal, the
  // stair connection, and the thin-area and island removal by their switches.
  void RemoveOverlaps();
  void ConnectStairSteps();
  void RemoveThinAreasAndIslands();
  // The triangle a cut is splitting: neighbour splits leave it to the cut.
  const NavGenTriangle* m_cutTriangle = nullptr;
};
