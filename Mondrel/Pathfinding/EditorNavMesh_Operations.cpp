// The editing operations of the navmesh working set: vertices and triangles
// added, navmeshes merged, objects deleted and triangles rotated, each
// changing the NavMesh forms in place, keeping the objects' links and
// indices, and marking the forms altered.

#include <cstdio>
#include <set>
#include <vector>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/Pathfinding/NavMeshEditingManager.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

// Does nothing when there is no render window, so the editing operations can call it without a
// test.
void UpdateNavMeshScene() {
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->UpdateSceneGraph();
}

// Tells the user that navmeshes too large together were not merged.
void ShowMergeRefusal() {
  MessageBoxA(nullptr,
              "The navmeshes cannot be merged: together they would have more than 65535 vertices or triangles. "
              "Operation canceled",
              "Operation failure", MB_OK);
}

// The kind of a link seen from its other side: ledges up and down swap.
uint32_t OtherSideKind(uint32_t kind) {
  if (kind == 1) return 2;
  if (kind == 2) return 1;
  return kind;
}

// The far side of a kept link across one edge of a rotated triangle.
struct KeptLink {
  // Stays false for an edge without extra info and for one whose link fails the check, so step 6
  // of RotateTriangle passes over both.
  bool kept = false;
  // The kind as read from the rotated triangle's own side; the far record gets it through
  // OtherSideKind.
  uint32_t kind = 0;
  QXTSmartPointer<NavMesh> other;
  uint16_t otherTriangle = 0xFFFF;
  int32_t otherEdge = -1;
};

}  // namespace

// The record is added to the form first and the object is then made for its index. The result is
// null when navMesh is null or the form hands out no index (0xFFFF), and in both cases no object
// is made.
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

// The three vertices may belong to different navmeshes of one cell; the navmeshes of vertexB and
// vertexC are then merged into that of vertexA, which takes the new triangle. Vertices of
// different cells are refused before anything is changed. After a merge the vertex objects stay
// valid but have a new navmesh and index.
NavMeshEditTriangle* EditorNavMesh::CreateTriangle(NavMeshEditVertex* vertexA, NavMeshEditVertex* vertexB,
                                                   NavMeshEditVertex* vertexC, QXTArray<NavMeshEditEdge*>* newEdges,
                                                   bool notify) {
  if (vertexA == nullptr || vertexB == nullptr || vertexC == nullptr) return nullptr;
  NavMesh* navMeshA = vertexA->GetNavMesh();
  const QRNObjectCELL* cell = navMeshA->GetParentCell();
  if (vertexB->GetNavMesh()->GetParentCell() != cell || vertexC->GetNavMesh()->GetParentCell() != cell) return nullptr;
  NavMesh* navMeshB = vertexB->GetNavMesh() != navMeshA ? vertexB->GetNavMesh() : nullptr;
  // Null also when vertexC shares the navmesh of vertexB, so that this navmesh is counted and
  // merged once. With A in one navmesh and B and C both in a second, navMeshB is the second and
  // navMeshC is null.
  NavMesh* navMeshC = vertexC->GetNavMesh() != navMeshA && vertexC->GetNavMesh() != navMeshB ? vertexC->GetNavMesh()
                                                                                               : nullptr;
  // Both merges and the new triangle fit, or no merge is made.
  uint32_t addedVertices = 0;
  // The count starts at one for the new triangle itself: merging navmeshes of 100 and 50 triangles
  // asks for room for 151.
  uint32_t addedTriangles = 1;
  for (const NavMesh* other : {navMeshB, navMeshC}) {
    if (other == nullptr) continue;
    addedVertices += other->GetVertexCount();
    addedTriangles += other->GetTriangleCount();
  }
  // The sum is tested, because testing one navmesh at a time could merge the first and then refuse
  // the second. Without a merge this test is left out, and a triangle that cannot be added shows
  // as index 0xFFFF below.
  if ((navMeshB != nullptr || navMeshC != nullptr) && !navMeshA->CanTake(addedVertices, addedTriangles)) {
    ShowMergeRefusal();
    return nullptr;
  }
  if (navMeshB != nullptr && !MergeNavMeshes(navMeshA, navMeshB)) return nullptr;
  if (navMeshC != nullptr && !MergeNavMeshes(navMeshA, navMeshC)) return nullptr;
  // The indices are read only here, since MergeNavMeshes has by now shifted those of the vertices
  // that came from another navmesh.
  const uint16_t index = navMeshA->AddTriangleOriented(vertexA->GetIndex(), vertexB->GetIndex(), vertexC->GetIndex());
  if (index == 0xFFFF) return nullptr;
  navMeshA->RelinkTriangle(index);
  const QXNavmeshTriangle* record = navMeshA->GetTriangle(index);
  // The form may store the last two vertices the other way round, and the object must list its
  // vertices in the order of the record. For a record of A, C, B the first test fails and second
  // becomes vertexC, then third becomes vertexB.
  NavMeshEditVertex* second = record->vertices[1] == vertexB->GetIndex() ? vertexB : vertexC;
  NavMeshEditVertex* third = record->vertices[2] == vertexC->GetIndex() ? vertexC : vertexB;
  NavMeshEditTriangle* triangle = CreateTriangleObject(navMeshA, index, vertexA, second, third, newEdges, notify);
  navMeshA->SetAltered(true);
  UpdateNavMeshScene();
  return triangle;
}

