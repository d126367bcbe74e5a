// The navmesh form's triangle and door-portal edits that the checks and the
// save use. Arrays are compacted by moving the last element into a removed
// slot; whatever referred to the moved element is renumbered, here and in
// the navmeshes that link to this one.

#include <vector>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraNavMeshPortal.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"

uint32_t NavMesh::GetPortalDoorID(const QXNavmeshDoorPortal& portal) {
  const auto* door = dynamic_cast<const PathingDoor*>(portal.door.Get());
  return door != nullptr ? door->m_doorID : 0;
}

QRNObjectREFR* NavMesh::GetPortalDoorReference(const QXNavmeshDoorPortal& portal) {
  const uint32_t doorID = GetPortalDoorID(portal);
  QRNForm* form = doorID != 0 ? QRNForm::LookupByID(doorID) : nullptr;
  return form != nullptr ? form->AsReference() : nullptr;
}

bool NavMesh::HasDoorPortalOn(uint16_t triangle) const { return FindDoorForTriangle(triangle) >= 0; }

void NavMesh::ClearDoorFlagWhenUnused(uint16_t triangle) {
  if (HasDoorPortalOn(triangle)) return;
  if (QXNavmeshTriangle* flagged = GetTriangle(triangle)) flagged->flags &= ~kTriangleFlagDoor;
}

void NavMesh::DeleteDoorPortalFromArray(uint32_t index) {
  if (index >= m_doors.GetSize()) return;
  const QXNavmeshDoorPortal& portal = m_doors[index];
  if (!portal.door) {
    QX_REPORT("NavMesh::DeleteDoorPortalFromArray() - No door portal to delete");
    return;
  }
  const uint32_t doorID = GetPortalDoorID(portal);
  if (QRNObjectREFR* reference = GetPortalDoorReference(portal)) {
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
  const uint16_t triangle = portal.triangle;
  RemoveDoorSlot(index);
  ClearDoorFlagWhenUnused(triangle);
}

void NavMesh::RemoveDoorSlot(uint32_t index) {
  const uint32_t last = m_doors.GetSize() - 1;
  if (index != last) m_doors[index] = m_doors[last];
  m_doors.RemoveRange(last, 1);
}

void NavMesh::RemoveDoorPortalAt(uint32_t index) {
  if (index >= m_doors.GetSize()) return;
  const uint16_t triangle = m_doors[index].triangle;
  RemoveDoorSlot(index);
  ClearDoorFlagWhenUnused(triangle);
}

void NavMesh::RemoveVertexFollowingSets(uint16_t vertex) {
  const uint32_t count = GetVertexCount();
  if (vertex >= count) return;
  const uint16_t last = uint16_t(count - 1);
  RemoveVertex(vertex);
  for (QXTArray<uint16_t>* set : {&m_vertexSetP, &m_vertexSetN}) {
    const uint32_t removed = set->IndexOf(vertex);
    if (removed != QXTArray<uint16_t>::kInvalidIndex) set->RemoveRange(removed, 1);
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
  for (int32_t index = FindDoorForTriangle(triangle); index >= 0; index = FindDoorForTriangle(triangle)) {
    const uint32_t before = m_doors.GetSize();
    DeleteDoorPortalFromArray(uint32_t(index));
    if (m_doors.GetSize() == before) {
      RemoveDoorSlot(uint32_t(index));  // an empty slot: taken out all the same, or the walk would not end
    }
  }
  if (QXNavmeshTriangle* flagged = GetTriangle(triangle)) flagged->flags &= ~kTriangleFlagDoor;
}

void NavMesh::RemoveAllDoorPortals(bool checkOut) {
  if (checkOut && !CheckOutNavMesh(false)) return;
  for (uint32_t index = m_doors.GetSize(); index > 0; --index) {
    if (m_doors[index - 1].door) {
      DeleteDoorPortalFromArray(index - 1);
    } else {
      RemoveDoorSlot(index - 1);
    }
  }
  for (QXNavmeshTriangle& triangle : m_triangles) triangle.flags &= ~kTriangleFlagDoor;
}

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
      if ((triangle.flags & (1u << edge)) == 0) continue;
      const uint16_t record = triangle.edgeLinks[edge];
      if (record < GetEdgeExtraInfoCount() && m_edgeExtraInfos[record].type == 0) RemoveEdgeExtraInfo(record);
    }
  }
}

