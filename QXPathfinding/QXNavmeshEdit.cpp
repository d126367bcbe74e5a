// QXNavmesh's editing operations.

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXPathfinding/QXPathingNumericIDVisitor.h"

#include <utility>

namespace {

// Appends to an array of 16-bit indices: the new index, or 0xFFFF when the
// array already holds 0xFFFF elements or cannot grow.
template <class T>
uint16_t AddIndexed(QXTArray<T>& array, const T& value) {
  // 0xFFFF stands for no index, so the last index handed out is 0xFFFE.
  if (array.GetSize() >= QXNavmesh::kNone) return QXNavmesh::kNone;
  const uint32_t index = array.Add(value);
  return index == QXTArrayBase::kInvalidIndex ? QXNavmesh::kNone : uint16_t(index);
}

// Gives the edge's info bits shifted down to bit 0, as SetField takes them.
uint32_t GetField(uint32_t flags, uint32_t edge) {
  return (flags >> QXNavmeshTriangle::kEdgeInfoShift[edge]) & QXNavmeshTriangle::kEdgeInfoMask;
}

uint32_t SetField(uint32_t flags, uint32_t edge, uint32_t field) {
  const uint32_t shift = QXNavmeshTriangle::kEdgeInfoShift[edge];
  // The old bits are cleared first, and the new value is masked so that it can't spill into
  // neighbouring flags.
  return (flags & ~(QXNavmeshTriangle::kEdgeInfoMask << shift)) | ((field & QXNavmeshTriangle::kEdgeInfoMask) << shift);
}

// Rebuilds a triangle from the old edge order: new edge i takes old edge from[i].
void ReorderEdges(QXNavmeshTriangle& triangle, const uint32_t from[3]) {
  // The copy is needed because the loop overwrites slots it still has to read. With from = {2, 0,
  // 1}, vertices (5, 6, 7) become (7, 5, 6), and the links move the same way.
  const QXNavmeshTriangle old = triangle;
  // Only the extra-info bits are rebuilt here. The edge info fields stay in their old places, so
  // the caller has to rewrite them afterwards.
  uint32_t flags = old.flags & ~QXNavmeshTriangle::kExtraInfoFlags;
  for (uint32_t i = 0; i < 3; ++i) {
    triangle.vertices[i] = old.vertices[from[i]];
    triangle.edgeLinks[i] = old.edgeLinks[from[i]];
    // The flag has to travel with its link, since it decides whether the link is an index into the
    // extra-info records.
    if (old.HasExtraInfo(from[i])) flags |= 1u << i;
  }
  triangle.flags = flags;
}

}  // namespace

uint16_t QXNavmesh::AddVertex(const NiPoint3& point) {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  return AddIndexed(m_vertices, point);
}

uint16_t QXNavmesh::AddTriangle(const QXNavmeshTriangle& triangle) {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  return AddIndexed(m_triangles, triangle);
}

uint16_t QXNavmesh::AddEdgeExtraInfo(const QXNavmeshEdgeExtraInfo& record) {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  return AddIndexed(m_edgeExtraInfos, record);
}

uint16_t QXNavmesh::AddDoor(const QXNavmeshDoorPortal& entry) {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  return AddIndexed(m_doors, entry);
}

// Fills the gap with the last vertex and renumbers the triangles that used it. With 10 vertices,
// removing 3 moves vertex 9 into slot 3, and each triangle corner naming 9 now names 3. Corners
// that named the removed vertex are not changed, so callers have to deal with those triangles
// themselves.
void QXNavmesh::RemoveVertex(uint16_t index) {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  if (index >= m_vertices.GetSize()) {
    CheckedAt(m_vertices, index);
    return;
  }
  const uint32_t last = m_vertices.GetSize() - 1;
  m_vertices.RemoveFast(index, 1);
  // Removing the last vertex moves nothing, so no corner needs a new number.
  if (index == last) return;
  for (QXNavmeshTriangle& triangle : m_triangles) {
    for (uint16_t& vertex : triangle.vertices) {
      if (vertex == last) vertex = index;
    }
  }
}

