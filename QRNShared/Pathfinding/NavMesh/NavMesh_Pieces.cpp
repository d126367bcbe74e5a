// The navmesh form's edits between navmeshes: moving triangles into a new
// navmesh, appending one navmesh to another and splitting a navmesh into
// its connected pieces, with the portals of the navmeshes around them.

#include <algorithm>
#include <vector>

#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshEditorHooks.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {


// The position of value in list, or 0xFFFF.
uint16_t PositionInList(const QXTArray<uint16_t>& list, uint16_t value) {
  const uint32_t index = list.IndexOf(value);
  return index == QXTArray<uint16_t>::kInvalidIndex ? uint16_t(0xFFFF) : uint16_t(index);
}

}  // namespace

void NavMesh::GiveDoorPortals(uint16_t triangle, NavMesh& target, uint16_t targetTriangle) {
  for (int32_t index = FindDoorForTriangle(triangle); index >= 0; index = FindDoorForTriangle(triangle)) {
    if (m_doors[uint32_t(index)].door) {
      target.AddDoor({m_doors[uint32_t(index)].door, targetTriangle});
      DeleteDoorPortalFromArray(uint32_t(index));
    } else {
      RemoveDoorSlot(uint32_t(index));  // an empty slot goes, or the walk would not end
    }
  }
}

void NavMesh::RemapExternalLinks(NavMesh& source, const QXTArray<uint16_t>& oldTriangles, NavMesh& target,
                                 const QXTArray<uint16_t>& newTriangles) {
  NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  if (source.m_navmeshInfo == nullptr || map == nullptr) return;
  QXTArray<QXNavmeshInfo*> infos;
  source.GetAdjacentInfos(infos);
  for (QXNavmeshInfo* info : infos) {
    auto* other = static_cast<NavMesh*>(info->m_navmesh);
    if (other == nullptr) continue;
    for (QXNavmeshEdgeExtraInfo& record : other->m_edgeExtraInfos) {
      if (record.navmeshID != source.GetFormID()) continue;
      const uint16_t position = PositionInList(oldTriangles, record.triangle);
      if (position == kNone || position >= newTriangles.GetSize()) continue;
      record.navmeshID = target.GetFormID();
      record.triangle = newTriangles[position];
    }
    map->FillNavMeshInfo(*info, *other);
  }
}

