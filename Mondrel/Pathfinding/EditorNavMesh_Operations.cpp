// The editing operations of the navmesh working set: vertices and triangles
// added, navmeshes merged, objects deleted and triangles rotated, each
// changing the NavMesh forms in place, keeping the objects' links and
// indices, and marking the forms altered.

#include <cstdio>
#include <set>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

void UpdateNavMeshScene() {
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->UpdateSceneGraph();
}

// The kind of a link seen from its other side: ledges up and down swap.
uint32_t OtherSideKind(uint32_t kind) {
  if (kind == 1) return 2;
  if (kind == 2) return 1;
  return kind;
}

// The far side of a kept link across one edge of a rotated triangle.
struct KeptLink {
  bool kept = false;
  uint32_t kind = 0;
  QXTSmartPointer<NavMesh> other;
  uint16_t otherTriangle = 0xFFFF;
  int32_t otherEdge = -1;
};

}  // namespace

NavMeshEditVertex* EditorNavMesh::AddVertex(const NiPoint3& point, NavMesh* navMesh, bool notify) {
  if (navMesh == nullptr) return nullptr;
  navMesh->EnsureNavMeshInfo();
  const uint16_t index = navMesh->AddVertex(point);
  if (index == 0xFFFF) return nullptr;
  // Entries left from an earlier vertex of the same index.
  navMesh->RemoveVertexP(index);
  navMesh->RemoveVertexN(index);
  NavMeshEditVertex* vertex = CreateVertexObject(navMesh, index, notify);
  navMesh->SetAltered(true);
  UpdateNavMeshScene();
  return vertex;
}

NavMeshEditTriangle* EditorNavMesh::CreateTriangle(NavMeshEditVertex* vertexA, NavMeshEditVertex* vertexB,
                                                   NavMeshEditVertex* vertexC, QXTArray<NavMeshEditEdge*>* newEdges,
                                                   bool notify) {
  if (vertexA == nullptr || vertexB == nullptr || vertexC == nullptr) return nullptr;
  NavMesh* navMeshA = vertexA->GetNavMesh();
  const QRNObjectCELL* cell = navMeshA->GetParentCell();
  if (vertexB->GetNavMesh()->GetParentCell() != cell || vertexC->GetNavMesh()->GetParentCell() != cell) return nullptr;
  if (vertexB->GetNavMesh() != navMeshA) MergeNavMeshes(navMeshA, vertexB->GetNavMesh());
  if (vertexC->GetNavMesh() != navMeshA) MergeNavMeshes(navMeshA, vertexC->GetNavMesh());
  const uint16_t index = navMeshA->AddTriangleOriented(vertexA->GetIndex(), vertexB->GetIndex(), vertexC->GetIndex());
  if (index == 0xFFFF) return nullptr;
  navMeshA->RelinkTriangle(index);
  const QXNavmeshTriangle* record = navMeshA->GetTriangle(index);
  NavMeshEditVertex* second = record->vertices[1] == vertexB->GetIndex() ? vertexB : vertexC;
  NavMeshEditVertex* third = record->vertices[2] == vertexC->GetIndex() ? vertexC : vertexB;
  NavMeshEditTriangle* triangle = CreateTriangleObject(navMeshA, index, vertexA, second, third, newEdges, notify);
  navMeshA->SetAltered(true);
  UpdateNavMeshScene();
  return triangle;
}

void EditorNavMesh::MergeNavMeshes(NavMesh* navMeshA, NavMesh* navMeshB) {
  if (navMeshA == nullptr || navMeshB == nullptr || navMeshA == navMeshB) return;
  // Held while its objects still name it.
  const QXTSmartPointer<NavMesh> heldB(navMeshB);
  const uint32_t vertexBase = navMeshA->GetVertexCount();
  const uint32_t triangleBase = navMeshA->GetTriangleCount();
  navMeshA->AppendNavMesh(*navMeshB, true);
  navMeshB->SetDeleted(true);
  navMeshA->SetAltered(true);
  for (uint32_t i = 0; i < m_vertices.GetSize(); ++i) {
    NavMeshEditVertex* vertex = m_vertices[i];
    if (vertex->GetNavMesh() != navMeshB) continue;
    vertex->SetNavMesh(navMeshA);
    vertex->SetIndex(uint16_t(vertex->GetIndex() + vertexBase));
  }
  for (uint32_t i = 0; i < m_triangles.GetSize(); ++i) {
    NavMeshEditTriangle* triangle = m_triangles[i];
    if (triangle->GetNavMesh() != navMeshB) continue;
    triangle->SetNavMesh(navMeshA);
    triangle->SetIndex(uint16_t(triangle->GetIndex() + triangleBase));
  }
  for (uint32_t i = 0; i < m_edges.GetSize(); ++i) {
    if (m_edges[i]->GetNavMesh() == navMeshB) m_edges[i]->SetNavMesh(navMeshA);
  }
}

