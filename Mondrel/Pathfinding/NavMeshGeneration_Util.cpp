/*
 * Turns the references of a cell into input for navmesh generation and indexes generated triangles
 * for fast lookup. ReferenceCollector gathers the references, and NavGenReferenceSorter decides
 * for each whether hand-made primitives, object navmeshes or its collision stand for it. For
 * collision, CollectCollision walks the 3D into records, and AddCollisionRecords turns these into
 * raw vertices and triangles through AddShape. The Add functions append to shared arrays and
 * offset their indices by the vertex count found on entry, so several can run in a row.
 * NavGenTriangleGrid is separate: a square grid of triangle lists over the x-y extent of the
 * vertices.
 */
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkpConvexShapes.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/ModelTests.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXCore/IAssertionHandler.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxBvTreeShape.h"
#include "QXHavok/phxCapsuleShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxCompressedMeshShape.h"
#include "QXHavok/phxConvexTransformShape.h"
#include "QXHavok/phxConvexTranslateShape.h"
#include "QXHavok/phxConvexVerticesShape.h"
#include "QXHavok/phxCylinderShape.h"
#include "QXHavok/phxListShape.h"
#include "QXHavok/phxMultiSphereShape.h"
#include "QXHavok/phxNiTriStripsShape.h"
#include "QXHavok/phxPackedNiTriStripsShape.h"
#include "QXHavok/phxRigidBodyT.h"
#include "QXHavok/phxSphereShape.h"
#include "QXHavok/phxTransformShape.h"
#include "QXHavok/phxTriangleShape.h"
#include "QXCore/Memory/MemoryManager.h"

namespace {

// Truncation toward zero after clamping as a float, so NaN and huge
// coordinates from damaged collision never reach an undefined conversion.
int32_t ClampedIndex(float offset, float extent, int32_t n) {
  // Written as a negated comparison so that a NaN extent ends here too; the test on cell below
  // works the same way.
  if (!(extent > 0.0f)) return 0;
  const float cell = offset * float(n) / extent;
  if (!(cell > 0.0f)) return 0;
  // Positions on or past the far edge go to the last cell, so the result is in 0 to n - 1 and the
  // cast below stays in range.
  if (cell >= float(n - 1)) return n - 1;
  return int32_t(cell);
}

}  // namespace

// Allocates one raw block and constructs the lists in place. The count is not stored with the
// block, so FreeArrays must be given the same number.
NavGenTriangleGrid::TriangleArray* NavGenTriangleGrid::MakeArrays(int32_t count) {
  void* memory = MemoryManager::GetSingleton().Allocate(sizeof(TriangleArray) * size_t(count), 0, false);
  if (memory == nullptr) return nullptr;
  TriangleArray* arrays = static_cast<TriangleArray*>(memory);
  for (int32_t k = 0; k < count; ++k) new (arrays + k) TriangleArray();
  return arrays;
}

// Destroys the lists one by one before the block goes back, since Deallocate gets bare memory. The
// pointer is nulled through the reference, which makes a second call harmless.
void NavGenTriangleGrid::FreeArrays(TriangleArray*& arrays, int32_t count) {
  if (arrays == nullptr) return;
  for (int32_t k = 0; k < count; ++k) arrays[k].~TriangleArray();
  MemoryManager::GetSingleton().Deallocate(arrays, false);
  arrays = nullptr;
}

// Starts an empty grid of n by n cells over the vertices, dropping an earlier one. Size is set
// only once the cells exist, so after a failure it remains 0. An empty vertex list gives the
// square from -10 to 10.
bool NavGenTriangleGrid::Create(int32_t n, const QXSimpleList<NavGenVertex*>& vertexList) {
  Destroy();
  if (n <= 0) return false;
  Cells = MakeArrays(n * n);
  if (Cells == nullptr) return false;
  Size = n;
  bool any = false;
  float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
  for (NavGenVertex* vertex : vertexList) {
    const NiPoint3& p = vertex->position;
    if (!any) {
      // The first vertex sets both ends of the range; starting from zero would stretch the grid to
      // the origin.
      minX = maxX = p.x;
      minY = maxY = p.y;
      any = true;
      continue;
    }
    minX = std::fmin(minX, p.x);
    maxX = std::fmax(maxX, p.x);
    minY = std::fmin(minY, p.y);
    maxY = std::fmax(maxY, p.y);
  }
  // The margin keeps vertices off the border and the extent above zero: if every vertex has x =
  // 50, the grid still runs from 40 to 60.
  MinX = minX - 10.0f;
  MinY = minY - 10.0f;
  MaxX = maxX + 10.0f;
  MaxY = maxY + 10.0f;
  // -1 marks that no query has been cached, which forces the first Query to fill its output.
  LastMinX = LastMaxX = LastMinY = LastMaxY = -1;
  return true;
}

bool NavGenTriangleGrid::CreateFilled(int32_t n, const TriangleArray& triangles,
                                      const QXSimpleList<NavGenVertex*>& vertexList) {
  if (!Create(n, vertexList)) return false;
  for (NavGenTriangle* triangle : triangles) Insert(triangle);
  return true;
}

bool NavGenTriangleGrid::CreateFilled(int32_t n, const QXSimpleList<NavGenTriangle*>& triangles,
                                      const QXSimpleList<NavGenVertex*>& vertexList) {
  if (!Create(n, vertexList)) return false;
  for (NavGenTriangle* triangle : triangles) Insert(triangle);
  return true;
}

// Empties the cells and inserts the new triangles under the existing bounds. Triangles that lie
// outside these land in the border cells, because CellIndex clamps.
void NavGenTriangleGrid::Refill(const QXSimpleList<NavGenTriangle*>& triangleList) {
  for (int32_t k = 0; Cells != nullptr && k < Size * Size; ++k) Cells[k].Clear(false);
  for (NavGenTriangle* triangle : triangleList) Insert(triangle);
}