void QXNavmesh::RemoveEdgeExtraInfo(uint16_t index) {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  if (index >= m_edgeExtraInfos.GetSize()) {
    CheckedAt(m_edgeExtraInfos, index);
    return;
  }
  // Taken before the removal, since it is the old index of the record that moves into the gap.
  // Unlike RemoveVertex, there is no early return for the last record, because edges naming it
  // must still be cleared.
  const uint32_t last = m_edgeExtraInfos.GetSize() - 1;
  m_edgeExtraInfos.RemoveFast(index, 1);
  for (QXNavmeshTriangle& triangle : m_triangles) {
    if ((triangle.flags & QXNavmeshTriangle::kExtraInfoFlags) == 0) continue;
    for (uint32_t edge = 0; edge < 3; ++edge) {
      if (!triangle.HasExtraInfo(edge)) continue;
      // Tested before the moved record: when index is also last, both tests match and the edge
      // must lose its record. Flag and link are cleared together so that the old record index is
      // not left behind as an ordinary link.
      if (triangle.edgeLinks[edge] == index) {
        triangle.flags &= ~(1u << edge);
        triangle.edgeLinks[edge] = kNone;
      } else if (triangle.edgeLinks[edge] == last) {
        triangle.edgeLinks[edge] = index;
      }
    }
  }
}

QXNavmeshEdgeExtraInfo* QXNavmesh::GetOrCreateEdgeExtraInfo(uint16_t triangle, uint32_t edge) {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  QXNavmeshEdgeExtraInfo* record = GetEdgeExtraInfo(triangle, edge);
  if (record == nullptr) {
    QXNavmeshTriangle* owner = GetTriangle(triangle);
    if (owner == nullptr || edge > 2) return nullptr;
    const uint16_t index = AddEdgeExtraInfo(QXNavmeshEdgeExtraInfo{});
    // The triangle is changed only once the record exists, so a failed add leaves the edge as it
    // was.
    if (index == kNone) return nullptr;
    owner->flags |= 1u << edge;
    owner->edgeLinks[edge] = index;
    // Points into the array, so the result holds only until records are next added or removed.
    record = m_edgeExtraInfos.GetData() + index;
  }
  // Runs for a record that already existed as well: its portal target is reset, while its type is
  // kept.
  record->navmeshID = 0;
  record->triangle = kNone;
  return record;
}

void QXNavmesh::SetEdgeInfo(uint16_t triangle, uint32_t edge, uint32_t value, bool left, bool right) {
  QXNavmeshTriangle* record = GetTriangle(triangle);
  if (record != nullptr) QXNavmeshTriangle::SetEdgeInfo(*record, edge, value, left, right);
}

void QXNavmesh::FlipTriangle(uint16_t triangle) {
  QXNavmeshTriangle* record = GetTriangle(triangle);
  if (record == nullptr) return;
  // V0 and V2 swap, so edges 0 and 1 swap, each keeping its two vertices.
  const uint32_t field0 = GetField(record->flags, 0);
  const uint32_t field1 = GetField(record->flags, 1);
  const uint32_t extra0 = record->flags & 1u;
  const uint32_t extra1 = record->flags & 2u;
  std::swap(record->vertices[0], record->vertices[2]);
  std::swap(record->edgeLinks[0], record->edgeLinks[1]);
  // Swaps the extra-info bits of edges 0 and 1 to follow the swapped links: low bits 01 become 10.
  // Edge 2 joins the same two vertices as before, so its bit and link stay.
  record->flags = (record->flags & ~3u) | (extra0 << 1) | (extra1 >> 1);
  record->flags = SetField(SetField(record->flags, 0, field1), 1, field0);
}

