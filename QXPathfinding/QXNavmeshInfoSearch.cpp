/*
 * Finds a chain of navmesh infos with an A* search whose links are the doors used, null for a
 * shared edge. FindPath stores the request in members, opens the start node and calls Search; the
 * base class calls back into Expand and IsGoal, which read those members, so they must be set
 * first. Expand prices the shared edges and leaves doors to ExpandDoors, and both register
 * neighbours through GetOrCreateAStarNode. When the goal is not reached, the path to the best node
 * is still handed out.
 */
#include "QXPathfinding/QXNavmeshInfoSearch.h"

#include <cstdio>

#include "QXMain/Setting.h"
#include "QXPathfinding/IPathingDoorFilter.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshInfoMap.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingLocation.h"

#define QX_INFO_SEARCH_FILE "QXPathfinding\\QXNavmeshInfoSearch"

namespace {

// Equals the lowest price per unit an edge can have, kMinimumCrossingFactor times
// kPreferredRunFactor, 0.1 * 1.0. Raising it alone would let the estimate exceed the cost of a
// cheap preferred run.
constexpr float kInfoHeuristicScale = 0.1f;
constexpr float kMinimumCrossingFactor = 0.1f;
constexpr float kStandardRunFactor = 3.0f;
constexpr float kPreferredRunFactor = 1.0f;
constexpr float kDoorWalkFactor = 3.0f;
constexpr size_t kInfoNameSize = 260;

float InfoDistance(const NiPoint3& a, const NiPoint3& b) { return (a - b).Length(); }

}  // namespace

float QXNavmeshInfoSearch::Heuristic(const NiPoint3& from) const {
  // Distances between different spaces mean nothing, so a constant is given instead; being the
  // same for each node, it leaves the order to the cost.
  return m_useDistanceHeuristic ? kInfoHeuristicScale * InfoDistance(m_goalPosition, from) : 1.0f;
}

// The request's exact points replace two centres: leaving the start info counts from the start
// position, and entering the goal info counts to the goal position. The result is a reference to a
// member or into the info, not a copy.
const NiPoint3& QXNavmeshInfoSearch::PositionOf(const QXNavmeshInfo* info, bool asNeighbour) const {
  if (asNeighbour && info == m_goalInfo) return m_goalPosition;
  if (!asNeighbour && info == m_startInfo) return m_startPosition;
  return info->m_centre;
}

bool QXNavmeshInfoSearch::IsGoal(const Node& node) const {
  if (node.data == m_goalInfo) return true;
  return m_goalTest == GoalTest::kGoalOrPrecomputedNode && node.data != nullptr &&
         (node.data->m_flags & QXNavmeshInfo::kFlagRoad) != 0;
}

bool QXNavmeshInfoSearch::FindPath(IPathingDoorFilter* doorFilter, const NiPoint3& startPosition,
                                   QXNavmeshInfo* startInfo, const NiPoint3& goalPosition, QXNavmeshInfo* goalInfo,
                                   DataArray& nodes, LinkArray& links, int doorMode, bool reverse) {
  m_doorFilter = doorFilter;
  m_startPosition = startPosition;
  m_startInfo = startInfo;
  m_goalPosition = goalPosition;
  m_goalInfo = goalInfo;
  m_doorMode = doorMode;
  m_reverse = reverse;
  QX_ASSERT_FILE(QX_INFO_SEARCH_FILE, startInfo != nullptr, "NULL start navmesh");
  // The null test within the condition keeps the check from reading through a null info.
  QX_ASSERT_FILE(QX_INFO_SEARCH_FILE, startInfo == nullptr || startInfo->m_parentCell,
                 "NULL start navmesh parent cell");
  QX_ASSERT_FILE(QX_INFO_SEARCH_FILE, startInfo == nullptr || startInfo->m_navmeshID != 0, "NULL start navmesh ID");
  QX_ASSERT_FILE(QX_INFO_SEARCH_FILE, goalInfo != nullptr, "NULL goal navmesh");
  QX_ASSERT_FILE(QX_INFO_SEARCH_FILE, goalInfo == nullptr || goalInfo->m_parentCell, "NULL goal navmesh parent cell");
  QX_ASSERT_FILE(QX_INFO_SEARCH_FILE, goalInfo == nullptr || goalInfo->m_navmeshID != 0, "NULL goal navmesh ID");
  if (startInfo == nullptr || goalInfo == nullptr) return false;

  // Has to be set before OpenStartNode, whose estimate already depends on it. An info without a
  // parent cell is treated as lying in another space.
  m_useDistanceHeuristic = startInfo->m_parentCell && goalInfo->m_parentCell &&
                           startInfo->m_parentCell->IsInSameSpace(*goalInfo->m_parentCell);
  SetStartNode(OpenStartNode(startInfo, startInfo, 0.0f, Heuristic(startInfo->m_centre)));
  SetYield(IsOnTaskletWorker());
  Node* found = Search();
  const bool success = found != nullptr;
  Node* end = success ? found : GetBestNode();
  // Without any node to end at, nodes and links stay as they were passed in.
  if (end != nullptr) GetPath(end, nodes, links);
  if (!success && QXPathfindingSettings::WarnIfHighLevelSearchFails().GetBool()) {
    char actor[kInfoNameSize] = "";
    if (doorFilter != nullptr) doorFilter->Describe(actor, sizeof actor);
    char startCell[kInfoNameSize], goalCell[kInfoNameSize];
    startInfo->GetCellName(startCell, sizeof startCell, "");
    goalInfo->GetCellName(goalCell, sizeof goalCell, "");
    ReportWarning(WarningCategory::Pathfinding,
                  "Actor %s failed to find a high-level path from Navmesh %08x in cell %s to Navmesh %08x in cell %s.",
                  actor, startInfo->m_navmeshID, startCell, goalInfo->m_navmeshID, goalCell);
  }
  return success;
}

