// The navmesh info map's consistency check: every info against its space,
// its navmesh, its portals and its doors; infos are repaired, regenerated
// or dropped. UI thread, while no tasklet or path search uses the map.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshProgress.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

bool NamesNavMesh(const QXNavmeshInfo& info, uint32_t navmeshID) {
  for (uint32_t i = 0; i < info.m_adjacencyCount; ++i) {
    if (info.m_adjacent[i] == navmeshID) return true;
  }
  return false;
}

}  // namespace

// Appends to out without clearing it. It reads m_cellLists without taking m_lock, so it depends on
// nothing else changing the map during the check.
void NavMeshInfoMap::CollectExteriorNeighbours(const QXNavmeshInfo& info, std::vector<const QXNavmeshInfo*>& out) const {
  const auto* cell = dynamic_cast<const PathingCell*>(info.m_parentCell.Get());
  if (cell == nullptr || cell->m_worldSpaceID == 0) return;
  for (int32_t dx = -1; dx <= 1; ++dx) {
    for (int32_t dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      // This is the key layout that CellFromKey takes apart, with the worldspace ID above the
      // packed grid coordinates.
      const uint64_t key = uint64_t(QRNWorldSpace::PackCoordinates(cell->m_gridX + dx, cell->m_gridY + dy)) |
                           (uint64_t(cell->m_worldSpaceID) << 32);
      // find leaves the table as it is; operator[] would add an empty list for each neighbouring
      // square that has no infos.
      const auto found = m_cellLists.find(key);
      if (found == m_cellLists.end()) continue;
      for (const QXNavmeshInfo* other : found->second) out.push_back(other);
    }
  }
}

// Besides answering whether info needs regenerating, this repairs the navmesh by removing portals
// whose target has no info. CheckNavmeshInfos therefore puts the call to the left of ||, so that
// it runs even when regeneration is already decided.
bool NavMeshInfoMap::CheckPortalsOfNavMesh(QXNavmeshInfo& info, NavMesh& navMesh) {
  std::vector<const QXNavmeshInfo*> neighbours;
  CollectExteriorNeighbours(info, neighbours);
  // Removing a record can shift the indexes of the others, so the scan begins again at triangle 0
  // after each removal. Every restart follows a removal, so the number of restarts is limited by
  // the number of dead portals.
  for (bool restart = true; restart;) {
    restart = false;
    for (uint32_t triangle = 0; triangle < navMesh.GetTriangleCount() && !restart; ++triangle) {
      for (uint32_t edge = 0; edge < 3 && !restart; ++edge) {
        const QXNavmeshEdgeExtraInfo* record = navMesh.GetEdgeExtraInfo(triangle, edge);
        if (record == nullptr || record->navmeshID == 0) continue;
        const uint32_t targetID = record->navmeshID;
        if (const QXNavmeshInfo* target = GetNavmeshInfo(targetID)) {
          if (NamesNavMesh(info, targetID)) continue;
          // Only a target in one of the eight surrounding exterior cells counts as missing from
          // the info. For an interior info the neighbour list is empty, so a portal to an existing
          // navmesh never asks for regeneration here.
          if (std::find(neighbours.begin(), neighbours.end(), target) == neighbours.end()) continue;
          ReportWarning(WarningCategory::Pathfinding,
                        "导航网格信息 %08x does not have a portal to 导航网格信息 %08x, but the navmesh does, updating the 导航网格",
                        info.m_navmeshID, targetID);
          // One missing portal is enough, because FillNavMeshInfo rebuilds all the portal
          // neighbours from the navmesh.
          return true;
        }
        ReportWarning(WarningCategory::Pathfinding,
                      "NavMesh %08x contains portal pointing to invalid NavMesh ID %08x, removing portal, consider refinalizing the space",
                      info.m_navmeshID, targetID);
        // The repair changes the navmesh: only when it can be checked out, and saved with it.
        if (!navMesh.CheckOutNavMesh(false)) continue;
        // Only this side: there is no navmesh across.
        navMesh.RemoveEdgeExtraInfo(navMesh.GetExtraInfoIndex(uint16_t(triangle), edge));
        navMesh.SetAltered(true);
        restart = true;
      }
    }
  }
  return false;
}