void NavGenTriangleGrid::SortUnique(TriangleArray& triangles) {
  if (triangles.GetSize() < 2) return;
  triangles.QuickSort(0, triangles.GetSize() - 1);
  // kept counts the entries already settled at the front. Sorting has put equal pointers side by
  // side, so comparing with the last kept one is enough: A A B C C becomes A B C.
  uint32_t kept = 1;
  for (uint32_t k = 1; k < triangles.GetSize(); ++k) {
    if (triangles[k] != triangles[kept - 1]) triangles[kept++] = triangles[k];
  }
  triangles.SetSize(kept);
}

// Merges the cells into one list per row and one per column, which GetRow and GetColumn need. The
// lists are a snapshot, so this has to run again after the cells change.
void NavGenTriangleGrid::BuildLineLists() {
  if (Cells == nullptr) return;
  FreeArrays(RowLists, Size);
  FreeArrays(ColumnLists, Size);
  RowLists = MakeArrays(Size);
  ColumnLists = MakeArrays(Size);
  // Either both sets of lists exist or neither does.
  if (RowLists == nullptr || ColumnLists == nullptr) {
    FreeArrays(RowLists, Size);
    FreeArrays(ColumnLists, Size);
    return;
  }
  for (int32_t j = 0; j < Size; ++j) {
    for (int32_t i = 0; i < Size; ++i) {
      for (NavGenTriangle* triangle : Cells[i * Size + j]) RowLists[j].Add(triangle);
    }
    // A triangle that spans several cells of the row was added once for each of them; this leaves
    // one entry.
    SortUnique(RowLists[j]);
  }
  for (int32_t i = 0; i < Size; ++i) {
    for (int32_t j = 0; j < Size; ++j) {
      for (NavGenTriangle* triangle : Cells[i * Size + j]) ColumnLists[i].Add(triangle);
    }
    SortUnique(ColumnLists[i]);
  }
}

// Each axis is scaled to Size cells and cut toward zero. With MinX -10, MaxX 90 and Size 10, x =
// 35 gives 45 * 10 / 100 = 4.5 and so i = 4. Points outside go to the nearest border cell.
void NavGenTriangleGrid::CellIndex(float x, float y, int32_t& i, int32_t& j) const {
  i = ClampedIndex(x - MinX, MaxX - MinX, Size);
  j = ClampedIndex(y - MinY, MaxY - MinY, Size);
}

// The cells under the triangle's x-y bounding box. A slanted triangle can be given cells that it
// does not touch, so users of the lists still need an exact test.
void NavGenTriangleGrid::GetRange(const NavGenTriangle& triangle, int32_t& minI, int32_t& maxI, int32_t& minJ,
                                  int32_t& maxJ) const {
  const NiPoint3& a = triangle.vertexA->position;
  const NiPoint3& b = triangle.vertexB->position;
  const NiPoint3& c = triangle.vertexC->position;
  CellIndex(std::fmin(a.x, std::fmin(b.x, c.x)), std::fmin(a.y, std::fmin(b.y, c.y)), minI, minJ);
  CellIndex(std::fmax(a.x, std::fmax(b.x, c.x)), std::fmax(a.y, std::fmax(b.y, c.y)), maxI, maxJ);
}

void NavGenTriangleGrid::Insert(NavGenTriangle* triangle) {
  if (Cells == nullptr || triangle == nullptr) return;
  int32_t minI, maxI, minJ, maxJ;
  GetRange(*triangle, minI, maxI, minJ, maxJ);
  for (int32_t i = minI; i <= maxI; ++i) {
    // Cells are stored with i as the major index. In a grid of Size 10, a triangle covering i 2 to
    // 3 at j 4 goes into cells 24 and 34.
    for (int32_t j = minJ; j <= maxJ; ++j) Cells[i * Size + j].Add(triangle);
  }
}

// Needs a successful Create, as Cells is used without a test.
const NavGenTriangleGrid::TriangleArray& NavGenTriangleGrid::GetCell(float x, float y) const {
  int32_t i, j;
  CellIndex(x, y, i, j);
  return Cells[i * Size + j];
}

// Needs BuildLineLists to have succeeded. Only y decides the row.
const NavGenTriangleGrid::TriangleArray& NavGenTriangleGrid::GetRow(float x, float y) const {
  int32_t i, j;
  CellIndex(x, y, i, j);
  return RowLists[j];
}

// Needs BuildLineLists to have succeeded. Only x decides the column.
const NavGenTriangleGrid::TriangleArray& NavGenTriangleGrid::GetColumn(float x, float y) const {
  int32_t i, j;
  CellIndex(x, y, i, j);
  return ColumnLists[i];
}

// Collects the triangles near the given one. With useCache, out is itself the cache: the caller
// must pass the same array again, with the content the last Query left in it.
void NavGenTriangleGrid::Query(const NavGenTriangle& triangle, TriangleArray& out, bool useCache) {
  if (Cells == nullptr) return;
  int32_t minI, maxI, minJ, maxJ;
  GetRange(triangle, minI, maxI, minJ, maxJ);
  const int32_t count = (maxI - minI + 1) * (maxJ - minJ + 1);
  const int32_t cachedCount = (LastMaxX - LastMinX + 1) * (LastMaxY - LastMinY + 1);
  const bool inside = LastMinX >= 0 && minI >= LastMinX && maxI <= LastMaxX && minJ >= LastMinY && maxJ <= LastMaxY;
  // The old result is reused when it covers the new range and is at most twice as large. After a
  // query of 16 cells, a range of 9 inside it reuses the list (18 >= 16), while one of 4 collects
  // again (8 < 16), so that out does not stay needlessly long.
  if (useCache && inside && 2 * count >= cachedCount) return;
  LastMinX = minI;
  LastMaxX = maxI;
  LastMinY = minJ;
  LastMaxY = maxJ;
  out.Clear(false);
  for (int32_t i = minI; i <= maxI; ++i) {
    for (int32_t j = minJ; j <= maxJ; ++j) {
      for (NavGenTriangle* candidate : Cells[i * Size + j]) out.Add(candidate);
    }
  }
  // Duplicates come from triangles spanning cells, so a single cell needs no sorting.
  if (count > 1) SortUnique(out);
}