void EditorNavMesh::DeleteObjects(const NavMeshEditObjectSet& objects, bool refresh, bool listIsFinal) {
  // 1. The deletion set.
  NavMeshEditObjectSet set;
  if (listIsFinal) {
    for (uint32_t i = 0; i < objects.GetSize(); ++i) set.AddUnique(objects[i]);
  } else {
    for (uint32_t i = 0; i < objects.GetSize(); ++i) {
      NavMeshEditObject* object = objects[i];
      if (object == nullptr || object->IsKindOf(NavMeshEditEdge::ms_RTTI)) continue;
      AddObjectToSet(object, set);
    }
  }
  if (set.GetSize() == 0) return;
  std::set<NavMesh*> changed;
  // 2. Triangles: the navmesh's last triangle moves into the hole, and its object with it.
  for (uint32_t i = 0; i < set.GetSize(); ++i) {
    auto* triangle = NiDynamicCast<NavMeshEditTriangle>(set[i]);
    if (triangle == nullptr || triangle->GetIndex() == 0xFFFF) continue;
    NavMesh* navMesh = triangle->GetNavMesh();
    const uint16_t freed = triangle->GetIndex();
    navMesh->DeleteTriangle(freed);
    triangle->SetIndex(0xFFFF);
    if (NavMeshEditTriangle* moved = FindTriangleObject(navMesh, uint16_t(navMesh->GetTriangleCount()))) {
      moved->SetIndex(freed);
    }
    changed.insert(navMesh);
  }
  // 3. Vertices: the same, the PNAM and NNAM lists following the moved vertex.
  for (uint32_t i = 0; i < set.GetSize(); ++i) {
    auto* vertex = NiDynamicCast<NavMeshEditVertex>(set[i]);
    if (vertex == nullptr || vertex->GetIndex() == 0xFFFF) continue;
    NavMesh* navMesh = vertex->GetNavMesh();
    const uint16_t freed = vertex->GetIndex();
    navMesh->RemoveVertexFollowingSets(freed);
    vertex->SetIndex(0xFFFF);
    if (NavMeshEditVertex* moved = FindVertexObject(navMesh, uint16_t(navMesh->GetVertexCount()))) {
      moved->SetIndex(freed);
    }
    changed.insert(navMesh);
  }
  // 4 and 5. Deleted, and forgotten by the neighbours that survive.
  for (uint32_t i = 0; i < set.GetSize(); ++i) set[i]->SetState(NavMeshEditObject::kStateDeleted);
  for (uint32_t i = 0; i < set.GetSize(); ++i) set[i]->Unlink(&set, refresh);
  // 6. Out of the working set.
  for (uint32_t i = 0; i < set.GetSize(); ++i) {
    RemoveObject(set[i]);
    delete set[i];
  }
  for (NavMesh* navMesh : changed) navMesh->SetAltered(true);
  UpdateNavMeshScene();
}