// Compares the doors in both directions: first the info's doors against the loaded references and
// the navmesh, then the navmesh's door portals against the info. Nothing is changed here; the
// removal that the messages speak of comes from the caller regenerating the info. Unlike the
// portal check it does not stop at the first finding, so every bad door is reported.
bool NavMeshInfoMap::CheckDoorsOfNavMesh(const QXNavmeshInfo& info, const NavMesh& navMesh, const char* cellName) const {
  bool regenerate = false;
  for (uint32_t index = 0; index < info.m_doorCount; ++index) {
    const QXPathingDoor* door = info.m_doors ? info.m_doors[index].Get() : nullptr;
    QX_ASSERT(door != nullptr, "Connected Door array NULL or index out of bounds.");
    // A missing door object raises the assert but does not by itself ask for regeneration.
    if (door == nullptr) continue;
    const auto* pathingDoor = dynamic_cast<const PathingDoor*>(door);
    const uint32_t doorID = pathingDoor != nullptr ? pathingDoor->m_doorID : 0;
    const auto* reference = dynamic_cast<const QRNObjectREFR*>(QRNForm::LookupByID(doorID));
    // A reference that exists but has no teleport data leads nowhere and is treated like a missing
    // one. The continue below keeps such a door from being reported a second time by the navmesh
    // test.
    if (reference == nullptr || reference->GetTeleportData() == nullptr) {
      ReportWarning(WarningCategory::Pathfinding, "导航网格信息 %08x 再单元 %s, 有一个无效的入口门窗体 %08x, 已移除入口",
                    info.m_navmeshID, cellName, doorID);
      regenerate = true;
      continue;
    }
    bool onNavMesh = false;
    for (uint32_t portal = 0; portal < navMesh.GetDoorCount() && !onNavMesh; ++portal) {
      const QXNavmeshDoorPortal* entry = navMesh.GetDoor(portal);
      // Doors are matched with IsSameDoor and not by pointer, so two separate objects describing
      // one door still match.
      onNavMesh = entry != nullptr && entry->door && entry->door->IsSameDoor(*door);
    }
    if (onNavMesh) continue;
    char description[260];
    door->GetDescription(description, sizeof(description));
    ReportWarning(WarningCategory::Pathfinding, "导航网格信息 %08x 再单元 %s, 有一个来自 %s 的无效门入口，已移除入口。",
                  info.m_navmeshID, cellName, description);
    regenerate = true;
  }
  for (uint32_t portal = 0; portal < navMesh.GetDoorCount(); ++portal) {
    const QXNavmeshDoorPortal* entry = navMesh.GetDoor(portal);
    if (entry == nullptr || !entry->door) continue;
    bool inInfo = false;
    for (uint32_t index = 0; index < info.m_doorCount && !inInfo; ++index) {
      inInfo = info.m_doors[index] && info.m_doors[index]->IsSameDoor(*entry->door);
    }
    if (inInfo) continue;
    char description[260];
    entry->door->GetDescription(description, sizeof(description));
    ReportWarning(WarningCategory::Pathfinding,
                  "导航网格信息 %08x 再单元 %s, doesn't have a door portal to door %s that the navmesh has, regenerating info",
                  info.m_navmeshID, cellName, description);
    regenerate = true;
  }
  return regenerate;
}