void NavGenTriangleGrid::Destroy() {
  // The arrays are freed while Size still holds the count they were made with; it is zeroed only
  // afterwards.
  FreeArrays(Cells, Size * Size);
  FreeArrays(RowLists, Size);
  FreeArrays(ColumnLists, Size);
  Size = 0;
  LastMinX = LastMaxX = LastMinY = LastMaxY = -1;
}

// Appends the box between corners[0] (low) and corners[1] (high) as 8 vertices and 12 triangles
// and returns the triangle count. The corners are in the box's own frame; transform is applied to
// each vertex, so a rotated box stays a true box.
uint32_t AddBox(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles,
                const NiPoint3 corners[2], const NiTransform& transform) {
  const NiPoint3& low = corners[0];
  const NiPoint3& high = corners[1];
  const uint32_t base = rawVertices.GetSize();
  for (int k = 0; k < 8; ++k) {
    // The low two bits of k go round the rectangle: 0 is low x and low y, 1 high x, 2 high x and
    // high y, 3 high y. Adding 4 gives the same corner at the top, and kQuads relies on this
    // numbering.
    const bool plusX = (k & 3) == 1 || (k & 3) == 2;
    const bool plusY = (k & 3) >= 2;
    const NiPoint3 corner(plusX ? high.x : low.x, plusY ? high.y : low.y, k >= 4 ? high.z : low.z);
    rawVertices.Add(transform * corner);
  }
  // Bottom, top, -x, +x, -y, +y; each quad (a, b, c, d) as (a, b, c) and (c, d, a).
  static const uint32_t kQuads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {3, 0, 4, 7},
                                        {1, 2, 6, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}};
  // The quads run counter-clockwise seen from outside, and both halves keep that order, so the
  // normals point outward. The bottom quad 0 3 2 1 becomes 0 3 2 and 2 1 0.
  for (const auto& quad : kQuads) {
    const uint32_t halves[2][3] = {{quad[0], quad[1], quad[2]}, {quad[2], quad[3], quad[0]}};
    for (const auto& half : halves) {
      NavGenRawTriangle raw;
      for (int c = 0; c < 3; ++c) raw.indices[c] = base + half[c];
      rawTriangles.Add(raw);
    }
  }
  return 12;
}

namespace {

// Import options compared in this code: the first takes a reference's collision as boxes, the
// second leaves the reference out.
constexpr uint32_t kImportOptionBox = 1;
constexpr uint32_t kImportOptionFilter = 2;

// Whether the 3D bound sphere reaches into the square (strictly).
bool ReachesSquare(const QRNObjectREFR* reference, float minX, float minY, float maxX, float maxY) {
  const NiAVObject* node = reference->Get3D();
  if (node == nullptr) return false;
  const NiBound& bound = node->GetWorldBound();
  const NiPoint3& centre = bound.GetCenter();
  const float radius = bound.GetRadius();
  // Compares the sphere's extent on each axis, so one just off a corner can pass without
  // overlapping. For a square from 0 to 4096, a centre at x = -100 with radius 100 only touches
  // the edge and is refused.
  return centre.x - radius < maxX && centre.x + radius > minX && centre.y - radius < maxY && centre.y + radius > minY;
}

}  // namespace

bool IsExcludedFromNavMeshGeneration(const QRNObjectREFR* reference) {
  if (reference == nullptr) return true;
  const QRNForm* base = reference->GetBaseObject();
  // A reference without a base object is not excluded here, but NavGenReferenceSorter::Sort later
  // passes over it without listing it.
  if (base == nullptr) return false;
  if (IsMarkerObject(base) || QRNObjectREFR::IsMarkerBaseObject(base)) return true;
  const uint8_t type = base->GetFormType();
  if (type == kFormTypeNPC_) return true;
  // Doors without teleport data are left out; one with teleport data still has to pass the import
  // option test below.
  if (type == kFormTypeDOOR && reference->GetTeleportData() == nullptr) return true;
  return reference->GetNavMeshImportOption() == kImportOptionFilter;
}

ReferenceCollector::ReferenceCollector(QRNObjectCELL* cell) : m_cell(cell), m_references(kReserve) {
  if (cell == nullptr) ReportAssertionFailure(__FILE__, __LINE__, "ReferenceCollector created with NULL target cell.");
}