// Appends the elements of navMeshB to navMeshA, marks navMeshB deleted and renumbers its objects
// in the working set in place, so pointers to them stay good. False means a null or identical
// navmesh, too many elements together, or a failed append; the objects are then left as they were.
bool EditorNavMesh::MergeNavMeshes(NavMesh* navMeshA, NavMesh* navMeshB) {
  if (navMeshA == nullptr || navMeshB == nullptr || navMeshA == navMeshB) return false;
  if (!navMeshA->CanTake(navMeshB->GetVertexCount(), navMeshB->GetTriangleCount())) {
    ShowMergeRefusal();
    return false;
  }
  // Held while its objects still name it.
  const QXTSmartPointer<NavMesh> heldB(navMeshB);
  // Both counts must be read before the append makes them grow. They are the offsets of the
  // appended elements: with 100 vertices in navMeshA, vertex 5 of navMeshB becomes vertex 105.
  const uint32_t vertexBase = navMeshA->GetVertexCount();
  const uint32_t triangleBase = navMeshA->GetTriangleCount();
  if (!navMeshA->AppendNavMesh(*navMeshB, true)) return false;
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
  // Edges need no new index here, only the navmesh they name.
  for (uint32_t i = 0; i < m_edges.GetSize(); ++i) {
    if (m_edges[i]->GetNavMesh() == navMeshB) m_edges[i]->SetNavMesh(navMeshA);
  }
  return true;
}

