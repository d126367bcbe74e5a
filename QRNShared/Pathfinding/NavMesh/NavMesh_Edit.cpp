// The navmesh form's triangle and door-portal edits that the checks and the
// save use. Arrays are compacted by moving the last element into a removed
// slot; whatever referred to the moved element is renumbered, here and in
// the navmeshes that link to this one.

#include <algorithm>
#include <vector>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraNavMeshPortal.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshEditorHooks.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshProgress.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/QXAssert.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"

// Yields 0 both for a portal without a door and for one whose door is not a PathingDoor, because
// dynamic_cast gives null in either case. The other methods take 0 to mean that there is no door
// to look up.
uint32_t NavMesh::GetPortalDoorID(const QXNavmeshDoorPortal& portal) {
  const auto* door = dynamic_cast<const PathingDoor*>(portal.door.Get());
  return door != nullptr ? door->m_doorID : 0;
}

// Null covers three cases: no door ID, an ID that finds no form, and a form that is not a
// reference. Callers treat them alike, as a door that is gone.
QRNObjectREFR* NavMesh::GetPortalDoorReference(const QXNavmeshDoorPortal& portal) {
  const uint32_t doorID = GetPortalDoorID(portal);
  QRNForm* form = doorID != 0 ? QRNForm::LookupByID(doorID) : nullptr;
  return form != nullptr ? form->AsReference() : nullptr;
}

bool NavMesh::HasDoorPortalOn(uint16_t triangle) const { return FindDoorForTriangle(triangle) >= 0; }

// The flag belongs to the triangle and several portals can name the same triangle, so it is
// cleared only when no portal is left on it. Call this after the slot has been taken out, or the
// portal being removed is itself found and the flag stays.
void NavMesh::ClearDoorFlagWhenUnused(uint16_t triangle) {
  if (HasDoorPortalOn(triangle)) return;
  if (QXNavmeshTriangle* flagged = GetTriangle(triangle)) flagged->flags &= ~kTriangleFlagDoor;
}

// Undoes both halves of a door link: the navmesh portal data on the door's reference and the slot
// in m_doors. An empty slot is reported and left where it is, which RemoveDoorPortalsOfTriangle
// recognises by the unchanged array size.
void NavMesh::DeleteDoorPortalFromArray(uint32_t index) {
  if (index >= m_doors.GetSize()) return;
  const QXNavmeshDoorPortal& portal = m_doors[index];
  if (!portal.door) {
    QX_REPORT("NavMesh::DeleteDoorPortalFromArray() - No door portal to delete");
    return;
  }
  const uint32_t doorID = GetPortalDoorID(portal);
  if (QRNObjectREFR* reference = GetPortalDoorReference(portal)) {
    // A refused check-out costs the removal of the form user and gives a warning, but does not
    // stop the deletion. The extra data and the slot go in either case.
    if (reference->TryCheckOut()) {
      reference->RemoveFormUser(this);
    } else {
      char description[600];
      GetDescription(description, sizeof(description));
      ReportWarning(WarningCategory::Pathfinding,
                    "Unable to check out Door %08x, that is pointing to %s, door will have a bad reference to modified navmesh",
                    doorID, description);
    }
    reference->GetExtraDataList().RemoveNavMeshPortal();
  } else {
    ReportWarning(WarningCategory::Pathfinding, "Attempting to remove a door portal to Door %08x, which no longer exists.",
                  doorID);
  }
  // Copied before the slot goes: portal is a reference into m_doors, and RemoveDoorSlot overwrites
  // or drops the element it refers to.
  const uint16_t triangle = portal.triangle;
  RemoveDoorSlot(index);
  ClearDoorFlagWhenUnused(triangle);
}

// The index must be in range, which also means the array is not empty; callers check this. Order
// is not kept: taking slot 1 out of five puts portal 4 into slot 1, so an index held across the
// call may name another portal.
void NavMesh::RemoveDoorSlot(uint32_t index) {
  const uint32_t last = m_doors.GetSize() - 1;
  if (index != last) m_doors[index] = m_doors[last];
  m_doors.RemoveRange(last, 1);
}

// Changes the navmesh side alone: the door's extra data and form users stay as they are, unlike in
// DeleteDoorPortalFromArray.
void NavMesh::RemoveDoorPortalAt(uint32_t index) {
  if (index >= m_doors.GetSize()) return;
  const uint16_t triangle = m_doors[index].triangle;
  RemoveDoorSlot(index);
  ClearDoorFlagWhenUnused(triangle);
}