void NavMesh::MoveTrianglesToNavMesh(const QXTArray<uint16_t>& triangles, NavMesh& target) {
  if (&target == this) return;
  // Each listed triangle once and in range, or the new indices would not follow the list.
  std::vector<bool> listed(GetTriangleCount(), false);
  for (uint16_t triangle : triangles) {
    if (triangle >= GetTriangleCount() || listed[triangle]) return;
    listed[triangle] = true;
  }
  if (target.GetTriangleCount() + triangles.GetSize() > kNone) return;
  const QXTSmartPointer<NavMesh> hold(this);
  const QXTSmartPointer<NavMesh> holdTarget(&target);
  const uint16_t first = uint16_t(target.GetTriangleCount());
  // 1. The triangles, with their door portals.
  for (uint32_t k = 0; k < triangles.GetSize(); ++k) {
    const uint16_t triangle = triangles[k];
    target.AddTriangle(m_triangles[triangle]);
    if ((m_triangles[triangle].flags & kTriangleFlagDoor) != 0) GiveDoorPortals(triangle, target, uint16_t(first + k));
  }
  // 2.
  target.RegisterDoorPortals();
  // 3. Their vertices, with the vertex sets.
  QXTArray<uint16_t> vertices;
  CollectTriangleVertices(triangles, vertices);
  if (vertices.GetSize() > 0xFFFE) QX_REPORT("Navmesh has more vertices than should be possible.");
  const uint32_t vertexBase = target.GetVertexCount();
  for (uint32_t p = 0; p < vertices.GetSize(); ++p) {
    const NiPoint3* point = GetVertex(vertices[p]);
    const uint16_t added = target.AddVertex(point != nullptr ? *point : NiPoint3{});
    if (IsVertexP(vertices[p])) {
      target.SetVertexP(added);
      RemoveVertexP(vertices[p]);
    } else if (IsVertexN(vertices[p])) {
      target.SetVertexN(added);
      RemoveVertexN(vertices[p]);
    }
  }
  // 4. Their portal records.
  QXTArray<uint16_t> records;
  CollectTriangleExtraInfos(triangles, records);
  const uint32_t recordBase = target.GetEdgeExtraInfoCount();
  for (uint16_t record : records) {
    target.AddEdgeExtraInfo(record < GetEdgeExtraInfoCount() ? m_edgeExtraInfos[record] : QXNavmeshEdgeExtraInfo{});
  }
  // 5. Renumbered for the target; links back into this navmesh become portal pairs.
  for (uint32_t k = 0; k < triangles.GetSize(); ++k) {
    const uint16_t moved = uint16_t(first + k);
    if (moved >= target.GetTriangleCount()) break;
    for (uint16_t& vertex : target.m_triangles[moved].vertices) {
      vertex = uint16_t(vertexBase + PositionInList(vertices, vertex));
    }
    for (uint32_t edge = 0; edge < 3; ++edge) {
      QXNavmeshTriangle& copy = target.m_triangles[moved];
      const uint16_t link = copy.edgeLinks[edge];
      if (copy.HasExtraInfo(edge)) {
        copy.edgeLinks[edge] = uint16_t(recordBase + PositionInList(records, link));
        continue;
      }
      if (link == kNone) continue;
      const uint16_t position = PositionInList(triangles, link);
      if (position != kNone) {
        copy.edgeLinks[edge] = uint16_t(first + position);
        continue;
      }
      copy.edgeLinks[edge] = kNone;
      int32_t back = -1;
      for (uint32_t i = 0; i < 3 && link < GetTriangleCount(); ++i) {
        if (m_triangles[link].GetEdgeLink(i) == triangles[k]) back = int32_t(i);
      }
      if (back < 0) {
        ReportWarning(WarningCategory::Pathfinding,
                      "Navmesh %08x, Tri %d, Edge %d has mismatched connection to Navmesh %08x, Tri %d, Edge %d",
                      target.GetFormID(), int(moved), int(edge), GetFormID(), int(link), 3);
        continue;
      }
      if (QXNavmeshEdgeExtraInfo* there = target.GetOrCreateEdgeExtraInfo(moved, edge)) {
        *there = {kPortalKind, GetFormID(), link};
      }
      if (QXNavmeshEdgeExtraInfo* here = GetOrCreateEdgeExtraInfo(link, uint32_t(back))) {
        *here = {kPortalKind, target.GetFormID(), moved};
      }
    }
  }
  // 6. Other navmeshes' portals follow the moved triangles.
  QXTArray<uint16_t> newIndices;
  for (uint32_t k = 0; k < triangles.GetSize(); ++k) newIndices.Add(uint16_t(first + k));
  RemapExternalLinks(*this, triangles, target, newIndices);
  // The target's info names this navmesh now, so the deletions below reach its portals.
  if (NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists(); map != nullptr && target.m_navmeshInfo != nullptr) {
    map->FillNavMeshInfo(*target.m_navmeshInfo, target);
  }
  // 7. The moved triangles go from here, the highest first.
  std::vector<uint16_t> sorted(triangles.begin(), triangles.end());
  std::sort(sorted.begin(), sorted.end());
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) DeleteTriangle(*it);
  // 8. And the vertices nothing uses any more.
  std::vector<bool> used(GetVertexCount(), false);
  for (const QXNavmeshTriangle& triangle : m_triangles) {
    for (uint16_t vertex : triangle.vertices) {
      if (vertex < used.size()) used[vertex] = true;
    }
  }
  for (uint32_t vertex = GetVertexCount(); vertex > 0; --vertex) {
    if (!used[vertex - 1]) RemoveVertexFollowingSets(uint16_t(vertex - 1));
  }
}

bool NavMesh::CanTake(uint32_t vertices, uint32_t triangles) const {
  return uint64_t(GetVertexCount()) + vertices <= kNone && uint64_t(GetTriangleCount()) + triangles <= kNone;
}