void NavMesh::DeleteTriangle(uint16_t triangle) {
  const uint32_t count = GetTriangleCount();
  if (triangle >= count) return;
  const uint16_t last = uint16_t(count - 1);
  // 1. A changed navmesh is no longer finalized.
  SetFinalized(false);
  // 2. Its portal records go (RemoveEdgeExtraInfo re-points the edge of the record that moves).
  for (uint32_t edge = 0; edge < 3; ++edge) {
    const QXNavmeshTriangle& current = m_triangles[triangle];
    if ((current.flags & (1u << edge)) == 0) continue;
    const uint16_t record = current.edgeLinks[edge];
    if (record < GetEdgeExtraInfoCount()) {
      RemoveEdgeExtraInfo(record);
    } else {
      m_triangles[triangle].flags &= ~(1u << edge);
      m_triangles[triangle].edgeLinks[edge] = kNone;
    }
  }
  // 3. Its door portals.
  if ((m_triangles[triangle].flags & kTriangleFlagDoor) != 0) RemoveDoorPortalsOfTriangle(triangle);
  // 4. The last triangle moves into the slot.
  if (triangle != last) m_triangles[triangle] = m_triangles[last];
  m_triangles.RemoveRange(last, 1);
  // 5. Door portals of the moved triangle follow it.
  if (triangle != last) {
    for (QXNavmeshDoorPortal& portal : m_doors) {
      if (portal.triangle != last) continue;
      portal.triangle = triangle;
      QRNObjectREFR* reference = GetPortalDoorReference(portal);
      ExtraNavMeshPortal* extra = reference != nullptr ? reference->GetExtraDataList().GetNavMeshPortal() : nullptr;
      if (reference == nullptr) {
        QX_REPORT("NavMesh::DeleteTriangle() - Could not find door");
      } else if (extra != nullptr) {
        extra->m_triangle = triangle;
      }
    }
  }
  // 6. Ordinary links.
  for (QXNavmeshTriangle& other : m_triangles) {
    for (uint32_t edge = 0; edge < 3; ++edge) {
      if ((other.flags & (1u << edge)) != 0) continue;
      if (other.edgeLinks[edge] == triangle) {
        other.edgeLinks[edge] = kNone;
      } else if (other.edgeLinks[edge] == last && triangle != last) {
        other.edgeLinks[edge] = triangle;
      }
    }
  }
  // 7. Portals other navmeshes hold to this one.
  const QXTSmartPointer<NavMesh> hold(this);
  NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  if (map == nullptr) return;
  QXTArray<QXNavmeshInfo*> infos;
  map->GetAllNavmeshInfos(infos);
  for (QXNavmeshInfo* info : infos) {
    bool adjacent = false;
    for (uint32_t i = 0; i < info->m_adjacencyCount && !adjacent; ++i) adjacent = info->m_adjacent[i] == GetFormID();
    if (!adjacent || info->m_navmesh == this) continue;
    auto* other = static_cast<NavMesh*>(info->m_navmesh);
    if (other == nullptr) {
      QX_REPORT("We *must* have a nav mesh here.");
      continue;
    }
    for (uint32_t record = other->GetEdgeExtraInfoCount(); record > 0; --record) {
      QXNavmeshEdgeExtraInfo& portal = other->m_edgeExtraInfos[record - 1];
      if (portal.navmeshID != GetFormID()) continue;
      if (portal.triangle == triangle) {
        other->RemoveEdgeExtraInfo(uint16_t(record - 1));
      } else if (portal.triangle >= last && portal.triangle != kNone) {
        portal.triangle = triangle;
      }
    }
  }
}
