// The operations of the info map on one navmesh info: filling it from its
// navmesh and dropping repeated connections.

#include <vector>

#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"

// Rebuilds the info in place from the navmesh. When there is no pathing cell it returns early: the
// ID and the null cell are set, everything else keeps its earlier value and the info is not marked
// modified.
void NavMeshInfoMap::FillNavMeshInfo(QXNavmeshInfo& info, NavMesh& navMesh) {
  // 1. Identity and cell.
  info.m_navmeshID = navMesh.GetFormID();
  const QRNObjectCELL* cell = navMesh.GetParentCell();
  info.m_parentCell = cell != nullptr ? Pathing::GetPathingCell(*cell) : QXTSmartPointer<QXPathingCell>();
  if (!info.m_parentCell) {
    ReportWarning(WarningCategory::Pathfinding, "Attempted to create NavMeshInfo for orphaned NavMesh %0X.",
                  info.m_navmeshID);
    return;
  }
  // 2. Everything derived is rebuilt.
  info.m_adjacent.reset();
  info.m_adjacencyCount = 0;
  info.m_standardAdjacencyCount = 0;
  info.SetDoors(nullptr, 0);
  // This takes off the road flag too; only the empty flag can be set again below.
  info.m_flags = 0;
  info.m_bounds.reset();

  // 3. The navmeshes reached through portal edges: the non-preferred ones in
  // front (newest first), the preferred ones after the split (in order).
  std::vector<uint32_t> adjacent;
  // Entries before split are non-preferred, those from split on are preferred. Meeting A
  // non-preferred, B preferred, then C non-preferred gives C, A, B with split 2.
  size_t split = 0;
  for (uint32_t index = 0; index < navMesh.GetTriangleCount(); ++index) {
    const QXNavmeshTriangle* triangle = navMesh.GetTriangle(index);
    if ((triangle->flags & QXNavmeshTriangle::kExtraInfoFlags) == 0) continue;
    const bool preferred = (triangle->flags & QXNavmeshTriangle::kPreferred) != 0;
    for (uint32_t edge = 0; edge < 3; ++edge) {
      // Bits 0 to 2 of the triangle's flags stand for its three edges; an edge whose bit is clear
      // is not looked up.
      if ((triangle->flags & (1u << edge)) == 0) continue;
      const QXNavmeshEdgeExtraInfo* record = navMesh.GetEdgeExtraInfo(index, edge);
      if (record == nullptr || record->navmeshID == 0 || record->triangle == QXNavmesh::kNone ||
          record->navmeshID == info.m_navmeshID) {
        continue;
      }
      const QXNavmeshInfo* target = GetNavmeshInfo(record->navmeshID);
      const auto* targetNavMesh = target != nullptr ? static_cast<const NavMesh*>(target->m_navmesh) : nullptr;
      // A neighbour counts only while its info is filed in the map and linked to a navmesh that is
      // not deleted.
      if (targetNavMesh == nullptr || targetNavMesh->IsDeleted()) continue;
      size_t found = 0;
      while (found < adjacent.size() && adjacent[found] != record->navmeshID) ++found;
      if (found < adjacent.size()) {
        // One preferred triangle is enough to make a neighbour preferred, and a later
        // non-preferred one does not move it back. With C, A, B and split 2, meeting C as
        // preferred swaps it with A and lowers split to 1: A stays in front, C and B are
        // preferred.
        if (preferred && found < split) {
          if (found != split - 1) std::swap(adjacent[found], adjacent[split - 1]);
          --split;
        }
      } else if (preferred) {
        adjacent.push_back(record->navmeshID);
      } else {
        adjacent.insert(adjacent.begin(), record->navmeshID);
        ++split;
      }
    }
  }
  // 4. Empty navmesh.
  if (navMesh.GetTriangleCount() == 0) info.m_flags |= QXNavmeshInfo::kFlagEmpty;
  // 5. Each door once, in portal order.
  std::vector<QXTSmartPointer<QXPathingDoor>> doors;
  for (uint32_t i = 0; i < navMesh.GetDoorCount(); ++i) {
    const QXNavmeshDoorPortal* portal = navMesh.GetDoor(i);
    if (portal == nullptr || !portal->door) continue;
    bool seen = false;
    for (const auto& door : doors) seen = seen || door == portal->door;
    if (!seen) doors.push_back(portal->door);
  }
  // Cut before the count is cast to uint16_t for SetDoors.
  if (doors.size() > QXNavmeshInfo::kMaxCount) {
    QX_REPORT("Connected door overflow.");
    doors.resize(QXNavmeshInfo::kMaxCount);
  }
  info.SetDoors(doors.data(), uint16_t(doors.size()));
  // 6. The adjacency.
  if (adjacent.size() > QXNavmeshInfo::kMaxCount) {
    QX_REPORT("Adjacent mesh overflow.");
    adjacent.resize(QXNavmeshInfo::kMaxCount);
    // The cut takes entries off the end, so preferred neighbours are lost first. Split changes
    // only when the non-preferred ones alone exceed the limit; otherwise the second count below
    // would wrap.
    split = std::min(split, adjacent.size());
  }
  info.SetAdjacency(adjacent.data(), uint16_t(split), adjacent.data() + split, uint16_t(adjacent.size() - split));
  // 7. Centre.
  info.m_centre = NiPoint3(0.0f, 0.0f, 0.0f);
  // The centre is the plain mean of the vertices and stays at the origin when there are none.
  // Vertices with x of 0, 0 and 6 give an x of 2.
  if (navMesh.GetVertexCount() > 0) {
    NiPoint3 sum(0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < navMesh.GetVertexCount(); ++i) sum = sum + *navMesh.GetVertex(i);
    const float scale = 1.0f / float(navMesh.GetVertexCount());
    info.m_centre = NiPoint3(sum.x * scale, sum.y * scale, sum.z * scale);
  }
  // 8. Preferred fraction.
  if (navMesh.GetTriangleCount() > 0) {
    uint32_t preferred = 0;
    for (uint32_t i = 0; i < navMesh.GetTriangleCount(); ++i) {
      preferred += (navMesh.GetTriangle(i)->flags & QXNavmeshTriangle::kPreferred) != 0 ? 1 : 0;
    }
    info.m_preferredFraction = float(preferred) / float(navMesh.GetTriangleCount());
  }
  // 9.
  SetNavMeshInfoModified(info, true);
}