// Keeps the two vertex sets in step with the renumbering that a removal causes. With 10 vertices,
// removing 3 takes 3 out of each set, and since vertex 9 now has number 3, a 9 in a set is
// replaced by a 3 at its sorted place. Callers must likewise drop any vertex number they still
// hold.
void NavMesh::RemoveVertexFollowingSets(uint16_t vertex) {
  const uint32_t count = GetVertexCount();
  if (vertex >= count) return;
  const uint16_t last = uint16_t(count - 1);
  RemoveVertex(vertex);
  for (QXTArray<uint16_t>* set : {&m_vertexSetP, &m_vertexSetN}) {
    const uint32_t removed = set->IndexOf(vertex);
    if (removed != QXTArray<uint16_t>::kInvalidIndex) set->RemoveRange(removed, 1);
    // When the removed vertex was the last one, no other vertex changed its number.
    if (vertex == last) continue;
    const uint32_t moved = set->IndexOf(last);
    if (moved == QXTArray<uint16_t>::kInvalidIndex) continue;
    set->RemoveRange(moved, 1);
    // Kept sorted, as a loaded set is.
    uint32_t place = 0;
    while (place < set->GetSize() && (*set)[place] < vertex) ++place;
    set->InsertAt(place, vertex);
  }
}

void NavMesh::RemoveDoorPortalsOfTriangle(uint16_t triangle) {
  // The search starts afresh after each removal, because the last portal may have moved into the
  // freed slot.
  for (int32_t index = FindDoorForTriangle(triangle); index >= 0; index = FindDoorForTriangle(triangle)) {
    const uint32_t before = m_doors.GetSize();
    DeleteDoorPortalFromArray(uint32_t(index));
    if (m_doors.GetSize() == before) {
      RemoveDoorSlot(uint32_t(index));  // an empty slot: taken out all the same, or the walk would not end
    }
  }
  // Also reached when the triangle had no portal at all, so a stale door flag is cleared too.
  if (QXNavmeshTriangle* flagged = GetTriangle(triangle)) flagged->flags &= ~kTriangleFlagDoor;
}

void NavMesh::RemoveAllDoorPortals(bool checkOut) {
  if (checkOut && !CheckOutNavMesh(false)) return;
  // Walking from the end means the slot taken out is the last one at that moment, so no portal is
  // moved and none is skipped.
  for (uint32_t index = m_doors.GetSize(); index > 0; --index) {
    if (m_doors[index - 1].door) {
      DeleteDoorPortalFromArray(index - 1);
    } else {
      RemoveDoorSlot(index - 1);
    }
  }
  for (QXNavmeshTriangle& triangle : m_triangles) triangle.flags &= ~kTriangleFlagDoor;
}

// Takes out the first portal that names the door and stops there. False means either that no
// portal matched or that the check-out was refused; the warning tells the two apart. The door's
// own extra data is not touched.
bool NavMesh::RemoveDoorPortalForDoor(const QRNObjectREFR& door) {
  for (uint32_t index = 0; index < m_doors.GetSize(); ++index) {
    if (GetPortalDoorID(m_doors[index]) != door.GetFormID()) continue;
    if (!TryCheckOut()) {
      char description[600];
      GetDescription(description, sizeof(description));
      ReportWarning(WarningCategory::Pathfinding,
                    "Unable to check out %s, to fix portal removal for Door %08x, navmesh will have a bad reference door ",
                    description, door.GetFormID());
      return false;
    }
    const uint16_t triangle = m_doors[index].triangle;
    RemoveDoorSlot(index);
    ClearDoorFlagWhenUnused(triangle);
    return true;
  }
  return false;
}

void NavMesh::RemoveKindZeroPortals() {
  if (!CheckOutNavMesh(false)) return;
  for (uint32_t index = 0; index < GetTriangleCount(); ++index) {
    for (uint32_t edge = 0; edge < 3; ++edge) {
      const QXNavmeshTriangle& triangle = m_triangles[index];
      // The low three flag bits say how edgeLinks is to be read. With the bit set, the value is an
      // index into m_edgeExtraInfos; with it clear, it is a triangle of this navmesh or kNone.
      if ((triangle.flags & (1u << edge)) == 0) continue;
      // Read anew for each edge, since RemoveEdgeExtraInfo moves the last record into the gap and
      // may have changed this triangle's own record numbers.
      const uint16_t record = triangle.edgeLinks[edge];
      if (record < GetEdgeExtraInfoCount() && m_edgeExtraInfos[record].type == 0) RemoveEdgeExtraInfo(record);
    }
  }
}