// Turns the triangle by one place so that an edge with info moves to the other info slot, edge 0
// being tried first. The result tells callers how to renumber: the new edge is the old one minus
// the result, modulo 3. With -1, old edge 0 becomes 1; with 1, old edge 1 becomes 0. A missing
// triangle gives 0.
int32_t QXNavmesh::RotateTriangle(uint16_t triangle) {
  QXNavmeshTriangle* record = GetTriangle(triangle);
  if (record == nullptr) return 0;
  const uint32_t field0 = GetField(record->flags, 0);
  const uint32_t field1 = GetField(record->flags, 1);
  if ((field0 & 0xF) != 0) {
    // (V0, V1, V2) -> (V2, V0, V1): old edge 0 becomes edge 1.
    const uint32_t from[3] = {2, 0, 1};
    ReorderEdges(*record, from);
    // When the low four bits are 1, only they are carried over; from 2 up the whole field moves.
    // Slot 0 is then zeroed, as it now belongs to old edge 2, whose info is not tracked here.
    const uint32_t moved = (field0 & 0xF) >= 2 ? field0 : (field0 & 0xF);
    record->flags = SetField(SetField(record->flags, 1, moved), 0, 0);
    return -1;
  }
  // (V0, V1, V2) -> (V1, V2, V0): old edge 1 becomes edge 0.
  const uint32_t from[3] = {1, 2, 0};
  ReorderEdges(*record, from);
  record->flags = SetField(SetField(record->flags, 0, (field1 & 0xF) != 0 ? field1 : 0), 1, 0);
  return 1;
}

// Rebuilds the list from nothing, in ascending triangle order. It holds indices and reflects the
// flags at the time of the call, so it has to be run again after triangles or their flags change.
void QXNavmesh::BuildFlaggedTriangleList() {
  m_coverTriangles.Clear(false);
  for (uint32_t t = 0; t < m_triangles.GetSize() && t < kNone; ++t) {
    const uint32_t flags = m_triangles.GetData()[t].flags;
    if ((flags & QXNavmeshTriangle::kDisabled) == 0 && (flags & QXNavmeshTriangle::kCoverBits) != 0) {
      m_coverTriangles.Add(uint16_t(t));
    }
  }
}

void QXNavmesh::CollectTriangleVertices(const QXTArray<uint16_t>& triangles, QXTArray<uint16_t>& out) const {
  for (uint16_t t : triangles) {
    const QXNavmeshTriangle* record = GetTriangle(t);
    if (record == nullptr) continue;
    // Adds to whatever out already holds and skips repeats: triangles (1, 2, 3) and (3, 2, 4) give
    // 1, 2, 3, 4 in an empty array.
    for (uint16_t vertex : record->vertices) out.AddUnique(vertex);
  }
}

void QXNavmesh::CollectTriangleExtraInfos(const QXTArray<uint16_t>& triangles, QXTArray<uint16_t>& out) const {
  for (uint16_t t : triangles) {
    const QXNavmeshTriangle* record = GetTriangle(t);
    if (record == nullptr) continue;
    for (uint32_t edge = 0; edge < 3; ++edge) {
      // Plain Add, so a triangle listed twice yields its records twice.
      if (record->HasExtraInfo(edge)) out.Add(record->edgeLinks[edge]);
    }
  }
}

void QXNavmesh::VisitNumericIDs(QXPathingNumericIDVisitor& visitor) {
  if (m_pathingCell) m_pathingCell->VisitNumericIDs(visitor);
  // Edges without a portal pass their ID of 0 too, so the visitor has to expect it.
  for (QXNavmeshEdgeExtraInfo& record : m_edgeExtraInfos) visitor.Visit(record.navmeshID);
  for (QXNavmeshDoorPortal& entry : m_doors) {
    if (entry.door) entry.door->VisitNumericIDs(visitor);
  }
}

// The grid and the cover list hold triangle indices, so they are emptied along with the triangles.
// m_pathingCell is kept.
void QXNavmesh::Clear() {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  m_vertices.Clear(true);
  m_triangles.Clear(true);
  m_edgeExtraInfos.Clear(true);
  m_grid.Clear();
  m_coverTriangles.Clear(true);
  m_obstacles.Clear(true);
  m_doors.Clear(true);
}