void NavMeshInfoMap::CheckNavmeshInfos() {
  NavMeshProgress::Get().SetStep("Checking Navmesh Info Map");
  // IDs are collected here and destroyed only after the loop, because info is a reference to an
  // object the map owns and a deleted navmesh's info still goes through all the later steps. Until
  // then a dropped info is still found by GetNavmeshInfo when other infos are checked.
  std::vector<uint32_t> dropped;
  // Walking a copy keeps the loop valid should a call inside it change m_order.
  const std::vector<uint32_t> order = m_order;
  for (uint32_t id : order) {
    const auto found = m_infos.find(id);
    if (found == m_infos.end()) continue;
    QXNavmeshInfo& info = *found->second;
    const auto* pathingCell = dynamic_cast<const PathingCell*>(info.m_parentCell.Get());
    const QRNObjectCELL* cell = pathingCell != nullptr ? pathingCell->GetCell() : nullptr;
    const char* cellName = cell != nullptr ? cell->GetEditorID().c_str() : "";
    // 1. An info without a space is dropped.
    if (pathingCell == nullptr || pathingCell->GetSpaceForm() == nullptr) {
      ReportWarning(WarningCategory::Pathfinding, "导航网格信息 %08x 再单元 %s, 没有空间,已从地图上移除。", id, cellName);
      dropped.push_back(id);
      continue;
    }
    // 2. An info without a navmesh is cut off from its neighbours and dropped.
    auto* navMesh = static_cast<NavMesh*>(info.m_navmesh);
    if (navMesh == nullptr) {
      ReportWarning(WarningCategory::Pathfinding, "导航网格信息 %08x 再单元 %s, 没有匹配导航网格,已从地图上删除。", id,
                    cellName);
      NavMesh::DisconnectNavMeshInfo(&info);
      dropped.push_back(id);
      continue;
    }
    // 3. A deleted navmesh's info goes at the end, checked all the same.
    if (navMesh->IsDeleted()) dropped.push_back(id);
    // 4. Adjacency entries naming no info are removed.
    for (uint16_t index = 0; index < info.m_adjacencyCount;) {
      // The index moves on only past a valid entry. After a removal another entry fills the slot
      // and must be tested too: with A, B, C and no info for B, index 1 is looked at twice, first
      // for B and then for C.
      if (GetNavmeshInfo(info.m_adjacent[index]) != nullptr) {
        ++index;
        continue;
      }
      ReportWarning(WarningCategory::Pathfinding, "导航网格信息 %08x 再单元 %s, 入口没有导航网格，已移除入口。", id, cellName);
      info.RemoveAdjacency(index);
      SetNavMeshInfoModified(info, true);
    }
    // 6. Adjacency the navmesh's triangles do not back.
    bool regenerate = false;
    // Stops at the first entry the navmesh does not back, since regenerating replaces the whole
    // adjacency anyway.
    for (uint16_t index = 0; index < info.m_adjacencyCount && !regenerate; ++index) {
      const uint32_t otherID = info.m_adjacent[index];
      if (GetNavmeshInfo(otherID) == nullptr) {
        ReportWarning(WarningCategory::Pathfinding,
                      "导航网格信息 %08x has a portal to 导航网格信息 %08x, but that NavMesh does not exist, updating the 导航网格", id,
                      otherID);
        regenerate = true;
      } else if (!navMesh->HasPortalTo(otherID)) {
        ReportWarning(WarningCategory::Pathfinding,
                      "导航网格信息 %08x has a portal to 导航网格信息 %08x, but there is no triangle portal between the two, updating the 导航网格",
                      id, otherID);
        regenerate = true;
      }
    }
    // 7. Portals of the navmesh the info lacks, and portals to nowhere.
    regenerate = CheckPortalsOfNavMesh(info, *navMesh) || regenerate;
    // 8, 9. Doors of the info and door portals of the navmesh.
    regenerate = CheckDoorsOfNavMesh(info, *navMesh, cellName) || regenerate;
    // 10.
    if (regenerate) FillNavMeshInfo(info, *navMesh);
  }
  // Called for its warnings; the result is not used. Infos repaired or regenerated above are
  // marked modified, so their cells are not reported for missing bounds. The dropped infos are
  // still in the cell lists and are counted.
  ValidateNavmeshBounds();
  for (uint32_t id : dropped) DestroyNavmeshInfo(id);
}