// After the call the former last triangle has the number passed in, so any triangle number held by
// a caller must be checked against that move. Portals and doors go first, while the slot still
// holds the triangle they belong to.
void NavMesh::DeleteTriangle(uint16_t triangle) {
  const uint32_t count = GetTriangleCount();
  if (triangle >= count) return;
  const uint16_t last = uint16_t(count - 1);
  // 1. A changed navmesh is no longer finalized, nor is the edit module's warning list current.
  NavMeshEditorHooks::InvalidateWarningList();
  SetFinalized(false);
  // 2. Its portal records go (RemoveEdgeExtraInfo re-points the edge of the record that moves).
  for (uint32_t edge = 0; edge < 3; ++edge) {
    const QXNavmeshTriangle& current = m_triangles[triangle];
    if ((current.flags & (1u << edge)) == 0) continue;
    const uint16_t record = current.edgeLinks[edge];
    if (record < GetEdgeExtraInfoCount()) {
      RemoveEdgeExtraInfo(record);
    } else {
      // The record number points past the array, so there is no record to remove; the edge simply
      // becomes a border edge.
      m_triangles[triangle].flags &= ~(1u << edge);
      m_triangles[triangle].edgeLinks[edge] = kNone;
    }
  }
  // 3. Its door portals.
  if ((m_triangles[triangle].flags & kTriangleFlagDoor) != 0) RemoveDoorPortalsOfTriangle(triangle);
  // 4. The last triangle moves into the slot.
  if (triangle != last) m_triangles[triangle] = m_triangles[last];
  // The moved triangle brought its flags along, the door flag included. The door portals still
  // name its old number until the next step renumbers them.
  m_triangles.RemoveRange(last, 1);
  // 5. Door portals of the moved triangle follow it.
  if (triangle != last) MoveDoorPortals(last, triangle, "NavMesh::DeleteTriangle() - Could not find door");
  // 6. Ordinary links.
  for (QXNavmeshTriangle& other : m_triangles) {
    for (uint32_t edge = 0; edge < 3; ++edge) {
      // A portal edge holds a record number here, which could happen to equal a triangle number
      // and must not be renumbered as one.
      if ((other.flags & (1u << edge)) != 0) continue;
      // With 10 triangles and number 4 deleted, a link to 4 becomes a border and a link to 9
      // becomes 4.
      if (other.edgeLinks[edge] == triangle) {
        other.edgeLinks[edge] = kNone;
      } else if (other.edgeLinks[edge] == last && triangle != last) {
        other.edgeLinks[edge] = triangle;
      }
    }
  }
  // 7. Portals other navmeshes hold to this one.
  const QXTSmartPointer<NavMesh> hold(this);
  QXTArray<QXNavmeshInfo*> infos;
  GetAdjacentInfos(infos);
  for (QXNavmeshInfo* info : infos) {
    auto* other = static_cast<NavMesh*>(info->m_navmesh);
    if (other == nullptr) {
      QX_REPORT("We *must* have a nav mesh here.");
      continue;
    }
    bool changed = false;
    // Backwards, because removing a record moves the last one into its place; going down, the
    // record that moves has already been looked at.
    for (uint32_t record = other->GetEdgeExtraInfoCount(); record > 0; --record) {
      QXNavmeshEdgeExtraInfo& portal = other->m_edgeExtraInfos[record - 1];
      if (portal.navmeshID != GetFormID()) continue;
      if (portal.triangle == triangle) {
        other->RemoveEdgeExtraInfo(uint16_t(record - 1));
        changed = true;
      } else if (portal.triangle >= last && portal.triangle != kNone) {
        portal.triangle = triangle;
        changed = true;
      }
    }
    // Noted once per neighbour, however many of its portals changed.
    if (changed) NavMeshEditorHooks::AddInfoToRefresh(info);
  }
}

void NavMesh::GetAdjacentInfos(QXTArray<QXNavmeshInfo*>& out) const {
  NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  // Without an info map nothing is added to out, so DeleteTriangle then has no neighbours to
  // update.
  if (map == nullptr) return;
  QXNavmeshInfo probe;
  const QXNavmeshInfo* info = m_navmeshInfo;
  if (info == nullptr) {
    // A navmesh without an info yet is still named by its neighbours' adjacency.
    probe.m_navmeshID = GetFormID();
    probe.m_parentCell = m_pathingCell;
    info = &probe;
  }
  map->GetNavmeshInfosAdjacentTo(*info, out);
  // This navmesh itself is dropped from the result, backwards so that a removal does not shift
  // entries still to be looked at.
  for (uint32_t i = out.GetSize(); i > 0; --i) {
    if (out[i - 1]->m_navmesh == this) out.RemoveRange(i - 1, 1);
  }
}

