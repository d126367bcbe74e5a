#pragma once
// NavGenTriangleGrid: a square grid over the horizontal plane that buckets a
// set of working-mesh triangles (cutters, skirts, the mesh itself), so a
// pass compares a triangle only with those near it. Optional row and column
// bands serve the contained-triangle search. The grid points at triangles
// it does not own. Generation thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "QXCore/QXSimpleList.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXTSmartPointer.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshValidation.h"

class NavGenTriangle;
class NavGenVertex;
class NavMesh;
class NiAVObject;
class NiTriShapeData;
class QRNObjectCELL;
class QRNObjectREFR;
class VLTPrimitive;
class phxCollisionObject;
class phxShape;
struct NavGenRawTriangle;
struct hkGeometry;

// Appends the geometry's vertices under the transform and its triangles
// (two equal indices, or one past the vertices, left out); the number added.
uint32_t AddGeometryTriangles(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles,
                              const NiTriShapeData& geometry, const NiTransform& transform);

// Whether generation leaves the reference out: markers, the built-in marker
// statics, actors, doors without teleport data and import option 2 (filter).
bool IsExcludedFromNavMeshGeneration(const QRNObjectREFR* reference);

// The references of a cell that generation looks at: the cell's own (last
// first) and, for an exterior, those of the loaded neighbours whose 3D bound
// reaches into the cell's square.
class ReferenceCollector {
 public:
  static constexpr uint32_t kReserve = 512;
  explicit ReferenceCollector(QRNObjectCELL* cell);
  // True when at least one reference was collected.
  bool Collect();
  const QXTArray<QRNObjectREFR*>& GetReferences() const { return m_references; }

 private:
  QRNObjectCELL* m_cell;
  QXTArray<QRNObjectREFR*> m_references;
};

// What a reference's collision import reads: its form ID and import option
// (1, bounding box, for furniture).
struct HavokImportData {
  explicit HavokImportData(const QRNObjectREFR* reference);
  uint32_t FormID = 0;
  int32_t ImportOption = 0;
};

// Appends a box (corners[0] the minimum, corners[1] the maximum) under the
// transform as 8 raw vertices and 12 outward-facing raw triangles: corner 0
// the minimum, 1 +x, 2 +x+y, 3 +y, 4 to 7 the same at the top. Returns 12.
uint32_t AddBox(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles,
                const NiPoint3 corners[2], const NiTransform& transform);

// What a reference's collision contributes: where the collision stands in
// the world (world units), its shape or, in box mode, the collision object
// whose box stands in for it, and the reference's form ID. The pointers
// belong to the reference's 3D, which outlives the import.
struct NavGenCollisionRecord {
  NiTransform transform;
  phxShape* shape = nullptr;
  phxCollisionObject* collision = nullptr;
  uint8_t boxMode = 0;
  uint32_t formID = 0;
};

// The shape kinds the import tells apart: 4 box, 5 rounded convex (spheres,
// capsules, cylinders), 6 convex hull, 9 list, 10 tree container, 12
// transform, 16 triangle strips, 24 packed strips, 31 compressed mesh; 0 others.
uint32_t GetNavGenShapeType(const phxShape* shape);

// Walks the node tree depth first into collision records: every node whose
// body lies on an imported layer (1, 2, 3, 9, 13, 26, 28) and has a shape.
// In box mode a node gives one record and its children are not visited.
// The reference's records are sorted by form ID unless noSort.
void CollectCollision(QXTArray<NavGenCollisionRecord>& records, NiAVObject* node, const HavokImportData& importData,
                      bool noSort);
// Converts every record into raw vertices and triangles.
void AddCollisionRecords(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles,
                         const QXTArray<NavGenCollisionRecord>& records);
// Appends the hull's points under the transform and its triangles (two
// equal indices, or one past the points, left out); the number added.
uint32_t AddHullGeometry(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles,
                         const hkGeometry& geometry, const NiTransform& transform);

// AddGeometryTriangles for every triangle geometry of the node tree, the
// node placed by transform and its children by their local transforms
// below it; the number added.
uint32_t AddNodeGeometryTriangles(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles,
                                  const NiAVObject* node, const NiTransform& transform);

// Copies what the generation cell holds for a target reference's base
// object, placed where the target stands: its navmesh primitives (the
// primitive form, one reference of the generation cell at a time) or its
// object navmeshes (the navmesh form, one navmesh at a time).
class NavmeshArrangementFunctor {
 public:
  NavmeshArrangementFunctor(const QRNObjectREFR* target, QXTArray<VLTPrimitive*>& primitives);
  NavmeshArrangementFunctor(const QRNObjectREFR* target, QXTArray<QXTSmartPointer<NavMesh>>& navMeshes);
  // Always true: the walk goes on.
  bool operator()(const QRNObjectREFR* reference);
  bool operator()(const QXTSmartPointer<NavMesh>& navMesh);
  bool MadeCopy() const { return m_madeCopy; }

 private:
  const QRNObjectREFR* m_target = nullptr;
  QXTArray<VLTPrimitive*>* m_primitives = nullptr;
  QXTArray<QXTSmartPointer<NavMesh>>* m_navMeshes = nullptr;
  bool m_madeCopy = false;
};

// Sorts collected references by what stands in for them in generation:
// navmesh primitives of their base object, its object navmeshes, or their
// own collision. Owns the primitive copies until DeletePrimitives.
class NavGenReferenceSorter {
 public:
  NavGenReferenceSorter(bool isExterior, bool primitivesOnly);
  ~NavGenReferenceSorter();
  NavGenReferenceSorter(const NavGenReferenceSorter&) = delete;
  NavGenReferenceSorter& operator=(const NavGenReferenceSorter&) = delete;
  // Always true: the walk goes on.
  bool Sort(QRNObjectREFR* reference);
  void DeletePrimitives();

