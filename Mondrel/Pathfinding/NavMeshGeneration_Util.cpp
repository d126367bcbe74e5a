#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"

#include <cmath>
#include <new>

#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/FileIO/ModelTests.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryManager.h"

namespace {

// Truncation toward zero after clamping as a float, so NaN and huge
// coordinates from damaged collision never reach an undefined conversion.
int32_t ClampedIndex(float offset, float extent, int32_t n) {
  if (!(extent > 0.0f)) return 0;
  const float cell = offset * float(n) / extent;
  if (!(cell > 0.0f)) return 0;
  if (cell >= float(n - 1)) return n - 1;
  return int32_t(cell);
}

}  // namespace

NavGenTriangleGrid::TriangleArray* NavGenTriangleGrid::MakeArrays(int32_t count) {
  void* memory = MemoryManager::GetSingleton().Allocate(sizeof(TriangleArray) * size_t(count), 0, false);
  if (memory == nullptr) return nullptr;
  TriangleArray* arrays = static_cast<TriangleArray*>(memory);
  for (int32_t k = 0; k < count; ++k) new (arrays + k) TriangleArray();
  return arrays;
}

void NavGenTriangleGrid::FreeArrays(TriangleArray*& arrays, int32_t count) {
  if (arrays == nullptr) return;
  for (int32_t k = 0; k < count; ++k) arrays[k].~TriangleArray();
  MemoryManager::GetSingleton().Deallocate(arrays, false);
  arrays = nullptr;
}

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
  MinX = minX - 10.0f;
  MinY = minY - 10.0f;
  MaxX = maxX + 10.0f;
  MaxY = maxY + 10.0f;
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

void NavGenTriangleGrid::Refill(const QXSimpleList<NavGenTriangle*>& triangleList) {
  for (int32_t k = 0; Cells != nullptr && k < Size * Size; ++k) Cells[k].Clear(false);
  for (NavGenTriangle* triangle : triangleList) Insert(triangle);
}

void NavGenTriangleGrid::SortUnique(TriangleArray& triangles) {
  if (triangles.GetSize() < 2) return;
  triangles.QuickSort(0, triangles.GetSize() - 1);
  uint32_t kept = 1;
  for (uint32_t k = 1; k < triangles.GetSize(); ++k) {
    if (triangles[k] != triangles[kept - 1]) triangles[kept++] = triangles[k];
  }
  triangles.SetSize(kept);
}

void NavGenTriangleGrid::BuildLineLists() {
  if (Cells == nullptr) return;
  FreeArrays(RowLists, Size);
  FreeArrays(ColumnLists, Size);
  RowLists = MakeArrays(Size);
  ColumnLists = MakeArrays(Size);
  if (RowLists == nullptr || ColumnLists == nullptr) {
    FreeArrays(RowLists, Size);
    FreeArrays(ColumnLists, Size);
    return;
  }
  for (int32_t j = 0; j < Size; ++j) {
    for (int32_t i = 0; i < Size; ++i) {
      for (NavGenTriangle* triangle : Cells[i * Size + j]) RowLists[j].Add(triangle);
    }
    SortUnique(RowLists[j]);
  }
  for (int32_t i = 0; i < Size; ++i) {
    for (int32_t j = 0; j < Size; ++j) {
      for (NavGenTriangle* triangle : Cells[i * Size + j]) ColumnLists[i].Add(triangle);
    }
    SortUnique(ColumnLists[i]);
  }
}

void NavGenTriangleGrid::CellIndex(float x, float y, int32_t& i, int32_t& j) const {
  i = ClampedIndex(x - MinX, MaxX - MinX, Size);
  j = ClampedIndex(y - MinY, MaxY - MinY, Size);
}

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
    for (int32_t j = minJ; j <= maxJ; ++j) Cells[i * Size + j].Add(triangle);
  }
}

const NavGenTriangleGrid::TriangleArray& NavGenTriangleGrid::GetCell(float x, float y) const {
  int32_t i, j;
  CellIndex(x, y, i, j);
  return Cells[i * Size + j];
}

const NavGenTriangleGrid::TriangleArray& NavGenTriangleGrid::GetRow(float x, float y) const {
  int32_t i, j;
  CellIndex(x, y, i, j);
  return RowLists[j];
}

const NavGenTriangleGrid::TriangleArray& NavGenTriangleGrid::GetColumn(float x, float y) const {
  int32_t i, j;
  CellIndex(x, y, i, j);
  return ColumnLists[i];
}

void NavGenTriangleGrid::Query(const NavGenTriangle& triangle, TriangleArray& out, bool useCache) {
  if (Cells == nullptr) return;
  int32_t minI, maxI, minJ, maxJ;
  GetRange(triangle, minI, maxI, minJ, maxJ);
  const int32_t count = (maxI - minI + 1) * (maxJ - minJ + 1);
  const int32_t cachedCount = (LastMaxX - LastMinX + 1) * (LastMaxY - LastMinY + 1);
  const bool inside = LastMinX >= 0 && minI >= LastMinX && maxI <= LastMaxX && minJ >= LastMinY && maxJ <= LastMaxY;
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
  if (count > 1) SortUnique(out);
}