// ---- Links ------------------------------------------------------------------------------------

uint16_t NavMesh::GetExtraInfoIndex(uint16_t triangle, uint32_t edge) const {
  const QXNavmeshTriangle* record = triangle < GetTriangleCount() ? &m_triangles[triangle] : nullptr;
  return record != nullptr && record->HasExtraInfo(edge) ? record->edgeLinks[edge] : kNone;
}

// Clearing the flag makes the value read as a triangle number, or as a border when it is kNone. A
// portal record the edge pointed to is not removed here, and the far side of the link has to be
// set separately.
void NavMesh::SetTriangleLink(uint16_t triangle, uint32_t edge, uint16_t value) {
  if (triangle >= GetTriangleCount() || edge > 2) return;
  m_triangles[triangle].flags &= ~(1u << edge);
  m_triangles[triangle].edgeLinks[edge] = value;
}

// Turns the triangle to face up. For a (0,0,0), b (0,1,0) and c (1,0,0) the normal is (0,0,-1), so
// b and c change places. Edge numbers may therefore differ from the argument order, and callers
// find edges with FindEdgeJoining. When a vertex is missing, the order is kept as given.
uint16_t NavMesh::AddTriangleOriented(uint16_t a, uint16_t b, uint16_t c) {
  NavMeshEditorHooks::InvalidateWarningList();
  QXNavmeshTriangle triangle;
  triangle.vertices[0] = a, triangle.vertices[1] = b, triangle.vertices[2] = c;
  const NiPoint3* pa = GetVertex(a);
  const NiPoint3* pb = GetVertex(b);
  const NiPoint3* pc = GetVertex(c);
  if (pa != nullptr && pb != nullptr && pc != nullptr) {
    const NiPoint3 normal = (*pb - *pa).UnitCross(*pc - *pa);
    if (normal.z < 0.0f) std::swap(triangle.vertices[1], triangle.vertices[2]);
  }
  return AddTriangle(triangle);
}

bool NavMesh::IsNearlyCollinear(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c) {
  const NiPoint3 u = b - a;
  const NiPoint3 v = c - a;
  const NiPoint3 w = c - b;
  const float largest = std::max({u.SqrLength(), v.SqrLength(), w.SqrLength()});
  // Three equal points lie on any line.
  if (largest <= 0.0f) return true;
  return u.Cross(v).SqrLength() / largest < 0.01f;
}

bool NavMesh::FindMatchingEdge(uint16_t triangle, uint32_t edge, QXTSmartPointer<NavMesh>& navMesh, uint16_t& other,
                               int32_t& otherEdge) const {
  QXNavmesh* across = nullptr;
  if (!GetMatchingEdge(triangle, edge, across, other, otherEdge)) return false;
  // Assigned only on success, and into a smart pointer, so the navmesh across is held while the
  // caller edits it.
  navMesh = static_cast<NavMesh*>(across);
  return true;
}

// The walked flag marks what has been visited and is not cleared here. A later walk passes over
// triangles that still carry it, so the flags need clearing before a fresh walk. The list may be
// null when the marks alone are wanted.
void NavMesh::CollectConnectedTriangles(uint16_t start, QXTArray<uint16_t>* list) {
  // An explicit stack keeps the depth-first order without recursing once per triangle.
  std::vector<uint16_t> pending{start};
  while (!pending.empty()) {
    const uint16_t index = pending.back();
    pending.pop_back();
    if (index >= GetTriangleCount()) continue;
    QXNavmeshTriangle& triangle = m_triangles[index];
    // A triangle can be pushed by two neighbours before it is popped; the second time it is
    // dropped here.
    if ((triangle.flags & kTriangleFlagWalked) != 0) continue;
    triangle.flags |= kTriangleFlagWalked;
    if (list != nullptr) list->Add(index);
    // Pushed from edge 2 down to 0 so that edge 0's neighbour is popped first, as a recursive walk
    // would visit it.
    for (uint32_t edge = 3; edge > 0; --edge) {
      const uint16_t next = triangle.GetEdgeLink(edge - 1);
      if (next < GetTriangleCount() && (m_triangles[next].flags & kTriangleFlagWalked) == 0) pending.push_back(next);
    }
  }
}