void QXNavmeshInfoSearch::Expand(Node& node, NeighbourArray& out) {
  QXNavmeshInfo& info = *node.data;
  const NiPoint3& position = PositionOf(&info, false);
  // The larger the preferred fraction, the cheaper the crossing: 0.25 gives 0.75, while 0.95 gives
  // about 0.05 and is raised to 0.1. The negated comparison also catches a NaN, which would
  // otherwise spread into the costs.
  float factor = 1.0f - info.m_preferredFraction;
  if (!(factor > kMinimumCrossingFactor)) factor = kMinimumCrossingFactor;
  const QXNavmeshInfoMap* map = QXNavmeshInfoMap::GetSingleton();
  for (uint32_t k = 0; map != nullptr && k < info.m_adjacencyCount; ++k) {
    QXNavmeshInfo* next = map->GetNavmeshInfo(info.m_adjacent[k]);
    if (next == nullptr) continue;
    const float run = k < info.m_standardAdjacencyCount ? kStandardRunFactor : kPreferredRunFactor;
    // At factor 0.75 an edge of 100 units costs 225 in the standard run and 75 in the preferred
    // one, so at equal factors a preferred detour of almost three times the length still wins.
    const float cost = node.cost + InfoDistance(PositionOf(next, true), position) * factor * run;
    Node* neighbour = nullptr;
    const int found = GetOrCreateAStarNode(next, cost, neighbour);
    if (found == kUnchanged) continue;
    // Data and estimate are set once, at creation; a node found again keeps them and just has its
    // link replaced.
    if (found == kCreated) {
      neighbour->data = next;
      neighbour->heuristic = Heuristic(next->m_centre);
    }
    // Needed for a node found again, which may have been reached through a door before: a link
    // left over would put that door into the path.
    neighbour->link = QXTSmartPointer<QXPathingDoor>();
    out.Add(neighbour);
  }
  if (m_doorFilter != nullptr || m_doorMode == kUseRefusedDoors) ExpandDoors(node, position, out);
}

void QXNavmeshInfoSearch::ExpandDoors(Node& node, const NiPoint3& position, NeighbourArray& out) {
  QXNavmeshInfo& info = *node.data;
  for (uint32_t d = 0; d < info.m_doorCount; ++d) {
    const QXTSmartPointer<QXPathingDoor>& door = info.m_doors[d];
    if (!door) continue;
    float extra = 0.0f;
    if (m_doorFilter != nullptr) {
      // A reverse search yields a path that is walked the other way, so the filter is asked about
      // the door on the far side. door itself stays the one used for the locations and the link.
      QXTSmartPointer<QXPathingDoor> asked = door;
      const bool known = !m_reverse || door->GetOtherSideDoor(asked);
      if (known && asked) {
        if (!m_doorFilter->MayUse(*asked)) {
          // Mode 1 falls through with extra still 0. MayUseWithCost is asked next in all modes and
          // can still turn the door down.
          if (m_doorMode == kSkipRefusedDoors) continue;
          if (m_doorMode == kPriceRefusedDoors) extra = QXPathfindingSettings::MinimalUsePathingCost().GetFloat();
        }
        if (!m_doorFilter->MayUseWithCost(*asked, extra)) continue;
      }
    }
    QXPathingLocation thisSide, otherSide;
    if (!door->GetThisSideDoorLoc(thisSide) || !door->GetOtherSideDoorLoc(otherSide)) {
      char cell[kInfoNameSize];
      info.GetCellName(cell, sizeof cell, "<Unknown>");
      ReportWarning(WarningCategory::Pathfinding,
                    "Could not find the location of teleport markers on door linked to Navmesh %08x (Cell %s), does "
                    "the mesh need re-finalizing?",
                    info.m_navmeshID, cell);
      continue;
    }
    // A far side that does not resolve is passed over without a warning.
    if (!otherSide.ResolveTriangleDefault()) continue;
    QXNavmeshInfo* next = otherSide.m_navmeshInfo;
    if (next == nullptr) {
      ReportAssertionFailure(QX_INFO_SEARCH_FILE, __LINE__,
                             "NavmeshInfo Search, ResolveNavmeshInfo() suceeded, but info is still NULL?");
      continue;
    }
    // The walk to the near marker and the walk from the far marker are priced, the jump between
    // them is free. With a node cost of 50, 10 units to the door and 20 beyond it, this gives 50 +
    // 30 + 60 = 140, plus extra.
    const float cost = node.cost + kDoorWalkFactor * InfoDistance(thisSide.m_position, position) +
                       kDoorWalkFactor * InfoDistance(PositionOf(next, true), otherSide.m_position) + extra;
    Node* neighbour = nullptr;
    const int found = GetOrCreateAStarNode(next, cost, neighbour);
    if (found == kUnchanged) continue;
    if (found == kCreated) {
      neighbour->data = next;
      neighbour->heuristic = Heuristic(thisSide.m_position);
    }
    neighbour->link = door;
    out.Add(neighbour);
  }
}