bool NavMesh::AppendNavMesh(NavMesh& other, bool full) {
  if (&other == this) return false;
  const QXTSmartPointer<NavMesh> hold(&other);
  // 1. The vertices.
  const uint32_t vertexBase = GetVertexCount();
  const uint32_t triangleBase = GetTriangleCount();
  const uint32_t recordBase = GetEdgeExtraInfoCount();
  if (!CanTake(other.GetVertexCount(), other.GetTriangleCount())) {
    QX_REPORT("Navmesh has more vertices than should be possible.");
    return false;
  }
  m_vertices.SetAllocSize(vertexBase + other.GetVertexCount());
  for (const NiPoint3& vertex : other.m_vertices) AddVertex(vertex);
  // 2. The triangles, renumbered.
  for (uint32_t i = 0; i < other.GetTriangleCount(); ++i) {
    QXNavmeshTriangle copy = other.m_triangles[i];
    for (uint16_t& vertex : copy.vertices) vertex = uint16_t(vertex + vertexBase);
    for (uint32_t edge = 0; edge < 3; ++edge) {
      if (copy.HasExtraInfo(edge)) {
        if (full) {
          copy.edgeLinks[edge] = uint16_t(copy.edgeLinks[edge] + recordBase);
        } else {
          // Its records do not come along: the edge becomes a border edge.
          copy.flags &= ~(1u << edge);
          copy.edgeLinks[edge] = kNone;
        }
      } else if (copy.edgeLinks[edge] != kNone) {
        copy.edgeLinks[edge] = uint16_t(copy.edgeLinks[edge] + triangleBase);
      }
    }
    if (!full) copy.flags &= ~kTriangleFlagDoor;
    const uint16_t added = AddTriangle(copy);
    if (full && (copy.flags & kTriangleFlagDoor) != 0) other.GiveDoorPortals(uint16_t(i), *this, added);
  }
  // 3.
  if (!full) return true;
  // 4. Doors, portal records, the neighbours' links; then the appended navmesh goes.
  RegisterDoorPortals();
  for (const QXNavmeshEdgeExtraInfo& record : other.m_edgeExtraInfos) AddEdgeExtraInfo(record);
  QXTArray<uint16_t> oldIndices;
  QXTArray<uint16_t> newIndices;
  for (uint32_t i = 0; i < other.GetTriangleCount(); ++i) {
    oldIndices.Add(uint16_t(i));
    newIndices.Add(uint16_t(triangleBase + i));
  }
  RemapExternalLinks(other, oldIndices, *this, newIndices);
  // This navmesh's own portals into the other, whether or not its info names
  // it yet: with those of the appended triangles back into this one they now
  // pair up inside this navmesh (the vertices on either side stay apart, so
  // they stay portals rather than ordinary links).
  for (QXNavmeshEdgeExtraInfo& record : m_edgeExtraInfos) {
    if (record.navmeshID != other.GetFormID() || record.triangle >= oldIndices.GetSize()) continue;
    record.navmeshID = GetFormID();
    record.triangle = uint16_t(triangleBase + record.triangle);
  }
  other.ClearNavMesh(true, true);
  return true;
}

void NavMesh::SplitDisconnectedPieces(QXTArray<QXTSmartPointer<NavMesh>>& out) {
  // 1.
  if (GetTriangleCount() < 2) return;
  QRNObjectCELL* cell = GetParentCell();
  // A piece needs a cell to live in.
  if (cell == nullptr) return;
  const QXTSmartPointer<NavMesh> hold(this);
  // 2. The piece of triangle 0 stays.
  for (QXNavmeshTriangle& triangle : m_triangles) triangle.flags &= ~kTriangleFlagWalked;
  CollectConnectedTriangles(0, nullptr);
  // 3. Every other piece goes into a navmesh of its own.
  const auto firstUnwalked = [this]() -> int32_t {
    for (uint32_t i = 0; i < GetTriangleCount(); ++i) {
      if ((m_triangles[i].flags & kTriangleFlagWalked) == 0) return int32_t(i);
    }
    return -1;
  };
  for (int32_t start = firstUnwalked(); start >= 0; start = firstUnwalked()) {
    QXTArray<uint16_t> piece;
    CollectConnectedTriangles(uint16_t(start), &piece);
    QXTSmartPointer<NavMesh> made(new NavMesh());
    // Without a data handler to give it an ID it could have no info of its own.
    if (made->GetFormID() == 0) break;
    made->SetPathingCellFromCell(cell);
    cell->GetNavMeshArray().AddNavMesh(made, true);
    made->EnsureNavMeshInfo();
    MoveTrianglesToNavMesh(piece, *made);
    for (QXNavmeshTriangle& triangle : made->m_triangles) triangle.flags &= ~kTriangleFlagWalked;
    out.Add(made);
  }
  // The marks served the walk only.
  for (QXNavmeshTriangle& triangle : m_triangles) triangle.flags &= ~kTriangleFlagWalked;
  // 4.
  NavMeshEditorHooks::RefreshEditingObjects();
}