// Returns the distance to the closest hit, or -1 when there is no physics world, no hit, or a
// transparent body was hit. A fraction of 0.25 on a ray 200 units long gives 50.
float NavMesh::CastCoverRay(const QRNObjectCELL& cell, const NiPoint3& from, const NiPoint3& to) {
  constexpr uint32_t kCoverRayLayer = 42;
  phxWorld* world = cell.GetPhysicsWorld();
  if (world == nullptr) return -1.0f;
  phxCollisionFilter* filter = phxCollisionFilter::Get();
  const uint32_t group = filter != nullptr ? filter->NextGroup() : 0;
  float fraction = 1.0f;
  uint32_t layer = 0;
  if (!world->CastClosestRay(from, to, kCoverRayLayer | (group << phxCollisionFilter::kGroupShift), fraction, layer)) {
    return -1.0f;
  }
  // Transparent bodies (layers 3, 26 and 28) give no cover.
  if (layer == 3 || layer == 26 || layer == 28) return -1.0f;
  return fraction * (to - from).Length();
}

// Edge k runs from vertex k to vertex (k + 1) % 3, and the direction asked for does not matter. In
// a triangle 7, 3, 9 both (9, 7) and (7, 9) give edge 2. Returns -1 when no edge joins the two.
int32_t NavMesh::FindEdgeJoining(uint16_t triangle, uint16_t first, uint16_t second) const {
  if (triangle >= GetTriangleCount()) return -1;
  const QXNavmeshTriangle& record = m_triangles[triangle];
  for (uint32_t edge = 0; edge < 3; ++edge) {
    const uint16_t p = record.vertices[edge];
    const uint16_t q = record.vertices[(edge + 1) % 3];
    if ((p == first && q == second) || (p == second && q == first)) return int32_t(edge);
  }
  return -1;
}

void NavMesh::RelinkTriangle(uint16_t triangle) {
  if (triangle >= GetTriangleCount()) return;
  for (uint32_t edge = 0; edge < 3; ++edge) {
    if (!m_triangles[triangle].HasExtraInfo(edge)) m_triangles[triangle].edgeLinks[edge] = kNone;
  }
  for (uint32_t edge = 0; edge < 3; ++edge) {
    const uint16_t p = m_triangles[triangle].vertices[edge];
    const uint16_t q = m_triangles[triangle].vertices[(edge + 1) % 3];
    for (uint32_t other = 0; other < GetTriangleCount(); ++other) {
      if (other == triangle) continue;
      for (uint32_t k = 0; k < 3; ++k) {
        const QXNavmeshTriangle& candidate = m_triangles[other];
        // Two triangles wound the same way run along their shared edge in opposite directions, so
        // the match is made reversed. Edge 0 of 1, 2, 3 goes from 1 to 2 and matches edge 0 of 2,
        // 1, 4, which goes from 2 to 1.
        if (candidate.vertices[(k + 1) % 3] != p || candidate.vertices[k] != q) continue;
        SetTriangleLink(triangle, edge, uint16_t(other));
        SetTriangleLink(uint16_t(other), k, triangle);
      }
    }
  }
}

// Starts from nothing: links and portal records are both dropped, and only links inside this
// navmesh are found again. Portals to other navmeshes have to be made anew afterwards. The search
// compares pairs of triangles, so its time grows with the square of their number.
void NavMesh::RebuildAllLinks() {
  if (!CheckOutNavMesh(false)) return;
  for (QXNavmeshTriangle& triangle : m_triangles) {
    triangle.flags &= ~QXNavmeshTriangle::kExtraInfoFlags;
    for (uint16_t& link : triangle.edgeLinks) link = kNone;
  }
  m_edgeExtraInfos.Clear(true);
  const uint32_t count = GetTriangleCount();
  std::vector<uint8_t> found(count, 0);
  NavMeshProgress& progress = NavMeshProgress::Get();
  for (uint32_t i = 0; i < count; ++i) {
    progress.ShowDots();
    if (found[i] <= 2) {
      // Pairs with a lower-numbered triangle were tried when that triangle had its turn.
      for (uint32_t j = i + 1; j < count; ++j) {
        QXNavmeshTriangle& first = m_triangles[i];
        QXNavmeshTriangle& second = m_triangles[j];
        bool linked = false;
        for (uint32_t a = 0; a < 3 && !linked; ++a) {
          // An edge is linked once. If three triangles share an edge, the first pair found gets
          // the link and the third stays a border there.
          if (first.edgeLinks[a] != kNone) continue;
          for (uint32_t b = 0; b < 3 && !linked; ++b) {
            if (second.edgeLinks[b] != kNone) continue;
            const uint16_t p = first.vertices[a], q = first.vertices[(a + 1) % 3];
            const uint16_t r = second.vertices[b], t = second.vertices[(b + 1) % 3];
            // Either direction counts here, so triangles wound opposite ways are linked as well,
            // unlike in RelinkTriangle.
            if (!((p == r && q == t) || (p == t && q == r))) continue;
            first.edgeLinks[a] = uint16_t(j);
            second.edgeLinks[b] = uint16_t(i);
            ++found[i];
            ++found[j];
            linked = true;
          }
        }
      }
    }
    found[i] = 3;
  }
}