// Fills m_references and returns whether it holds anything. The list is not emptied first, so a
// second call would add the references again.
bool ReferenceCollector::Collect() {
  if (m_cell == nullptr) return false;
  // 1. The cell's own references, last first.
  for (uint32_t i = m_cell->GetReferenceCount(); i-- > 0;) {
    // The loop tests before it counts down, so index 0 is visited and an empty cell runs no pass
    // despite the unsigned counter.
    QRNObjectREFR* reference = m_cell->GetReferenceAt(i);
    if (reference != nullptr && !IsExcludedFromNavMeshGeneration(reference)) m_references.Add(reference);
  }
  // 2. An exterior also takes its loaded neighbours' references that reach into its square.
  if (!m_cell->IsInterior()) {
    QRNWorldSpace* world = m_cell->GetWorldSpace();
    if (world == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "exterior cell with no world space.");
    } else {
      // A cell is 4096 units wide: grid x -2 covers -8192 to -4096.
      const float minX = float(m_cell->GetGridX() * 4096);
      const float minY = float(m_cell->GetGridY() * 4096);
      const float maxX = minX + 4096.0f;
      const float maxY = minY + 4096.0f;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          // The neighbour is looked up by its centre, well away from any border. For the cell at
          // grid 0, dx = -1 gives x = 2048 - 4096 = -2048, the middle of cell -1.
          const QRNPoint3 middle{minX + 2048.0f + 4096.0f * float(dx), minY + 2048.0f + 4096.0f * float(dy), 0.0f};
          QRNObjectCELL* neighbour = world->GetCellAtPosition(middle);
          if (neighbour == nullptr || !QRNObjectCELL::IsLoaded(neighbour, false)) continue;
          for (uint32_t i = neighbour->GetReferenceCount(); i-- > 0;) {
            QRNObjectREFR* reference = neighbour->GetReferenceAt(i);
            if (reference == nullptr || IsExcludedFromNavMeshGeneration(reference)) continue;
            // Only neighbours' references are tested for reach; the cell's own were taken above
            // wherever their 3D extends.
            if (ReachesSquare(reference, minX, minY, maxX, maxY)) m_references.Add(reference);
          }
        }
      }
    }
  }
  // 3.
  return !m_references.IsEmpty();
}

HavokImportData::HavokImportData(const QRNObjectREFR* reference) {
  if (reference == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "Havok import Data being created for NULL reference.");
    return;
  }
  FormID = reference->GetFormID();
  const QRNForm* base = reference->GetBaseObject();
  // Furniture is always imported as boxes, whatever option the reference itself carries.
  ImportOption = base != nullptr && base->GetFormType() == kFormTypeFURN
                     ? int32_t(kImportOptionBox)
                     : int32_t(reference->GetNavMeshImportOption());
}

// Appends all the vertices and then the usable triangles, and returns how many triangles were
// added. The vertices stay in the array even when the result is 0.
uint32_t AddGeometryTriangles(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles,
                              const NiTriShapeData& geometry, const NiTransform& transform) {
  const uint32_t base = rawVertices.GetSize();
  const uint32_t vertexCount = geometry.GetVertexCount();
  const NiPoint3* vertices = geometry.GetVertices();
  if (vertices == nullptr) return 0;
  for (uint32_t i = 0; i < vertexCount; ++i) rawVertices.Add(transform * vertices[i]);
  const uint16_t* list = geometry.GetTriList();
  if (list == nullptr) return 0;
  // The count never reaches past the list that is there.
  uint32_t triangleCount = geometry.GetTriangleCount();
  // A model that claims 10 triangles with a list of 27 indices is read as 9.
  if (triangleCount > geometry.GetTriListLength() / 3) triangleCount = geometry.GetTriListLength() / 3;
  uint32_t added = 0;
  for (uint32_t t = 0; t < triangleCount; ++t) {
    const uint16_t* v = list + size_t(t) * 3;
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
    // A damaged model's index past its vertices is skipped like a degenerate triangle.
    if (v[0] >= vertexCount || v[1] >= vertexCount || v[2] >= vertexCount) continue;
    NavGenRawTriangle raw;
    // Model indices count from 0, so they move up by the vertices already there: index 3 with base
    // 100 becomes 103.
    for (int c = 0; c < 3; ++c) raw.indices[c] = base + v[c];
    rawTriangles.Add(raw);
    ++added;
  }
  return added;
}

// Does for a kit geometry what AddGeometryTriangles does for a model, with the same skipping of
// degenerate triangles.
uint32_t AddHullGeometry(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles,
                         const hkGeometry& geometry, const NiTransform& transform) {
  const uint32_t base = rawVertices.GetSize();
  const size_t count = geometry.m_vertices.size();
  for (const hkVector4& point : geometry.m_vertices) rawVertices.Add(transform * NiPoint3(point.x, point.y, point.z));
  uint32_t added = 0;
  for (const hkGeometry::Triangle& triangle : geometry.m_triangles) {
    const int32_t v[3] = {triangle.m_a, triangle.m_b, triangle.m_c};
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
    bool inside = true;
    // The kit's indices are signed, so the test for negative values must come before the cast to
    // size_t, which would turn them into huge numbers.
    for (int32_t index : v) inside = inside && index >= 0 && size_t(index) < count;
    if (!inside) continue;
    NavGenRawTriangle raw;
    for (int c = 0; c < 3; ++c) raw.indices[c] = base + uint32_t(v[c]);
    rawTriangles.Add(raw);
    ++added;
  }
  return added;
}

// Adds the geometry of a whole node tree. transform already places the node itself, so its own
// local transform is not applied; each child's local transform is multiplied in on the way down.
uint32_t AddNodeGeometryTriangles(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles,
                                  const NiAVObject* node, const NiTransform& transform) {
  if (node == nullptr) return 0;
  if (const auto* geometry = NiDynamicCast<NiGeometry>(const_cast<NiAVObject*>(node))) {
    const auto* data = NiDynamicCast<NiTriShapeData>(geometry->GetModelData());
    return data != nullptr ? AddGeometryTriangles(rawVertices, rawTriangles, *data, transform) : 0;
  }
  const auto* parent = NiDynamicCast<NiNode>(const_cast<NiAVObject*>(node));
  if (parent == nullptr) return 0;
  uint32_t added = 0;
  for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) {
    if (const NiAVObject* child = parent->GetAt(i)) {
      added += AddNodeGeometryTriangles(rawVertices, rawTriangles, child, transform * child->GetLocalTransform());
    }
  }
  return added;
}