  bool IsExterior = false;
  bool PrimitivesOnly = false;
  QXTArray<QXTSmartPointer<NavMesh>> ObjectNavMeshes;
  QXTArray<VLTPrimitive*> Primitives;
  QXTArray<QRNObjectREFR*> InsertionReferences;
  QXTArray<QRNObjectREFR*> CollisionReferences;

 private:
  QRNObjectCELL* m_generationCell = nullptr;
};

class NavGenTriangleGrid {
 public:
  using TriangleArray = QXTArray<NavGenTriangle*>;

  TriangleArray* Cells = nullptr;
  TriangleArray* RowLists = nullptr;
  TriangleArray* ColumnLists = nullptr;
  float MinX = 0.0f;
  float MinY = 0.0f;
  float MaxX = 0.0f;
  float MaxY = 0.0f;
  int32_t LastMinX = -1;
  int32_t LastMaxX = -1;
  int32_t LastMinY = -1;
  int32_t LastMaxY = -1;
  int32_t Size = 0;

  NavGenTriangleGrid() = default;
  ~NavGenTriangleGrid() { Destroy(); }
  NavGenTriangleGrid(const NavGenTriangleGrid&) = delete;
  NavGenTriangleGrid& operator=(const NavGenTriangleGrid&) = delete;

  // n x n empty buckets over the vertices' x/y extent widened by 10 on every
  // side (-10 .. 10 without vertices). False when the buckets cannot be made.
  bool Create(int32_t n, const QXSimpleList<NavGenVertex*>& vertexList);
  bool CreateFilled(int32_t n, const TriangleArray& triangles, const QXSimpleList<NavGenVertex*>& vertexList);
  bool CreateFilled(int32_t n, const QXSimpleList<NavGenTriangle*>& triangles,
                    const QXSimpleList<NavGenVertex*>& vertexList);
  // Empties the buckets (keeping their buffers) and inserts the list's triangles.
  void Refill(const QXSimpleList<NavGenTriangle*>& triangleList);
  // The row and column bands, each sorted by address without repeats.
  void BuildLineLists();
  // Adds the triangle to every bucket its x/y box touches.
  void Insert(NavGenTriangle* triangle);

  // The bucket of a point; outside points (and NaN) clamp into the border buckets.
  void CellIndex(float x, float y, int32_t& i, int32_t& j) const;
  const TriangleArray& GetCell(float x, float y) const;
  // Valid after BuildLineLists only.
  const TriangleArray& GetRow(float x, float y) const;
  const TriangleArray& GetColumn(float x, float y) const;
  // Candidates for a triangle: the triangles of its buckets, each once. With
  // useCache, a range inside the last one (and at least half its size) keeps
  // out as it is.
  void Query(const NavGenTriangle& triangle, TriangleArray& out, bool useCache);
  void Destroy();

 private:
  void GetRange(const NavGenTriangle& triangle, int32_t& minI, int32_t& maxI, int32_t& minJ, int32_t& maxJ) const;
  static TriangleArray* MakeArrays(int32_t count);
  static void FreeArrays(TriangleArray*& arrays, int32_t count);
  static void SortUnique(TriangleArray& triangles);
};

// Cell border portals: the open edges of an exterior cell's navmeshes that
// lie on a side shared with a loaded neighbour are split where the other
// side's vertices fall on them and then linked edge to edge (kind 0) with
// the neighbour's. Tolerances: t ("fCellPortalXYVertDistance") across, v
// ("fCellPortalZVertDistance", 96 while auto-generating) in height.
struct NavMeshVertexReference {
  const NavMesh* navMesh = nullptr;
  uint16_t vertex = 0;
};
struct NavMeshBorderSplit {
  NavMeshBorderEdge edge;
  // Farthest from the edge's first end point first.
  QXTArray<NavMeshVertexReference> vertices;
};
// The vertical tolerance v now in force.
float GetCellPortalZTolerance();
float GetCellPortalXYTolerance();
// Splits and links the cell's border edges with its four neighbours'; the
// auto-generated marks (form flag bit 26) of both sides survive the splits.
void LinkCellBorderEdges(QRNObjectCELL* cell);
// Appends the border edges of the cell's navmeshes on the line (axis 0: x =
// coordinate, 1: y = coordinate) on side (as NavMeshBorderEdgeCollector has it).
void CollectCellBorderEdges(QRNObjectCELL* cell, uint32_t axis, bool side, float coordinate,
                            QXTArray<NavMeshBorderEdge>& out);
// For each edge, the other side's end vertices within t across and v in
// height of it and at least 2t from both its ends.
void ComputeBorderSplits(const QXTArray<NavMeshBorderEdge>& edges, const QXTArray<NavMeshBorderEdge>& otherEdges,
                         QXTArray<NavMeshBorderSplit>& out);
// Splits each edge at the points nearest its listed vertices; the number of splits.
uint32_t SplitBorderEdges(const QXTArray<NavMeshBorderSplit>& splits);
// Links each edge with the first other edge whose ends match crosswise; the
// other edge leaves the list. The number of links made.
uint32_t LinkBorderEdges(const QXTArray<NavMeshBorderEdge>& edges, QXTArray<NavMeshBorderEdge>& otherEdges);

// Sets the water flag on each triangle of the cell's navmeshes whose three
// vertices are under water (below the cell's water height, or inside the
// box of a placed water object that covers the cell: within its x/y extent
// and below its top) and clears it on the others. Nothing for a null cell
// or when a navmesh cannot be checked out. UI thread only.
void UpdateNavMeshWaterFlags(QRNObjectCELL* cell);