// ---- Merges and splits -----------------------------------------------------------------------

void NavMesh::MoveDoorPortals(uint16_t from, uint16_t to, const char* lostDoorText) {
  // A door link is stored twice, in the portal and in the door's extra data, and both must name
  // the new triangle. When the door is gone, the portal is still moved and the given text is
  // reported.
  for (QXNavmeshDoorPortal& portal : m_doors) {
    if (portal.triangle != from) continue;
    portal.triangle = to;
    QRNObjectREFR* reference = GetPortalDoorReference(portal);
    if (reference == nullptr) {
      QX_REPORT(lostDoorText);
    } else if (ExtraNavMeshPortal* extra = reference->GetExtraDataList().GetNavMeshPortal()) {
      extra->m_triangle = to;
    }
  }
  // DeleteTriangle calls this after the array has shrunk, so the old number may already be out of
  // range.
  if (from < GetTriangleCount()) m_triangles[from].flags &= ~kTriangleFlagDoor;
  if (to < GetTriangleCount() && HasDoorPortalOn(to)) m_triangles[to].flags |= kTriangleFlagDoor;
}

// Hands what lies across one edge of source to an edge of into, which must join the same two
// vertices. It has to run before source is deleted: DeleteTriangle cuts links and portals that
// still lead to source, and those re-pointed here escape that.
void NavMesh::TakeOverEdge(uint16_t source, uint32_t from, uint16_t into, uint32_t to) {
  QXTSmartPointer<NavMesh> across;
  uint16_t other = kNone;
  int32_t otherEdge = -1;
  const bool portal = m_triangles[source].HasExtraInfo(from);
  // A copy, not a pointer, because GetOrCreateEdgeExtraInfo may add to the array the record lives
  // in.
  const QXNavmeshEdgeExtraInfo record =
      portal && GetEdgeExtraInfo(source, from) != nullptr ? *GetEdgeExtraInfo(source, from) : QXNavmeshEdgeExtraInfo{};
  if (!FindMatchingEdge(source, from, across, other, otherEdge)) {
    if (portal) {
      // A portal whose far side does not answer stays a portal of the new edge.
      QXNavmeshEdgeExtraInfo* own = GetOrCreateEdgeExtraInfo(into, to);
      if (own != nullptr) *own = record;
    } else {
      SetTriangleLink(into, to, kNone);
    }
    return;
  }
  if (!portal) {
    // An ordinary link is re-pointed on both sides, so neither triangle is left with a one-sided
    // link.
    across->SetTriangleLink(other, uint32_t(otherEdge), into);
    SetTriangleLink(into, to, other);
    return;
  }
  QXNavmeshEdgeExtraInfo* own = GetOrCreateEdgeExtraInfo(into, to);
  if (own != nullptr) *own = record;
  // The portal on the far side still names source; without this it would be removed when source is
  // deleted.
  if (QXNavmeshEdgeExtraInfo* back = across->GetEdgeExtraInfo(other, uint32_t(otherEdge))) back->triangle = into;
}