namespace {

constexpr float kUnitsPerMetre = PhysicsGlue::kGameUnitsPerMetre;
const char* const kUtilSource = "Mondrel\\Pathfinding\\NavMeshGeneration_Util";

// The record's transform without its scale.
NiTransform Unscaled(const NiTransform& transform) {
  NiTransform out = transform;
  out.m_fScale = 1.0f;
  return out;
}

// A kit transform (physics units) as a scene transform of scale 1.
NiTransform FromKit(const hkTransform& kit) {
  NiTransform out;
  KitTransformToTransform(out, kit);
  // A kit transform holds only a rotation and a translation, so the scale is fixed at 1 here.
  out.m_fScale = 1.0f;
  return out;
}

// The shape's collision display (scene units, in the shape's own frame) in a
// temporary node that goes when the holder does; what the shape keeps for
// the render window's collision display stays.
struct DisplayGeometry {
  explicit DisplayGeometry(phxShape& shape) { shape.BuildDisplayGeometry(node, NiColorA(1.0f, 1.0f, 1.0f, 1.0f)); }
  DisplayGeometry(const DisplayGeometry&) = delete;
  DisplayGeometry& operator=(const DisplayGeometry&) = delete;
  // The member initializer runs before the constructor body, so BuildDisplayGeometry is handed an
  // existing node.
  NiPointer<NiNode> node = new NiNode();
};

// Every point of the node tree's triangle geometry, the node itself placed by transform.
void CollectNodePoints(const NiAVObject* node, const NiTransform& transform, std::vector<NiPoint3>& out) {
  if (node == nullptr) return;
  if (const auto* geometry = NiDynamicCast<NiGeometry>(const_cast<NiAVObject*>(node))) {
    const auto* data = NiDynamicCast<NiTriShapeData>(geometry->GetModelData());
    if (data == nullptr || data->GetVertices() == nullptr) return;
    // Points come out once per vertex and without triangles, which is enough for the boxes and
    // hulls made from them.
    for (uint32_t i = 0; i < data->GetVertexCount(); ++i) out.push_back(transform * data->GetVertices()[i]);
    return;
  }
  const auto* parent = NiDynamicCast<NiNode>(const_cast<NiAVObject*>(node));
  if (parent == nullptr) return;
  for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) {
    if (const NiAVObject* child = parent->GetAt(i)) CollectNodePoints(child, transform * child->GetLocalTransform(), out);
  }
}

// The box around the shape in its own frame (scene units); false when it shows nothing.
bool LocalBox(phxShape* shape, NiPoint3 corners[2]) {
  if (shape == nullptr) return false;
  // A real box gives its half extents directly; they are in metres and are converted to game
  // units. Other shapes, and a box without a kit shape, are measured from their display geometry.
  if (auto* box = NiDynamicCast<phxBoxShape>(shape); box != nullptr && box->GetShape() != nullptr) {
    const hkVector4& half = box->GetShape()->getHalfExtents();
    corners[1] = NiPoint3(half.x, half.y, half.z) * kUnitsPerMetre;
    corners[0] = corners[1] * -1.0f;
    return true;
  }
  DisplayGeometry display(*shape);
  std::vector<NiPoint3> points;
  NiTransform identity;
  CollectNodePoints(display.node, identity, points);
  if (points.empty()) return false;
  // Starts from a real point, since a box started at zero would always include the origin.
  corners[0] = corners[1] = points[0];
  for (const NiPoint3& p : points) {
    corners[0] = NiPoint3(std::fmin(corners[0].x, p.x), std::fmin(corners[0].y, p.y), std::fmin(corners[0].z, p.z));
    corners[1] = NiPoint3(std::fmax(corners[1].x, p.x), std::fmax(corners[1].y, p.y), std::fmax(corners[1].z, p.z));
  }
  return true;
}

// Builds the convex hull in the units the points come in and places it afterwards. The callers
// must therefore convert metres to game units before the call.
void AddHullOfPoints(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles,
                     const std::vector<NiPoint3>& points, const NiTransform& transform) {
  std::vector<hkVector4> kitPoints;
  kitPoints.reserve(points.size());
  for (const NiPoint3& p : points) kitPoints.push_back({p.x, p.y, p.z, 0.0f});
  hkGeometry hull;
  hkgpConvexHull::Build(kitPoints, hull);
  AddHullGeometry(rawVertices, rawTriangles, hull, transform);
}

// Declared ahead because AddShape and AddContainerChild call each other.
void AddShape(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles, phxShape* shape,
              const NiTransform& transform);

// A tree container's child: lists and strips as themselves, compressed and
// packed meshes by their geometry; anything else is reported.
void AddContainerChild(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles, phxShape* child,
                       const NiTransform& transform) {
  if (child == nullptr) return;
  // The numbers come from GetNavGenShapeType. A box or a convex shape directly under a tree ends
  // in the default case and adds nothing.
  switch (GetNavGenShapeType(child)) {
    case 9:
    case 16:
    case 24:
    case 31:
      AddShape(rawVertices, rawTriangles, child, transform);
      return;
    default:
      ReportAssertionFailure(kUtilSource, __LINE__, "NavMeshGeneration: Unknown Havok collection type.");
      return;
  }
}

