/*
 * Implements the navmesh's construction, teardown and basic lookups over its triangles, vertices,
 * edge records and doors. A triangle names its vertices by index, and GetTriangle and GetVertex
 * check each index and give null for a bad one. The methods built on them turn that null into
 * false, null, zero or a zero vector, so one bad record does not stop a scan. IsPointOverTriangle
 * adds a caller's filter to the geometric test.
 */
#include "QXPathfinding/QXNavmesh.h"

#include <algorithm>
#include <bit>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXPathfinding/FindTriangleForLocationFilter.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshInfoMap.h"
#include "QXPathfinding/QXNavmeshMath.h"

#include <cfloat>

QXNavmesh::QXNavmesh() {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  m_cutTriangles = new CutTriangleMap(37);
}

QXNavmeshInfo* QXNavmesh::GetNavmeshInfo() const {
  // A navmesh outside any map, or not bound to an info yet (while it loads),
  // has nothing to check against.
  const QXNavmeshInfoMap* map = QXNavmeshInfoMap::GetSingletonOrNull();
  if (map != nullptr && m_navmeshInfo != nullptr) {
    const QXNavmeshInfo* known = map->GetNavmeshInfo(GetNavmeshID());
    // An ID the map does not know passes. A mismatch is only reported: the navmesh's own pointer
    // is still the one returned.
    QX_ASSERT_FILE(QX_NAVMESH_FILE, known == nullptr || known == m_navmeshInfo, "Bad pNavmeshInfo pointer");
  }
  return m_navmeshInfo;
}

QXNavmesh::~QXNavmesh() {
  m_doors.Clear(true);
  m_closedDoors.Clear(true);
  m_obstacles.Clear(true);
  m_grid.Clear();
  // The map is held by a raw pointer that the constructor filled with new, so nothing else would
  // free it.
  delete m_cutTriangles;
  m_pathingCell.Release();
  // The navmesh must die through its last counted reference; a count above zero here means that a
  // holder would be left with a dangling pointer.
  QX_ASSERT_FILE(QX_NAVMESH_FILE, GetRefCount() == 0, "Bad refcount");
}

const NiPoint3* QXNavmesh::GetVertex(uint32_t index) const { return CheckedAt(m_vertices, index); }

QXNavmeshTriangle* QXNavmesh::GetTriangle(uint32_t index) const { return CheckedAt(m_triangles, index); }

bool QXNavmesh::GetTriangleVertices(uint32_t triangle, NiPoint3& v0, NiPoint3& v1, NiPoint3& v2) const {
  const QXNavmeshTriangle* record = GetTriangle(triangle);
  if (record == nullptr) return false;
  const NiPoint3* a = GetVertex(record->vertices[0]);
  const NiPoint3* b = GetVertex(record->vertices[1]);
  const NiPoint3* c = GetVertex(record->vertices[2]);
  if (a == nullptr || b == nullptr || c == nullptr) return false;
  // Written only after all three vertices are found, so a failed call leaves the outs as they
  // were.
  v0 = *a;
  v1 = *b;
  v2 = *c;
  return true;
}

bool QXNavmesh::GetEdgeVertexIndices(uint32_t triangle, uint32_t edge, uint16_t& first, uint16_t& second) const {
  if (edge > 2) {
    QX_ASSERT_FILE(QX_NAVMESH_FILE, false, "Wrong edge index, must be between 0 and 2");
    return false;
  }
  const QXNavmeshTriangle* record = GetTriangle(triangle);
  if (record == nullptr) return false;
  first = record->vertices[edge];
  // The modulo closes the loop: edge 2 runs from vertex 2 to vertex (2 + 1) % 3 = 0.
  second = record->vertices[(edge + 1) % 3];
  return true;
}

bool QXNavmesh::GetEdgeVertices(uint32_t triangle, uint32_t edge, NiPoint3& first, NiPoint3& second) const {
  uint16_t a;
  uint16_t b;
  if (!GetEdgeVertexIndices(triangle, edge, a, b)) return false;
  const NiPoint3* pa = GetVertex(a);
  const NiPoint3* pb = GetVertex(b);
  if (pa == nullptr || pb == nullptr) return false;
  first = *pa;
  second = *pb;
  return true;
}

NiPoint3 QXNavmesh::GetTriangleCenter(uint32_t triangle) const {
  // The stored factor lies just below the float nearest to one third.
  constexpr float kThird = std::bit_cast<float>(0x3EAAAA9Fu);
  NiPoint3 a;
  NiPoint3 b;
  NiPoint3 c;
  if (!GetTriangleVertices(triangle, a, b, c)) return {};
  // Because the factor is a little under a third, the result falls slightly toward the origin:
  // coordinates 0, 3 and 6 give just under 3. Code that compares centres should not expect exact
  // thirds.
  return (a + b + c) * kThird;
}

NiPoint3 QXNavmesh::GetTriangleNormal(uint32_t triangle) const {
  NiPoint3 a;
  NiPoint3 b;
  NiPoint3 c;
  if (!GetTriangleVertices(triangle, a, b, c)) return {};
  // The direction follows the winding, so swapping two vertices of the triangle reverses the
  // normal.
  return (b - a).UnitCross(c - a);
}