// Joins two triangles whose union is again a triangle. With shared edge (1,0)-(1,1) and outer
// corners (0,0) and (2,0), the vertex (1,0) lies on the line between the corners and drops out,
// leaving (0,0), (1,1), (2,0). False means nothing was changed.
bool NavMesh::MergeTriangles(uint16_t a, uint16_t b) {
  // The lower number survives. Deleting B moves the last triangle into a slot above A, so A keeps
  // its number.
  const uint16_t A = std::min(a, b);
  const uint16_t B = std::max(a, b);
  if (A == B || B >= GetTriangleCount()) return false;
  // 1. Large-actor, preferred and water triangles merge only with their own kind.
  constexpr uint32_t kKeptApart = QXNavmeshTriangle::kLargeActor | QXNavmeshTriangle::kPreferred |
                                  QXNavmeshTriangle::kWater;
  if (((m_triangles[A].flags ^ m_triangles[B].flags) & kKeptApart) != 0) return false;
  // 2. The shared edge, seen from both sides.
  int32_t f = -1, o1 = -1;
  for (uint32_t edge = 0; edge < 3; ++edge) {
    if (m_triangles[A].GetEdgeLink(edge) == B) f = int32_t(edge);
    if (m_triangles[B].GetEdgeLink(edge) == A) o1 = int32_t(edge);
  }
  if (f < 0 || o1 < 0) return false;
  const QXNavmeshTriangle first = m_triangles[A];
  const QXNavmeshTriangle second = m_triangles[B];
  // The corner opposite the shared edge in each triangle; these two span the merged triangle's
  // long side.
  const uint16_t g = first.vertices[(f + 2) % 3];
  const uint16_t l = second.vertices[(o1 + 2) % 3];
  const NiPoint3* pg = GetVertex(g);
  const NiPoint3* pl = GetVertex(l);
  const NiPoint3* pf = GetVertex(first.vertices[f]);
  const NiPoint3* pf1 = GetVertex(first.vertices[(f + 1) % 3]);
  if (pg == nullptr || pl == nullptr || pf == nullptr || pf1 == nullptr) return false;
  // 3. The vertex of the shared edge that lies on the line from g to l goes.
  uint32_t s = 0;
  if (IsNearlyCollinear(*pg, *pl, *pf)) {
    s = uint32_t(f);
  } else if (IsNearlyCollinear(*pg, *pl, *pf1)) {
    s = uint32_t(f + 1) % 3;
  } else {
    return false;
  }
  const uint16_t m = first.vertices[s];
  // 4. Both edges along the line must be border edges.
  const uint32_t lineA = s == uint32_t(f) ? uint32_t(f + 2) % 3 : uint32_t(f + 1) % 3;
  // For A = 0, 1, 2 and B = 1, 0, 3 the shared edge is 0 in both. If vertex 0 goes, B's edge 1 (0
  // to 3) lies on the line and its edge 2 (3 to 1) remains. A becomes 3, 1, 2, and its edge 0 now
  // joins the vertices of that remaining edge.
  const uint32_t candidates[2] = {uint32_t(o1 + 1) % 3, uint32_t(o1 + 2) % 3};
  const uint32_t lineB = FindEdgeJoining(B, m, l) == int32_t(candidates[0]) ? candidates[0] : candidates[1];
  const uint32_t o = lineB == candidates[0] ? candidates[1] : candidates[0];
  // A neighbour on either half would keep the dropped vertex in the middle of the new long edge.
  // Portal edges are refused too, as their record number is not kNone.
  if (first.edgeLinks[lineA] != kNone || second.edgeLinks[lineB] != kNone) return false;
  // 5. A's shared edge takes over what B's remaining edge led to.
  SetTriangleLink(A, uint32_t(f), kNone);
  TakeOverEdge(B, o, A, uint32_t(f));
  // 6. The merged triangle.
  m_triangles[A].vertices[s] = l;
  // 7. B's doors come to A.
  if ((m_triangles[B].flags & kTriangleFlagDoor) != 0) {
    // Must come before the deletion, which would remove the portals still standing on B.
    MoveDoorPortals(B, A, "NavMesh::MergeTriangles() - Could not find door");
  }
  // 8. B goes, and the vertex when nothing else uses it.
  DeleteTriangle(B);
  // Triangles not linked to these two may still use the vertex, so the whole array is searched.
  bool used = false;
  for (const QXNavmeshTriangle& triangle : m_triangles) {
    used = used || triangle.vertices[0] == m || triangle.vertices[1] == m || triangle.vertices[2] == m;
  }
  if (!used) RemoveVertexFollowingSets(m);
  return true;
}

void NavMesh::MergeMarkedTriangles(bool keepEdgeInfo) {
  // Flag bits 16 to 27 (the edges' info fields) and 30 (the mark).
  constexpr uint32_t kMergeBits = 0x0FFF0000u | kTriangleFlagMergeMark;
  // The count is read each round, because a merge shortens the array.
  for (uint32_t i = 0; i < GetTriangleCount(); ++i) {
    if ((m_triangles[i].flags & kTriangleFlagMergeMark) == 0) {
      if (!keepEdgeInfo && (m_triangles[i].flags & QXNavmeshTriangle::kCoverBits) != 0) {
        m_triangles[i].flags &= ~kMergeBits;
      }
      continue;
    }
    bool merged = true;
    // After a merge the triangle has new neighbours, so its three edges are tried again until none
    // of them merges.
    while (merged) {
      merged = false;
      for (uint32_t edge = 0; edge < 3 && !merged; ++edge) {
        const uint16_t c = m_triangles[i].GetEdgeLink(edge);
        // Lower numbers have had their turn and lost their mark. Merging only upwards also makes i
        // the survivor, and a triangle moved into the freed slot is still ahead of the loop.
        if (c == kNone || c <= i || c >= GetTriangleCount()) continue;
        if ((m_triangles[c].flags & kTriangleFlagMergeMark) == 0) continue;
        merged = MergeTriangles(uint16_t(i), c);
      }
    }
    // For a marked triangle the edge info fields go whatever keepEdgeInfo says; the parameter
    // matters for unmarked ones.
    m_triangles[i].flags &= ~kMergeBits;
  }
  // Comes last, since merging has changed triangle numbers.
  BuildFlaggedTriangleList();
}