// Returns true when something was removed. Otherwise the info is left as it was and is not marked
// modified.
bool NavMeshInfoMap::RemoveDuplicateConnections(QXNavmeshInfo& info) {
  bool adjacencyRemoved = false;
  // Goes from the back and compares each entry with those before it, so the first occurrence stays
  // and a removal does not shift entries still to be tested. In 5, 7, 5 the last 5 equals entry 0
  // and goes; 7 then differs from 5 and stays.
  for (uint32_t index = info.m_adjacencyCount; index > 1; --index) {
    bool earlier = false;
    for (uint32_t other = 0; other + 1 < index && !earlier; ++other) {
      earlier = info.m_adjacent[other] == info.m_adjacent[index - 1];
    }
    if (!earlier) continue;
    info.RemoveAdjacency(uint16_t(index - 1));
    adjacencyRemoved = true;
  }
  std::vector<QXTSmartPointer<QXPathingDoor>> doors;
  for (uint32_t i = 0; i < info.m_doorCount; ++i) {
    bool seen = false;
    // Doors are matched by IsSameDoor here, not by == as in FillNavMeshInfo. A null entry matches
    // nothing and is kept.
    for (const auto& door : doors) seen = seen || (door && info.m_doors[i] && door->IsSameDoor(*info.m_doors[i]));
    if (!seen) doors.push_back(info.m_doors[i]);
  }
  const bool doorsRemoved = doors.size() != info.m_doorCount;
  // The vector holds its own smart pointers, so it does not depend on the door array that SetDoors
  // replaces.
  if (doorsRemoved) info.SetDoors(doors.data(), uint16_t(doors.size()));
  if (!adjacencyRemoved && !doorsRemoved) return false;
  SetNavMeshInfoModified(info, true);
  char description[300];
  info.GetDescription(description, sizeof(description));
  if (adjacencyRemoved) {
    ReportWarning(WarningCategory::Pathfinding, "Found duplicate adjacent connections in Navmeshinfo %s", description);
  }
  if (doorsRemoved) {
    ReportWarning(WarningCategory::Pathfinding, "Found duplicate door connections in Navmeshinfo %s", description);
  }
  return true;
}