QXNavmeshEdgeExtraInfo* QXNavmesh::GetEdgeExtraInfo(uint32_t triangle, uint32_t edge) const {
  if (edge > 2) {
    QX_ASSERT_FILE(QX_NAVMESH_FILE, false, "GetEdgeExtraInfo() - Invalid edge index");
    return nullptr;
  }
  const QXNavmeshTriangle* record = GetTriangle(triangle);
  // The flag has to be tested before the link is used, since only a flagged edge's link is an
  // index into m_edgeExtraInfos.
  if (record == nullptr || !record->HasExtraInfo(edge)) return nullptr;
  const uint16_t link = record->edgeLinks[edge];
  // A link past the end of the records gives null without a report, unlike a bad triangle index.
  return link < m_edgeExtraInfos.GetSize() ? m_edgeExtraInfos.GetData() + link : nullptr;
}

uint32_t QXNavmesh::CountLinkedEdges(uint32_t triangle) const {
  const QXNavmeshTriangle* record = GetTriangle(triangle);
  if (record == nullptr) return 0;
  uint32_t count = 0;
  // The comparison adds 0 or 1, and flagged edges count too: links 5, 0xFFFF and 2 give 2.
  for (uint16_t link : record->edgeLinks) count += link != kNone;
  return count;
}

const QXNavmeshDoorPortal* QXNavmesh::GetDoor(uint32_t index) const { return CheckedAt(m_doors, index); }

int32_t QXNavmesh::FindDoorForTriangle(uint16_t triangle) const {
  for (uint32_t i = 0; i < m_doors.GetSize(); ++i) {
    if (m_doors.GetData()[i].triangle == triangle) return int32_t(i);
  }
  return -1;
}

bool QXNavmesh::GetBounds(NiPoint3& minimum, NiPoint3& maximum) const {
  bool found = false;
  for (uint32_t t = 0; t < m_triangles.GetSize(); ++t) {
    for (uint16_t vertex : m_triangles.GetData()[t].vertices) {
      // Skipped without a report, so the triangle's other vertices still count toward the bounds.
      if (vertex >= m_vertices.GetSize()) continue;
      const NiPoint3& p = m_vertices.GetData()[vertex];
      // The first usable vertex seeds both corners; starting from zero would pull the origin into
      // the box.
      if (!found) {
        minimum = p;
        maximum = p;
        found = true;
        continue;
      }
      minimum = {std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z)};
      maximum = {std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z)};
    }
  }
  return found;
}

bool QXNavmesh::HasPortalTo(uint32_t navmeshID) const {
  for (uint32_t t = 0; t < m_triangles.GetSize(); ++t) {
    for (uint32_t edge = 0; edge < 3; ++edge) {
      const QXNavmeshEdgeExtraInfo* info = GetEdgeExtraInfo(t, edge);
      if (info != nullptr && info->navmeshID == navmeshID) return true;
    }
  }
  return false;
}

bool QXNavmesh::CollectPortalTriangles(const QXNavmeshInfo& info, QXTArray<uint16_t>& out) const {
  out.Clear(false);
  out.SetAllocSize(100);
  // The second bound keeps the index within 16 bits, so the cast below cannot wrap or produce
  // 0xFFFF, which means none.
  for (uint32_t t = 0; t < m_triangles.GetSize() && t < kNone; ++t) {
    for (uint32_t edge = 0; edge < 3; ++edge) {
      const QXNavmeshEdgeExtraInfo* record = GetEdgeExtraInfo(t, edge);
      if (record != nullptr && record->navmeshID == info.m_navmeshID) {
        out.Add(uint16_t(t));
        // Without the break, a triangle with two edges to the same navmesh would be listed twice.
        break;
      }
    }
  }
  return !out.IsEmpty();
}

QXPathingCell* QXNavmesh::GetPathingCell() const { return m_pathingCell.GetChecked(); }

bool QXNavmesh::FindCutTriangleEntry(uint16_t triangle, QXTSmartPointer<QXNavmeshObstacleCutRecord>& out) const {
  // The null test comes first because the map is a pointer; a triangle without an entry gives
  // false as well.
  return m_cutTriangles != nullptr && m_cutTriangles->GetAt(triangle, out);
}

bool QXNavmesh::IsPointOverTriangle(uint32_t triangle, const NiPoint3& point,
                                    const FindTriangleForLocationFilter& filter, float& difference) const {
  NiPoint3 a;
  NiPoint3 b;
  NiPoint3 c;
  if (!GetTriangleVertices(triangle, a, b, c)) return false;
  float height;
  if (!QXNavmeshMath::HeightAboveTriangle(a, b, c, point, height, FLT_MAX, FLT_MAX)) return false;
  // The filter gets both the query point and its projection on the surface: a point at z 100 with
  // height -20 is checked against a surface point at z 80.
  if (!filter.Check(point, *this, uint16_t(triangle), {point.x, point.y, point.z + height})) return false;
  // Set only once the filter has accepted, so a caller trying several triangles keeps its earlier
  // difference after a rejection.
  difference = height;
  return true;
}