// Replaces a triangle by two that meet in a new vertex on the given edge. Splitting edge 0 of 0,
// 1, 2 with new vertex 5 gives 5, 2, 0 and 1, 2, 5. The old triangle is deleted last, because its
// links, flags and doors are read until then.
void NavMesh::SplitTriangleEdge(uint16_t triangle, uint32_t edge, const NiPoint3& point) {
  // 1.
  if (triangle >= GetTriangleCount() || edge > 2) return;
  // 2.
  if (m_triangles[triangle].HasExtraInfo(edge)) {
    QX_REPORT("Triangle edge being split had a portal assigned to it");
  } else if (m_triangles[triangle].edgeLinks[edge] != kNone) {
    QX_REPORT("Triangle edge being split has a matching triangle");
  }
  // 3. Two triangles over a new vertex on the edge.
  const QXNavmeshTriangle old = m_triangles[triangle];
  // The corner opposite the split edge, and also the number of the edge from that corner back to
  // the split edge's first vertex.
  const uint32_t c = (edge + 2) % 3;
  const uint32_t e1 = (edge + 1) % 3;
  const uint16_t b = AddVertex(point);
  if (b == kNone) return;
  const uint16_t t1 = AddTriangleOriented(b, old.vertices[c], old.vertices[edge]);
  const uint16_t t2 = AddTriangleOriented(old.vertices[e1], old.vertices[c], b);
  if (t1 == kNone || t2 == kNone) {
    if (t1 != kNone) m_triangles.RemoveRange(t1, 1);
    RemoveVertexFollowingSets(b);
    return;
  }
  // 4. The new inner edge.
  const int32_t inner1 = FindEdgeJoining(t1, b, old.vertices[c]);
  // Looked up instead of assumed, since AddTriangleOriented may have swapped two vertices.
  const int32_t inner2 = FindEdgeJoining(t2, b, old.vertices[c]);
  SetTriangleLink(t1, uint32_t(inner1), t2);
  SetTriangleLink(t2, uint32_t(inner2), t1);
  // 5. The outer edges continue the old triangle's.
  const int32_t outer1 = FindEdgeJoining(t1, old.vertices[c], old.vertices[edge]);
  const int32_t outer2 = FindEdgeJoining(t2, old.vertices[e1], old.vertices[c]);
  TakeOverEdge(triangle, c, t1, uint32_t(outer1));
  TakeOverEdge(triangle, e1, t2, uint32_t(outer2));
  // 6. Flags and the edges' info fields (the door flag goes with the doors).
  for (uint16_t made : {t1, t2}) m_triangles[made].flags |= old.flags & 0x1FF0u & ~kTriangleFlagDoor;
  const auto copyField = [this](uint32_t flags, uint32_t from, uint16_t into, int32_t to) {
    // Info fields exist for edges 0 and 1 alone, so a field is lost when the old or the new edge
    // is number 2. In the example above, old edge 2 has none to give, while old edge 1 becomes
    // edge 0 of 1, 2, 5 and its field is copied there.
    if (from > 1 || to < 0 || to > 1) return;
    uint16_t value = 0;
    bool left = false, right = false;
    QXNavmeshTriangle::GetEdgeInfo(flags, uint16_t(from), value, left, right);
    QXNavmeshTriangle::SetEdgeInfoFlags(&m_triangles[into].flags, uint16_t(to), value, left, right);
  };
  copyField(old.flags, c, t1, outer1);
  copyField(old.flags, e1, t2, outer2);
  // The doors in front of the old triangle stay with the first new one.
  if ((old.flags & kTriangleFlagDoor) != 0) {
    // Done before the deletion, which would otherwise remove the portals and strip the data from
    // their doors.
    MoveDoorPortals(triangle, t1, "NavMesh::DeleteTriangle() - Could not find door");
  }
  // 7.
  DeleteTriangle(triangle);
}