// Removes the records from their navmeshes, then the objects from the working set, and frees the
// objects, so a caller must drop its pointers to them. With listIsFinal the list is taken as it
// stands; otherwise AddObjectToSet builds the set from each object. The refresh flag is handed on
// to the neighbours' unlinking.
void EditorNavMesh::DeleteObjects(const NavMeshEditObjectSet& objects, bool refresh, bool listIsFinal) {
  // 1. The deletion set.
  NavMeshEditObjectSet set;
  if (listIsFinal) {
    for (uint32_t i = 0; i < objects.GetSize(); ++i) set.AddUnique(objects[i]);
  } else {
    for (uint32_t i = 0; i < objects.GetSize(); ++i) {
      NavMeshEditObject* object = objects[i];
      // An edge in the caller's list is not a starting point for a deletion; it can only enter the
      // set through AddObjectToSet.
      if (object == nullptr || object->IsKindOf(NavMeshEditEdge::ms_RTTI)) continue;
      AddObjectToSet(object, set);
    }
  }
  if (set.GetSize() == 0) return;
  std::set<NavMesh*> changed;
  // 2. Triangles: the navmesh's last triangle moves into the hole, and its object with it.
  for (uint32_t i = 0; i < set.GetSize(); ++i) {
    auto* triangle = NiDynamicCast<NavMeshEditTriangle>(set[i]);
    // An index of 0xFFFF marks an object that no longer has a record, so nothing is deleted twice.
    if (triangle == nullptr || triangle->GetIndex() == 0xFFFF) continue;
    NavMesh* navMesh = triangle->GetNavMesh();
    const uint16_t freed = triangle->GetIndex();
    navMesh->DeleteTriangle(freed);
    // Cleared before the search for the moved object. If the freed triangle was the last one, its
    // old index equals the new count, and the search would otherwise find the very object being
    // deleted.
    triangle->SetIndex(0xFFFF);
    // After the deletion the new count equals the old index of the last triangle. With 10
    // triangles and index 3 freed, the count is 9, and the object still holding index 9 gets index
    // 3. If that object is in the set as well, its own turn reads the corrected index.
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
    // Cleared before the search below for the same reason as with triangles: the last vertex would
    // find itself.
    vertex->SetIndex(0xFFFF);
    if (NavMeshEditVertex* moved = FindVertexObject(navMesh, uint16_t(navMesh->GetVertexCount()))) {
      moved->SetIndex(freed);
    }
    changed.insert(navMesh);
  }
  // 4 and 5. Deleted, and forgotten by the neighbours that survive.
  for (uint32_t i = 0; i < set.GetSize(); ++i) set[i]->SetState(NavMeshEditObject::kStateDeleted);
  // A loop of its own, so that the whole set already bears the deleted state when the first object
  // is unlinked.
  for (uint32_t i = 0; i < set.GetSize(); ++i) set[i]->Unlink(&set, refresh);
  // 6. Out of the working set.
  for (uint32_t i = 0; i < set.GetSize(); ++i) {
    // Taken out before it is freed, so that the working set holds no pointer to a freed object.
    RemoveObject(set[i]);
    delete set[i];
  }
  for (NavMesh* navMesh : changed) navMesh->SetAltered(true);
  // 7. The infos the deletion changed are refilled once.
  if (NavMeshEditingManager* manager = NavMeshEditingManager::GetSingletonOrNull()) {
    manager->UpdatePendingNavMeshInfos();
  }
  UpdateNavMeshScene();
}