int32_t EditorNavMesh::RotateTriangle(NavMeshEditTriangle* triangle, NavMeshEditTriangle*& newTriangle, bool notify) {
  newTriangle = nullptr;
  if (triangle == nullptr || triangle->GetNavMeshTriangle() == nullptr) return 1;
  const QXTSmartPointer<NavMesh> navMesh(triangle->GetNavMesh());
  const uint16_t index = triangle->GetIndex();
  // 1 and 2. Rotated in place, then copied.
  const int32_t result = navMesh->RotateTriangle(index);
  QXNavmeshTriangle copy = *navMesh->GetTriangle(index);
  // 3. Each link to another navmesh is checked against the navmesh's own neighbour search.
  KeptLink links[3];
  for (uint32_t edge = 0; edge < 3; ++edge) {
    if (!copy.HasExtraInfo(edge)) continue;
    const QXNavmeshEdgeExtraInfo* record = navMesh->GetEdgeExtraInfo(index, edge);
    NavMeshInfoMap* map = QRN::GetNavMeshInfoMapIfExists();
    QXNavmeshInfo* info = record != nullptr && map != nullptr ? map->GetNavmeshInfo(record->navmeshID) : nullptr;
    QXTSmartPointer<QXNavmesh> infoNavMesh;
    if (info != nullptr) info->GetNavmesh(infoNavMesh);
    QXTSmartPointer<NavMesh> across;
    uint16_t other = 0xFFFF;
    int32_t otherEdge = -1;
    const bool found = navMesh->FindMatchingEdge(index, edge, across, other, otherEdge);
    bool good = found && record != nullptr && infoNavMesh && across &&
                static_cast<QXNavmesh*>(across.Get()) == infoNavMesh.Get() && other == record->triangle;
    if (good) {
      const QXNavmeshTriangle* far = across->GetTriangle(other);
      if (far == nullptr || otherEdge < 0 || !far->HasExtraInfo(uint32_t(otherEdge))) {
        ReportAssertionFailure("Mondrel\\Pathfinding\\EditorNavMesh", __LINE__, "No extra info on edge.");
        good = false;
      }
    }
    if (!good) {
      char cell[256] = "";
      if (const QRNObjectCELL* parent = navMesh->GetParentCell()) parent->GetDescription(cell, sizeof(cell));
      ReportWarning(WarningCategory::Pathfinding, "Rotate Triangle: Bad Edge %i Data in Triangle %i on Navmesh %x in %s",
                    int(edge), int(index), navMesh->GetFormID(), cell);
      copy.flags &= ~(1u << edge);
      copy.edgeLinks[edge] = 0xFFFF;
      continue;
    }
    links[edge] = KeptLink{true, record->type, across, other, otherEdge};
  }
  // 4. The old triangle alone goes.
  NavMeshEditObjectSet alone;
  alone.Add(triangle);
  DeleteObjects(alone, false, true);
  // 5. The copy comes back as a new triangle with its links and flags.
  const uint16_t added = navMesh->AddTriangleOriented(copy.vertices[0], copy.vertices[1], copy.vertices[2]);
  if (added == 0xFFFF) return result;
  QXNavmeshTriangle* record = navMesh->GetTriangle(added);
  for (int i = 0; i < 3; ++i) record->edgeLinks[i] = copy.edgeLinks[i];
  record->flags = copy.flags;
  // 6. Kept links are made anew on both sides.
  for (uint32_t edge = 0; edge < 3; ++edge) {
    if (!links[edge].kept) continue;
    record = navMesh->GetTriangle(added);
    record->flags &= ~(1u << edge);
    record->edgeLinks[edge] = 0xFFFF;
    if (QXNavmeshEdgeExtraInfo* own = navMesh->GetOrCreateEdgeExtraInfo(added, edge)) {
      own->type = links[edge].kind;
      own->navmeshID = links[edge].other->GetFormID();
      own->triangle = links[edge].otherTriangle;
    }
    if (QXNavmeshEdgeExtraInfo* far =
            links[edge].other->GetOrCreateEdgeExtraInfo(links[edge].otherTriangle, uint32_t(links[edge].otherEdge))) {
      far->type = OtherSideKind(links[edge].kind);
      far->navmeshID = navMesh->GetFormID();
      far->triangle = added;
    }
    links[edge].other->SetAltered(true);
  }
  // 7. The other edges link to their neighbours, and the triangle gets its object.
  navMesh->RelinkTriangle(added);
  newTriangle = CreateTriangleObjectForIndex(navMesh.Get(), added, nullptr, notify);
  navMesh->SetAltered(true);
  return result;
}

bool EditorNavMesh::ClearCellCover(QRNObjectCELL* cell, bool mergeCoverSplits) {
  if (cell == nullptr || !cell->TryCheckOutNavMeshes(true)) return false;
  const NavMeshArray& navMeshes = cell->GetNavMeshArray();
  for (uint32_t index = 0; index < navMeshes.GetCount(); ++index) {
    if (QXTSmartPointer<NavMesh> navMesh = navMeshes.GetNavMesh(index)) {
      navMesh->MergeMarkedTriangles(mergeCoverSplits);
      navMesh->SetAltered(true);
    }
  }
  return false;
}