void AddShape(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles, phxShape* shape,
              const NiTransform& transform) {
  if (shape == nullptr) return;
  // Chooses by GetNavGenShapeType: boxes stay boxes, rounded and convex shapes become hulls, lists
  // and trees recurse into their children, placed shapes become their child's box, and meshes give
  // their triangles. Type 0 adds nothing.
  switch (GetNavGenShapeType(shape)) {
    case 4: {
      NiPoint3 corners[2];
      if (LocalBox(shape, corners)) AddBox(rawVertices, rawTriangles, corners, transform);
      return;
    }
    case 5: {
      // Rounded shapes stand on their lowest and reach their highest point:
      // every point goes to one of the two heights.
      DisplayGeometry display(*shape);
      std::vector<NiPoint3> points;
      CollectNodePoints(display.node, NiTransform(), points);
      if (points.empty()) return;
      float low = points[0].z;
      float high = points[0].z;
      for (const NiPoint3& p : points) {
        low = std::fmin(low, p.z);
        high = std::fmax(high, p.z);
      }
      // With heights from 0 to 100 the middle is 50: a point at 50 drops to 0 and one at 51 rises
      // to 100. The hull then has a flat top and bottom instead of curved caps.
      const float middle = 0.5f * (low + high);
      for (NiPoint3& p : points) p.z = p.z <= middle ? low : high;
      AddHullOfPoints(rawVertices, rawTriangles, points, transform);
      return;
    }
    case 6: {
      auto* convex = static_cast<phxConvexVerticesShape*>(shape);
      if (convex->GetShape() == nullptr) return;
      std::vector<NiPoint3> points;
      // The vertices come from the kit shape in metres and are converted here, unlike display
      // points, which are already in scene units.
      for (const hkVector4& p : convex->GetShape()->getOriginalVertices()) {
        points.push_back(NiPoint3(p.x, p.y, p.z) * kUnitsPerMetre);
      }
      AddHullOfPoints(rawVertices, rawTriangles, points, transform);
      return;
    }
    case 9: {
      auto* list = static_cast<phxListShape*>(shape);
      // Every child gets the list's own transform; a null child returns at the top of AddShape.
      for (uint32_t i = 0; i < list->GetChildCount(); ++i) AddShape(rawVertices, rawTriangles, list->GetChild(i), transform);
      return;
    }
    case 10:
      AddContainerChild(rawVertices, rawTriangles, static_cast<phxBvTreeShape*>(shape)->GetChild(), transform);
      return;
    case 12: {
      // The child's box under the shape's own placement.
      NiTransform own;
      // Stays null when none of the three wrapper types matches; LocalBox then returns false and
      // no box is added.
      phxShape* child = nullptr;
      if (auto* placed = NiDynamicCast<phxTransformShape>(shape)) {
        child = placed->GetChild();
        if (placed->GetShape() != nullptr) own = FromKit(placed->GetShape()->getTransform());
      } else if (auto* convex = NiDynamicCast<phxConvexTransformShape>(shape)) {
        child = convex->GetChild();
        if (convex->GetShape() != nullptr) own = FromKit(convex->GetShape()->getTransform());
      } else if (auto* moved = NiDynamicCast<phxConvexTranslateShape>(shape)) {
        child = moved->GetChild();
        if (moved->GetShape() != nullptr) {
          const hkVector4& t = moved->GetShape()->getTranslation();
          own.m_Translate = NiPoint3(t.x, t.y, t.z) * kUnitsPerMetre;
        }
      }
      NiPoint3 corners[2];
      // own acts on the corners first and the body's placement after it. A shape reached through a
      // tree and a list can still carry the node's scale, which Unscaled takes off here.
      if (LocalBox(child, corners)) AddBox(rawVertices, rawTriangles, corners, Unscaled(transform) * own);
      return;
    }
    case 16:
    case 24:
    case 31: {
      // Every display geometry the wrapper builds (one per sub-part or sub-mesh).
      DisplayGeometry display(*shape);
      AddNodeGeometryTriangles(rawVertices, rawTriangles, display.node, transform);
      return;
    }
    default:
      return;
  }
}

// The collision layers that take part in generation; bodies on other layers leave no record.
constexpr uint32_t kImportedLayers[] = {1, 2, 3, 9, 13, 26, 28};

bool IsImportedLayer(uint32_t filterInfo) {
  // The layer is in the low seven bits: 0x8D & 0x7F is 13, which is in the list, whatever the
  // higher bits hold.
  const uint32_t layer = filterInfo & 0x7F;
  for (uint32_t imported : kImportedLayers) {
    if (layer == imported) return true;
  }
  return false;
}

// Makes a record for each body on an imported layer, from the node downward. A node without a
// usable body is no obstacle, since its children are walked all the same.
void WalkCollision(QXTArray<NavGenCollisionRecord>& records, NiAVObject* node, const HavokImportData& importData,
                   bool boxMode) {
  if (node == nullptr) return;
  auto* collision = NiDynamicCast<phxCollisionObject>(node->GetCollisionObject());
  phxRigidBody* body = collision != nullptr ? collision->GetPhysicsObject() : nullptr;
  phxShape* shape = body != nullptr ? body->GetShapeWrapper() : nullptr;
  if (shape != nullptr && IsImportedLayer(body->GetCollisionFilterInfo())) {
    NavGenCollisionRecord record;
    record.transform = node->GetWorldTransform();
    // Only a tree shape (type 10) outside box mode keeps the node's scale; all other records are
    // placed at scale 1.
    if (GetNavGenShapeType(shape) != 10 || boxMode) record.transform.m_fScale = 1.0f;
    // A body placed within its node carries that offset itself.
    if (const auto* offset = NiDynamicCast<phxRigidBodyT>(body)) {
      hkTransform local;
      local.m_rotation = hkRotationFromQuaternion(offset->GetLocalRotation());
      local.m_translation = offset->GetLocalTranslation();
      // The offset lies in the node's frame, so it is multiplied on the right. This must follow
      // the scale reset above, because the node's scale would also stretch the offset's
      // translation.
      record.transform = record.transform * FromKit(local);
    }
    // Exactly one of shape and collision is filled, and AddCollisionRecords picks the one to read
    // by boxMode.
    record.shape = boxMode ? nullptr : shape;
    record.collision = boxMode ? collision : nullptr;
    record.boxMode = boxMode ? 1 : 0;
    record.formID = importData.FormID;
    records.Add(record);
    // In box mode the first recorded body on a branch stands for everything below it, so the walk
    // stops there.
    if (boxMode) return;
  }
  auto* parent = NiDynamicCast<NiNode>(node);
  if (parent == nullptr) return;
  for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) WalkCollision(records, parent->GetAt(i), importData, boxMode);
}

}  // namespace