// Turns the order of the triangle's vertices by replacing the triangle: on success the old object
// is freed and newTriangle is the one to go on with. FindCoverEdges uses this to bring edge 2 into
// a slot with a cover field, and reads a result of -1 as slot 0 and any other as slot 1.
int32_t EditorNavMesh::RotateTriangle(NavMeshEditTriangle* triangle, NavMeshEditTriangle*& newTriangle, bool notify) {
  newTriangle = nullptr;
  // The result alone does not tell failure from success, so callers have to test newTriangle for
  // null.
  if (triangle == nullptr || triangle->GetNavMeshTriangle() == nullptr) return 1;
  // Navmesh and index are taken from the object now, because step 4 frees it while both the
  // navmesh and its records are still worked on.
  const QXTSmartPointer<NavMesh> navMesh(triangle->GetNavMesh());
  const uint16_t index = triangle->GetIndex();
  // 1 and 2. Rotated in place, then copied.
  const int32_t result = navMesh->RotateTriangle(index);
  // A copy by value, since the record itself is removed in step 4 and another triangle may move
  // into its place.
  QXNavmeshTriangle copy = *navMesh->GetTriangle(index);
  // 3. Each link to another navmesh is checked against the navmesh's own neighbour search.
  KeptLink links[3];
  for (uint32_t edge = 0; edge < 3; ++edge) {
    // Edges without extra info have no link to check; step 7 links them again.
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
    // A link is kept only when two sources agree: the navmesh that the record's ID leads to
    // through the info map, and the navmesh and triangle the search finds at this edge. A missing
    // record, map or info leaves infoNavMesh null and so makes the link bad.
    bool good = found && record != nullptr && infoNavMesh && across &&
                static_cast<QXNavmesh*>(across.Get()) == infoNavMesh.Get() && other == record->triangle;
    if (good) {
      const QXNavmeshTriangle* far = across->GetTriangle(other);
      // The far edge must carry extra info too, because a link is written on both of its sides.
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
      // Flag bit 0, 1 or 2 says that the edge of that number has extra info; for edge 2 the mask
      // clears the value 4. Together with a link of 0xFFFF the edge goes back as one without a
      // neighbour, which the relinking in step 7 can then fill.
      copy.flags &= ~(1u << edge);
      copy.edgeLinks[edge] = 0xFFFF;
      continue;
    }
    links[edge] = KeptLink{true, record->type, across, other, otherEdge};
  }
  // 4. The old triangle alone goes.
  NavMeshEditObjectSet alone;
  alone.Add(triangle);
  // The list is final, so the triangle's vertices are not drawn into the deletion; the new
  // triangle is built on their indices just below.
  DeleteObjects(alone, false, true);
  // 5. The copy comes back as a new triangle with its links and flags.
  const uint16_t added = navMesh->AddTriangleOriented(copy.vertices[0], copy.vertices[1], copy.vertices[2]);
  // By now the old triangle is gone, and newTriangle stays null to tell the caller so.
  if (added == 0xFFFF) return result;
  QXNavmeshTriangle* record = navMesh->GetTriangle(added);
  for (int i = 0; i < 3; ++i) record->edgeLinks[i] = copy.edgeLinks[i];
  record->flags = copy.flags;
  // 6. Kept links are made anew on both sides.
  for (uint32_t edge = 0; edge < 3; ++edge) {
    if (!links[edge].kept) continue;
    record = navMesh->GetTriangle(added);
    // The copied flag and link still speak of the extra info of the deleted triangle. They are
    // cleared first so that the edge gets a record of its own instead of being taken to have one.
    record->flags &= ~(1u << edge);
    record->edgeLinks[edge] = 0xFFFF;
    if (QXNavmeshEdgeExtraInfo* own = navMesh->GetOrCreateEdgeExtraInfo(added, edge)) {
      own->type = links[edge].kind;
      own->navmeshID = links[edge].other->GetFormID();
      own->triangle = links[edge].otherTriangle;
    }
    if (QXNavmeshEdgeExtraInfo* far =
            links[edge].other->GetOrCreateEdgeExtraInfo(links[edge].otherTriangle, uint32_t(links[edge].otherEdge))) {
      // The far side sees the link the other way round, so kind 1 here is written as 2 there,
      // while kind 0 stays 0.
      far->type = OtherSideKind(links[edge].kind);
      far->navmeshID = navMesh->GetFormID();
      // The far record has to name the new index, which can differ from the old one because the
      // last triangle moved into the hole.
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
  // The check-out comes first, so that no navmesh of the cell is changed when it fails.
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

// Makes the two triangles that replace one when newVertex is put on its edge from vertexD to
// vertexL, and hands on the old flags and cover. The vertices must be given in the winding of the
// old triangle: farVertex, vertexD, vertexL. The old triangle is left in place, as its record is
// still read here; SplitEdge deletes it afterwards.
void EditorNavMesh::SplitTriangle(NavMeshEditTriangle* triangle, NavMeshEditVertex* farVertex,
                                  NavMeshEditVertex* vertexD, NavMeshEditVertex* vertexL, NavMeshEditVertex* newVertex,
                                  QXTArray<NavMeshEditTriangle*>* newTriangles, QXTArray<NavMeshEditEdge*>* newEdges,
                                  bool notify) {
  NavMeshEditTriangle* first = CreateTriangle(farVertex, vertexD, newVertex, newEdges, notify);
  NavMeshEditTriangle* second = CreateTriangle(newVertex, vertexL, farVertex, newEdges, notify);
  if (newTriangles != nullptr) {
    if (first != nullptr) newTriangles->Add(first);
    if (second != nullptr) newTriangles->Add(second);
  }
  // The records are fetched only after both triangles were added, so that no pointer into the
  // navmesh is held while its triangles change.
  const QXNavmeshTriangle* old = triangle->GetNavMeshTriangle();
  if (old == nullptr || first == nullptr || second == nullptr) return;
  const uint32_t oldFlags = old->flags;
  QXNavmeshTriangle* firstRecord = first->GetNavMeshTriangle();
  QXNavmeshTriangle* secondRecord = second->GetNavMeshTriangle();
  constexpr uint32_t kUserFlags = QXNavmeshTriangle::kLargeActor | QXNavmeshTriangle::kPreferred |
                                  QXNavmeshTriangle::kWater;
  // These flags describe the whole area, so both halves take them over unchanged.
  if ((oldFlags & kUserFlags) != 0) {
    firstRecord->flags = (firstRecord->flags & ~kUserFlags) | (oldFlags & kUserFlags);
    secondRecord->flags = (secondRecord->flags & ~kUserFlags) | (oldFlags & kUserFlags);
    if (notify) {
      first->Refresh();
      second->Refresh();
    }
  }
  // Bits 16 to 21 hold the cover of edge 0 and bits 22 to 27 that of edge 1; with all of them zero
  // there is nothing to hand on.
  if ((oldFlags & 0x0FFF0000u) == 0) return;
  // The cover of the old edges: value and end (left) and start (right) corners; edge 2 has none.
  const int32_t k = triangle->GetVertexSlot(farVertex);
  if (k < 0) return;
  const auto value = [old](uint32_t edge) { return edge < 2 ? old->GetCoverValue(edge) : 0u; };
  const auto endCorner = [old](uint32_t edge) { return edge < 2 && old->HasLeftCover(edge); };
  const auto startCorner = [old](uint32_t edge) { return edge < 2 && old->HasRightCover(edge); };
  // Edge n runs from vertex n to the next, so the far vertex's slot gives all three edges. With
  // the far vertex in slot 2, the far edge is 2, the split edge 0 and the edge back 1; the far
  // edge then hands on no cover, since edge 2 has no field.
  const uint32_t farEdge = uint32_t(k);
  const uint32_t splitEdge = uint32_t(k + 1) % 3;
  const uint32_t backEdge = uint32_t(k + 2) % 3;
  // The vertex order chosen above pays off here. In both new triangles edges 0 and 1 lie on the
  // old outline and edge 2 is the new inner edge, the one without a cover field.
  QXNavmeshTriangle::SetEdgeInfo(*firstRecord, 0, value(farEdge), endCorner(farEdge), startCorner(farEdge));
  // The split edge's value goes to both halves, but each corner only to the half that touches it:
  // the start corner to the half at vertexD, the end corner to the half at vertexL. The new vertex
  // between them gets none.
  QXNavmeshTriangle::SetEdgeInfo(*firstRecord, 1, value(splitEdge), false, startCorner(splitEdge));
  QXNavmeshTriangle::SetEdgeInfo(*secondRecord, 0, value(splitEdge), endCorner(splitEdge), false);
  QXNavmeshTriangle::SetEdgeInfo(*secondRecord, 1, value(backEdge), endCorner(backEdge), startCorner(backEdge));
  // The edge objects were made before the cover was written, so they are refreshed once more to
  // show it.
  if (notify && newEdges != nullptr) {
    for (uint32_t i = 0; i < newEdges->GetSize(); ++i) (*newEdges)[i]->Refresh();
  }
}

// Puts a new vertex on the edge and replaces each triangle beside it by two. It returns the new
// vertex, or null when the edge has no triangle or more than two, or when no vertex could be
// added. After success the old triangles are deleted, so the caller goes on with the pieces in
// halves.
NavMeshEditVertex* EditorNavMesh::SplitEdge(const NiPoint3& point, NavMeshEditEdge* edge,
                                            QXTArray<NavMeshEditEdge*>* newEdges,
                                            QXTArray<NavMeshEditTriangle*>* newTriangles,
                                            QXTArray<NavMeshEditEdge*>* halves, bool notify) {
  if (edge == nullptr || edge->GetTriangles().GetSize() == 0) return nullptr;
  if (edge->GetTriangles().GetSize() > 2) {
    ReportWarning(WarningCategory::Pathfinding, "Attempting to split an edge that is connected to more than 2 triangles. ");
    return nullptr;
  }
  NavMeshEditVertex* endA = edge->GetVertex(0);
  NavMeshEditVertex* endB = edge->GetVertex(1);
  // For a border edge the second entry is null, and the steps below test for that.
  NavMeshEditTriangle* triangles[2] = {edge->GetTriangle(0), edge->GetTriangle(1)};
  NavMeshEditVertex* farVertices[2] = {nullptr, nullptr};
  for (int t = 0; t < 2; ++t) {
    for (uint32_t slot = 0; triangles[t] != nullptr && slot < 3; ++slot) {
      NavMeshEditVertex* vertex = triangles[t]->GetVertex(slot);
      if (vertex != endA && vertex != endB) {
        farVertices[t] = vertex;
        break;
      }
    }
  }
  NavMesh* navMesh = edge->GetNavMesh();
  NavMeshEditVertex* added = AddVertex(point, navMesh, notify);
  if (added == nullptr) return nullptr;
  // Lists of the caller's or local ones: the halves are found among the new edges.
  QXTArray<NavMeshEditEdge*> localEdges;
  QXTArray<NavMeshEditEdge*>* made = newEdges != nullptr ? newEdges : &localEdges;
  // The caller's list may already hold edges of earlier splits; the search for the halves starts
  // behind them.
  const uint32_t madeBase = made->GetSize();
  const int32_t slot = edge->GetEdgeIndexInTriangle(triangles[0]->GetIndex());
  // vertexD is the end at which the edge starts in the winding of the first triangle, which need
  // not be the first vertex of the edge object.
  NavMeshEditVertex* vertexD = slot >= 0 ? triangles[0]->GetVertex(uint32_t(slot)) : endA;
  NavMeshEditVertex* vertexL = vertexD == endA ? endB : endA;
  SplitTriangle(triangles[0], farVertices[0], vertexD, vertexL, added, newTriangles, made, notify);
  if (triangles[1] != nullptr) {
    // Two neighbours with the same winding run along their shared edge in opposite directions, so
    // the two ends change places.
    SplitTriangle(triangles[1], farVertices[1], vertexL, vertexD, added, newTriangles, made, notify);
  }
  if (halves != nullptr) {
    // Entry 0 is the half at vertexD and entry 1 the half at vertexL. An entry stays null if its
    // half was not made, and SplitEdgeAtPoints stops in that case.
    halves->SetSize(2);
    (*halves)[0] = nullptr;
    (*halves)[1] = nullptr;
    for (uint32_t i = madeBase; i < made->GetSize(); ++i) {
      NavMeshEditEdge* half = (*made)[i];
      // The inner edges to the far vertices touch the new vertex as well, so a half must also
      // touch one of the old ends.
      const bool atNew = half->GetVertex(0) == added || half->GetVertex(1) == added;
      if (atNew && (half->GetVertex(0) == vertexD || half->GetVertex(1) == vertexD)) (*halves)[0] = half;
      if (atNew && (half->GetVertex(0) == vertexL || half->GetVertex(1) == vertexL)) (*halves)[1] = half;
    }
  }
  // The old triangles go, and with them the old edge, now used by no triangle of its own.
  NavMeshEditObjectSet old;
  old.Add(triangles[0]);
  if (triangles[1] != nullptr) old.Add(triangles[1]);
  DeleteObjects(old, notify, false);
  navMesh->SetAltered(true);
  return added;
}

// Moves triangles of one navmesh into a new navmesh of the same cell. An empty pointer comes back,
// with nothing moved, for an empty list, a null entry, triangles of several navmeshes, a source
// without a cell, or a new form without an ID. After success the cell's objects have been built
// anew, so triangles have to be looked up again.
QXTSmartPointer<NavMesh> EditorNavMesh::MoveTrianglesToNewNavMesh(const QXTArray<NavMeshEditTriangle*>& triangles) {
  if (triangles.GetSize() == 0 || triangles[0] == nullptr) return QXTSmartPointer<NavMesh>();
  NavMesh* source = triangles[0]->GetNavMesh();
  for (uint32_t i = 0; i < triangles.GetSize(); ++i) {
    // The whole list is checked before the new navmesh is made, so a cancelled operation leaves
    // the cell as it was.
    if (triangles[i] == nullptr || triangles[i]->GetNavMesh() != source) {
      MessageBoxA(nullptr, "The triangles you selected are from more than 1 navmesh, Operation canceled",
                  "Operation failure", MB_OK);
      return QXTSmartPointer<NavMesh>();
    }
  }
  QRNObjectCELL* cell = source->GetParentCell();
  if (cell == nullptr) return QXTSmartPointer<NavMesh>();
  QXTSmartPointer<NavMesh> made(new NavMesh());
  // Without an ID from the data handler the new form could neither be saved
  // nor have an info of its own: nothing is moved.
  if (made->GetFormID() == 0) return QXTSmartPointer<NavMesh>();
  made->SetPathingCellFromCell(cell);
  // Entered in the cell's array before the rebuild below, which goes through that array and so
  // makes objects for the new navmesh too.
  cell->GetNavMeshArray().AddNavMesh(made, true);
  made->EnsureNavMeshInfo();
  made->SetAltered(true);
  source->SetAltered(true);
  QXTArray<uint16_t> indices;
  // The indices are copied out while the objects are still in the working set; the next step
  // removes them.
  for (uint32_t i = 0; i < triangles.GetSize(); ++i) indices.Add(triangles[i]->GetIndex());
  // The objects of the moved elements name nothing any more: the cell's set is built again.
  RemoveNavMeshArray(cell->GetNavMeshArray());
  source->MoveTrianglesToNavMesh(indices, *made);
  // Done again for both navmeshes, because the call above was made while the new one was still
  // empty.
  made->EnsureNavMeshInfo();
  source->EnsureNavMeshInfo();
  BuildFromNavMeshArray(cell->GetNavMeshArray(), true);
  return made;
}

namespace {

// The slot of triangle whose vertex pair is edge's two vertices, in either order; -1 (reported) when none.
int32_t FindLedgeEdgeSlot(const NavMeshEditTriangle& triangle, const NavMeshEditEdge& edge) {
  for (uint32_t slot = 0; slot < 3; ++slot) {
    const NavMeshEditVertex* a = triangle.GetVertex(slot);
    const NavMeshEditVertex* b = triangle.GetVertex((slot + 1) % 3);
    // Both orders are accepted, since the edge object may hold its vertices against the triangle's
    // winding.
    if ((a == edge.GetVertex(0) && b == edge.GetVertex(1)) || (a == edge.GetVertex(1) && b == edge.GetVertex(0))) {
      return int32_t(slot);
    }
  }
  ReportAssertionFailure("Mondrel\\Pathfinding\\EditorNavMesh", __LINE__,
                         "Did not find edge on the triangle the edge is associated with.");
  return -1;
}

// Used to tell which of two edges lies lower: ends at heights 100 and 140 give 120.
float MeanEdgeHeight(const NavMeshEditEdge& edge) {
  return 0.5f * (edge.GetVertex(0)->GetPosition().z + edge.GetVertex(1)->GetPosition().z);
}

}  // namespace

// Links two edges, or takes the link away if they are already linked to each other. Any link
// either edge had before is cut in both cases. With ledge the two sides get kinds 1 and 2 by
// height, without it both get 0. Each edge is taken with its first triangle only.
void EditorNavMesh::ToggleLedgePortal(NavMeshEditEdge* edgeP, NavMeshEditEdge* edgeQ, bool ledge, bool refresh) {
  if (edgeP == nullptr || edgeQ == nullptr) return;
  NavMeshEditTriangle* triangleP = edgeP->GetTriangle(0);
  NavMeshEditTriangle* triangleQ = edgeQ->GetTriangle(0);
  if (triangleP == nullptr || triangleQ == nullptr) return;
  NavMesh* navMeshP = triangleP->GetNavMesh();
  NavMesh* navMeshQ = triangleQ->GetNavMesh();
  // A triangle cannot be linked to itself, but two triangles of the same navmesh can be linked.
  if (navMeshP == navMeshQ && triangleP->GetIndex() == triangleQ->GetIndex()) return;
  const int32_t slotP = FindLedgeEdgeSlot(*triangleP, *edgeP);
  const int32_t slotQ = FindLedgeEdgeSlot(*triangleQ, *edgeQ);
  if (slotP < 0 || slotQ < 0) return;
  // Edges of equal height leave this false, so edgeQ then counts as the upper one.
  const bool qLower = MeanEdgeHeight(*edgeQ) < MeanEdgeHeight(*edgeP);
  const QXNavmeshEdgeExtraInfo* recordP = navMeshP->GetEdgeExtraInfo(triangleP->GetIndex(), uint32_t(slotP));
  const QXNavmeshEdgeExtraInfo* recordQ = navMeshQ->GetEdgeExtraInfo(triangleQ->GetIndex(), uint32_t(slotQ));
  // Both records must name the other side's navmesh; a link found on one side only does not count,
  // and a new one is made.
  const bool linked = recordP != nullptr && recordQ != nullptr && recordP->navmeshID == navMeshQ->GetFormID() &&
                      recordQ->navmeshID == navMeshP->GetFormID();
  // The edges they are linked to now, redrawn afterwards.
  std::vector<NavMeshEditEdge*> partners;
  // The partners have to be found before the edges are disconnected below, while their present
  // links still stand.
  if (!linked) {
    const struct {
      NavMesh* navMesh;
      uint16_t triangle;
      int32_t slot;
    } sides[] = {{navMeshP, triangleP->GetIndex(), slotP}, {navMeshQ, triangleQ->GetIndex(), slotQ}};
    for (const auto& side : sides) {
      QXTSmartPointer<NavMesh> across;
      uint16_t other = 0xFFFF;
      int32_t otherEdge = -1;
      if (!side.navMesh->FindMatchingEdge(side.triangle, uint32_t(side.slot), across, other, otherEdge)) continue;
      NavMeshEditTriangle* far = FindTriangleObject(across.Get(), other);
      if (far != nullptr && otherEdge >= 0 && far->GetEdge(uint32_t(otherEdge)) != nullptr) {
        partners.push_back(far->GetEdge(uint32_t(otherEdge)));
      }
    }
  }
  // Cut in either case: for linked edges this is the whole change, for others it makes room for
  // the new link.
  navMeshP->DisconnectEdge(triangleP->GetIndex(), uint32_t(slotP));
  navMeshQ->DisconnectEdge(triangleQ->GetIndex(), uint32_t(slotQ));
  navMeshP->EnsureNavMeshInfo();
  navMeshQ->EnsureNavMeshInfo();
  if (!linked) {
    // The kind tells how the far side lies as seen from this one. With edgeP at a mean height of
    // 200 and edgeQ at 50, edgeP gets 2 and edgeQ gets 1, the same pairing that OtherSideKind
    // keeps when a triangle is rotated.
    const uint32_t kindP = !ledge ? 0u : (qLower ? 2u : 1u);
    const uint32_t kindQ = !ledge ? 0u : (qLower ? 1u : 2u);
    if (QXNavmeshEdgeExtraInfo* own = navMeshP->GetOrCreateEdgeExtraInfo(triangleP->GetIndex(), uint32_t(slotP))) {
      own->type = kindP;
      own->navmeshID = navMeshQ->GetFormID();
      own->triangle = triangleQ->GetIndex();
    }
    if (QXNavmeshEdgeExtraInfo* own = navMeshQ->GetOrCreateEdgeExtraInfo(triangleQ->GetIndex(), uint32_t(slotQ))) {
      own->type = kindQ;
      own->navmeshID = navMeshP->GetFormID();
      own->triangle = triangleP->GetIndex();
    }
  }
  if (refresh) {
    edgeP->Refresh();
    edgeQ->Refresh();
    // The former partners have lost their link too and must be drawn again; the list is empty when
    // a link was only removed.
    for (NavMeshEditEdge* partner : partners) partner->Refresh();
  }
  // Repeated after the new records were written, since the call above came between cutting the old
  // links and making the new one.
  navMeshP->EnsureNavMeshInfo();
  navMeshQ->EnsureNavMeshInfo();
  navMeshP->SetAltered(true);
  navMeshQ->SetAltered(true);
}