void NavGenTriangleGrid::Destroy() {
  FreeArrays(Cells, Size * Size);
  FreeArrays(RowLists, Size);
  FreeArrays(ColumnLists, Size);
  Size = 0;
  LastMinX = LastMaxX = LastMinY = LastMaxY = -1;
}

uint32_t AddBox(QXTArray<NiPoint3>& rawVertices, QXTArray<NavGenRawTriangle>& rawTriangles,
                const NiPoint3 corners[2], const NiTransform& transform) {
  const NiPoint3& low = corners[0];
  const NiPoint3& high = corners[1];
  const uint32_t base = rawVertices.GetSize();
  for (int k = 0; k < 8; ++k) {
    const bool plusX = (k & 3) == 1 || (k & 3) == 2;
    const bool plusY = (k & 3) >= 2;
    const NiPoint3 corner(plusX ? high.x : low.x, plusY ? high.y : low.y, k >= 4 ? high.z : low.z);
    rawVertices.Add(transform * corner);
  }
  // Bottom, top, -x, +x, -y, +y; each quad (a, b, c, d) as (a, b, c) and (c, d, a).
  static const uint32_t kQuads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {3, 0, 4, 7},
                                        {1, 2, 6, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}};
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

constexpr uint32_t kImportOptionBox = 1;
constexpr uint32_t kImportOptionFilter = 2;

// Whether the 3D bound sphere reaches into the square (strictly).
bool ReachesSquare(const QRNObjectREFR* reference, float minX, float minY, float maxX, float maxY) {
  const NiAVObject* node = reference->Get3D();
  if (node == nullptr) return false;
  const NiBound& bound = node->GetWorldBound();
  const NiPoint3& centre = bound.GetCenter();
  const float radius = bound.GetRadius();
  return centre.x - radius < maxX && centre.x + radius > minX && centre.y - radius < maxY && centre.y + radius > minY;
}

}  // namespace

bool IsExcludedFromNavMeshGeneration(const QRNObjectREFR* reference) {
  if (reference == nullptr) return true;
  const QRNForm* base = reference->GetBaseObject();
  if (base == nullptr) return false;
  if (IsMarkerObject(base) || QRNObjectREFR::IsMarkerBaseObject(base)) return true;
  const uint8_t type = base->GetFormType();
  if (type == kFormTypeNPC_) return true;
  if (type == kFormTypeDOOR && reference->GetTeleportData() == nullptr) return true;
  return reference->GetNavMeshImportOption() == kImportOptionFilter;
}

ReferenceCollector::ReferenceCollector(QRNObjectCELL* cell) : m_cell(cell), m_references(kReserve) {
  if (cell == nullptr) ReportAssertionFailure(__FILE__, __LINE__, "ReferenceCollector created with NULL target cell.");
}

bool ReferenceCollector::Collect() {
  if (m_cell == nullptr) return false;
  // 1. The cell's own references, last first.
  for (uint32_t i = m_cell->GetReferenceCount(); i-- > 0;) {
    QRNObjectREFR* reference = m_cell->GetReferenceAt(i);
    if (reference != nullptr && !IsExcludedFromNavMeshGeneration(reference)) m_references.Add(reference);
  }
  // 2. An exterior also takes its loaded neighbours' references that reach into its square.
  if (!m_cell->IsInterior()) {
    QRNWorldSpace* world = m_cell->GetWorldSpace();
    if (world == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "exterior cell with no world space.");
    } else {
      const float minX = float(m_cell->GetGridX() * 4096);
      const float minY = float(m_cell->GetGridY() * 4096);
      const float maxX = minX + 4096.0f;
      const float maxY = minY + 4096.0f;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          const QRNPoint3 middle{minX + 2048.0f + 4096.0f * float(dx), minY + 2048.0f + 4096.0f * float(dy), 0.0f};
          QRNObjectCELL* neighbour = world->GetCellAtPosition(middle);
          if (neighbour == nullptr || !QRNObjectCELL::IsLoaded(neighbour, false)) continue;
          for (uint32_t i = neighbour->GetReferenceCount(); i-- > 0;) {
            QRNObjectREFR* reference = neighbour->GetReferenceAt(i);
            if (reference == nullptr || IsExcludedFromNavMeshGeneration(reference)) continue;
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
  ImportOption = base != nullptr && base->GetFormType() == kFormTypeFURN
                     ? int32_t(kImportOptionBox)
                     : int32_t(reference->GetNavMeshImportOption());
}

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
  if (triangleCount > geometry.GetTriListLength() / 3) triangleCount = geometry.GetTriListLength() / 3;
  uint32_t added = 0;
  for (uint32_t t = 0; t < triangleCount; ++t) {
    const uint16_t* v = list + size_t(t) * 3;
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
    // A damaged model's index past its vertices is skipped like a degenerate triangle.
    if (v[0] >= vertexCount || v[1] >= vertexCount || v[2] >= vertexCount) continue;
    NavGenRawTriangle raw;
    for (int c = 0; c < 3; ++c) raw.indices[c] = base + v[c];
    rawTriangles.Add(raw);
    ++added;
  }
  return added;
}