namespace {

template <class Wrapper>
bool Is(phxShape* shape) {
  return NiDynamicCast<Wrapper>(shape) != nullptr;
}

}  // namespace

// Reduces the shape wrappers to the type numbers used in this code: 4 box, 5 rounded, 6 convex
// vertices, 9 list, 10 tree, 12 placed child, 16, 24 and 31 meshes. The first match wins, and 0
// stands for null or any other wrapper. A new number also needs its case in AddShape.
uint32_t GetNavGenShapeType(const phxShape* shape) {
  auto* s = const_cast<phxShape*>(shape);
  if (s == nullptr) return 0;
  if (Is<phxBoxShape>(s)) return 4;
  if (Is<phxCapsuleShape>(s) || Is<phxCylinderShape>(s) || Is<phxSphereShape>(s) ||
      Is<phxMultiSphereShape>(s)) {
    return 5;
  }
  if (Is<phxConvexVerticesShape>(s)) return 6;
  if (Is<phxListShape>(s)) return 9;
  if (Is<phxBvTreeShape>(s)) return 10;
  if (Is<phxTransformShape>(s) || Is<phxConvexTransformShape>(s) ||
      Is<phxConvexTranslateShape>(s)) {
    return 12;
  }
  if (Is<phxNiTriStripsShape>(s) || Is<phxTriangleShape>(s)) return 16;
  if (Is<phxPackedNiTriStripsShape>(s)) return 24;
  if (Is<phxCompressedMeshShape>(s)) return 31;
  return 0;
}

void CollectCollision(QXTArray<NavGenCollisionRecord>& records, NiAVObject* node, const HavokImportData& importData,
                      bool noSort) {
  const uint32_t first = records.GetSize();
  // The import option picks the mode for the reference's whole node tree.
  WalkCollision(records, node, importData, importData.ImportOption == int32_t(kImportOptionBox));
  if (noSort || records.GetSize() - first < 2) return;
  NavGenCollisionRecord* begin = records.GetData();
  // The sort covers the whole array, including records of earlier calls, by ascending form ID.
  // std::sort is not stable, so records of one form may change places among themselves.
  std::sort(begin, begin + records.GetSize(),
            [](const NavGenCollisionRecord& a, const NavGenCollisionRecord& b) { return a.formID < b.formID; });
}

// Turns the records into raw triangles in array order. A box record is measured only now, from the
// body's shape, and placed by the transform stored when it was collected.
void AddCollisionRecords(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles,
                         const QXTArray<NavGenCollisionRecord>& records) {
  for (const NavGenCollisionRecord& record : records) {
    if (record.boxMode != 0) {
      phxRigidBody* body = record.collision != nullptr ? record.collision->GetPhysicsObject() : nullptr;
      NiPoint3 corners[2];
      if (body != nullptr && LocalBox(body->GetShapeWrapper(), corners)) {
        AddBox(rawVertices, rawTriangles, corners, record.transform);
      }
      continue;
    }
    AddShape(rawVertices, rawTriangles, record.shape, record.transform);
  }
}

namespace {

NiPoint3 ToPoint(const QRNPoint3& p) { return NiPoint3(p.x, p.y, p.z); }

// Whether the base object's kind can have object navmeshes: containers,
// statics, trees and furniture.
bool CanHaveObjectNavMeshes(const QRNForm* base) {
  const uint8_t type = base->GetFormType();
  return type == kFormTypeCONT || type == kFormTypeSTAT || type == kFormTypeTREE || type == kFormTypeFURN;
}

}  // namespace

// This constructor sets up copying of primitives. m_navMeshes stays unset, so the navmesh call
// operator would do nothing.
NavmeshArrangementFunctor::NavmeshArrangementFunctor(const QRNObjectREFR* target, QXTArray<VLTPrimitive*>& primitives)
    : m_target(target), m_primitives(&primitives) {
  if (target == nullptr) {
    ReportAssertionFailure(kUtilSource, __LINE__, "NavmeshArrangementFunctor created with NULL target.");
  } else if (target->GetBaseObject() == nullptr) {
    // The call operators read the base object without testing it, so such a target is dropped and
    // they return at once.
    ReportAssertionFailure(kUtilSource, __LINE__, "NavmeshArrangementFunctor created with NULL base object.");
    m_target = nullptr;
  }
}

// The counterpart for object navmeshes: only the navmesh call operator has somewhere to put its
// copies.
NavmeshArrangementFunctor::NavmeshArrangementFunctor(const QRNObjectREFR* target,
                                                     QXTArray<QXTSmartPointer<NavMesh>>& navMeshes)
    : m_target(target), m_navMeshes(&navMeshes) {
  if (target == nullptr) {
    ReportAssertionFailure(kUtilSource, __LINE__, "NavmeshArrangementFunctor created with NULL target.");
  } else if (target->GetBaseObject() == nullptr) {
    ReportAssertionFailure(kUtilSource, __LINE__, "NavmeshArrangementFunctor created with NULL base object.");
    m_target = nullptr;
  }
}

// Copies the reference's primitive for the target when both share a base object. It returns true
// on every path, failures included, so only MadeCopy tells whether something was added.
bool NavmeshArrangementFunctor::operator()(const QRNObjectREFR* reference) {
  if (m_target == nullptr || m_primitives == nullptr || reference == nullptr || reference->IsDeleted()) return true;
  if (reference->GetBaseObject() != m_target->GetBaseObject()) return true;
  const VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive();
  if (primitive == nullptr) return true;
  // Works on a copy, because the same primitive is placed anew for each target with that base
  // object. Until the release below, the unique_ptr frees it on an early return.
  std::unique_ptr<VLTPrimitive> copy = VLTPrimitive::CreateCopy(*primitive);
  if (copy == nullptr) {
    ReportAssertionFailure(kUtilSource, __LINE__, "VLTPrimitive::Copy() failed to copy navmesh primitive.");
    return true;
  }
  // The 3D is built only when the copy came without a node, since the placement below needs one.
  if (copy->GetNode() == nullptr && copy->Build3D() == nullptr) {
    ReportAssertionFailure(kUtilSource, __LINE__, "failed to build geometry for navmesh primitive.");
    return true;
  }
  // The primitive keeps its place relative to its reference, now relative to the target.
  const float s = float(m_target->GetScalePercent()) / 100.0f;
  const NiMatrix3 targetRotation = m_target->GetRotationMatrix();
  NiNode* node = copy->GetNode();
  // The generation cell's origin stands for the target's own origin. A primitive at (100, 0, 0),
  // with an unrotated target at (1000, 0, 0) and 150 percent scale, lands at x = 1000 + 100 * 1.5
  // = 1150.
  node->SetTranslate(ToPoint(m_target->GetPosition()) + targetRotation * (ToPoint(reference->GetPosition()) * s));
  node->SetRotate(targetRotation * reference->GetRotationMatrix());
  // Both scales multiply: a reference at 50 percent on a target at 150 percent gives 0.75.
  node->SetScale(float(reference->GetScalePercent()) / 100.0f * s);
  // The world transform has to be brought up to date first, since the world bound is worked out
  // from it.
  node->UpdateWorldData();
  node->UpdateWorldBound();
  // Ownership passes to the array as a bare pointer; in NavGenReferenceSorter, DeletePrimitives
  // frees it.
  m_primitives->Add(copy.release());
  m_madeCopy = true;
  return true;
}

bool NavmeshArrangementFunctor::operator()(const QXTSmartPointer<NavMesh>& navMesh) {
  if (m_target == nullptr || m_navMeshes == nullptr || navMesh.Get() == nullptr) return true;
  const QRNForm* base = m_target->GetBaseObject();
  if (!CanHaveObjectNavMeshes(base)) return true;
  // Takes only navmeshes that carry the generation cell flag and name the target's base object by
  // form ID.
  if ((navMesh->GetFlags() & NavMesh::kFlagGenerationCell) == 0 || !navMesh->HasGenerationID(base->GetFormID())) {
    return true;
  }
  // The generation cell's navmesh is a shared pattern, so a clone is moved and the pattern keeps
  // its coordinates.
  QXTSmartPointer<NavMesh> copy(new NavMesh());
  navMesh->CloneNavMeshInto(*copy);
  NiTransform placement;
  placement.m_Translate = ToPoint(m_target->GetPosition());
  placement.m_Rotate = m_target->GetRotationMatrix();
  placement.m_fScale = m_target->GetScale();
  copy->TransformVertices(placement);
  // The copy belongs to the cell the target stands in, not to the generation cell it was cloned
  // from.
  copy->SetPathingCellFromCell(m_target->GetParentCell());
  m_navMeshes->Add(copy);
  m_madeCopy = true;
  return true;
}

// Looks up the generation cell once for all Sort calls. Without it the failure is reported here,
// and Sort falls back to collision for every reference.
NavGenReferenceSorter::NavGenReferenceSorter(bool isExterior, bool primitivesOnly)
    : IsExterior(isExterior), PrimitivesOnly(primitivesOnly) {
  m_generationCell = NavMesh::GetNavMeshGenCell(true);
  if (m_generationCell == nullptr) ReportAssertionFailure(kUtilSource, __LINE__, "Missing NavGenCell data.");
}

NavGenReferenceSorter::~NavGenReferenceSorter() { DeletePrimitives(); }

// The sorter owns the primitives through bare pointers, so whoever keeps one must take it out of
// the array first. ObjectNavMeshes holds smart pointers and needs no such step.
void NavGenReferenceSorter::DeletePrimitives() {
  for (VLTPrimitive* primitive : Primitives) delete primitive;
  Primitives.Clear(true);
}

// Files one reference by what was found for its base object: primitives replace its collision,
// object navmeshes do so too, and with neither it goes to CollisionReferences. With PrimitivesOnly
// and a generation cell, only Primitives is filled. The result is always true, also for a
// reference passed over for lack of a base object or 3D.
bool NavGenReferenceSorter::Sort(QRNObjectREFR* reference) {
  // 1.
  if (reference == nullptr || reference->GetBaseObject() == nullptr || reference->Get3D() == nullptr) return true;
  if (m_generationCell == nullptr) {
    CollisionReferences.Add(reference);
    return true;
  }
  // 2. The base object's primitives, last reference first.
  NavmeshArrangementFunctor primitives(reference, Primitives);
  for (uint32_t i = m_generationCell->GetReferenceCount(); i-- > 0;) primitives(m_generationCell->GetReferenceAt(i));
  // 3.
  if (PrimitivesOnly) return true;
  // 4. Its object navmeshes, under the navmesh read lock.
  NavmeshArrangementFunctor navMeshes(reference, ObjectNavMeshes);
  {
    // Held for this block only, as PeekNavMeshLocked expects the lock; the lists below are filled
    // after it is released.
    NavMeshArray::ReadScope lock;
    const NavMeshArray& array = m_generationCell->GetNavMeshArray();
    // The first null ends the walk. The smart pointer holds a reference to the navmesh during the
    // call.
    for (uint32_t i = 0; NavMesh* navMesh = array.PeekNavMeshLocked(i); ++i) navMeshes(QXTSmartPointer<NavMesh>(navMesh));
  }
  // 5. and 6.
  if (primitives.MadeCopy()) return true;
  // Reached only without primitives, which take precedence even if object navmeshes were copied as
  // well.
  if (!navMeshes.MadeCopy()) {
    CollisionReferences.Add(reference);
  } else if (IsExterior) {
    // In an interior, a reference with object navmeshes enters neither list; its copies in
    // ObjectNavMeshes are all that stands for it.
    InsertionReferences.Add(reference);
  }
  return true;
}
