/*
 * Runs a path request from its two end locations to a solution. Build resolves start and goal to
 * triangles, has the high-level step fill the solution's virtual nodes, and then has the detailed
 * step turn them into path nodes. The steps share the request and solution held here and hand
 * results on through the solution's arrays and its incomplete flag. The high level has to come
 * first, because the detailed step reads the virtual nodes it leaves.
 */
#include "QXPathfinding/QXPathBuilder.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/FindTriangleForLocationFilter.h"
#include "QXPathfinding/IQXPathingLog.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNullPathingLog.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingCellManager.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXPrecomputedNavmeshInfoPathMap.h"

namespace {

float BuildGroundHeight(const QXPathingLocation& location) {
  // Without a cell manager the location's own z stands in, so the filters get a usable height
  // either way.
  QXPathingCellManager* cells = QXPathingCellManager::GetSingletonOrNull();
  return cells != nullptr ? cells->GetGroundHeight(location) : location.m_position.z;
}

// The location's best info when it resolves with filter, else null.
QXNavmeshInfo* ResolveBuildInfo(QXPathingLocation& location, const FindTriangleForLocationFilter& filter) {
  return location.ResolveTriangle(filter) ? location.GetBestNavMeshInfo() : nullptr;
}

}  // namespace

QXPathBuilder::QXPathBuilder(const QXTSmartPointer<QXPathingRequest>& request,
                             const QXTSmartPointer<QXPathingSolution>& solution)
    : m_request(request), m_solution(solution) {}

QXPathBuilder::~QXPathBuilder() {
  m_solution.Release();
  m_request.Release();
}

// Never yields null, so the build steps can log without testing for a request or a log.
IQXPathingLog& QXPathBuilder::GetLog() const {
  IQXPathingLog* log = m_request ? m_request.Get()->GetLog() : nullptr;
  return log != nullptr ? *log : *QXNullPathingLog::GetInstance();
}

bool QXPathBuilder::Build() {
  MemoryContextTracker scope(kMemoryContext, true, QX_PATH_BUILDER_FILE, __LINE__);
  if (!m_request || !m_solution) return false;
  QXPathingRequest& request = *m_request.Get();
  QXPathingSolution& solution = *m_solution.Get();
  IQXPathingLog& log = GetLog();

  QXPathingLocation& start = request.m_start.m_location;
  QXPathingLocation& goal = request.m_goal.m_location;
  // Triangles left from an earlier resolve are dropped before both ends are resolved again with
  // the ground-height filters.
  start.ClearTriangle();
  goal.ClearTriangle();
  const FindTriangleForLocationFilterGroundHeight startFilter(BuildGroundHeight(start));
  const FindTriangleForLocationFilterGroundHeight goalFilter(BuildGroundHeight(goal));

  bool highLevelBuilt = false;
  // A solution that comes with virtual nodes keeps that chain and skips the high-level search. Its
  // ends are still resolved, because their triangles were just cleared; whether that succeeds is
  // not tested here.
  if (!solution.m_virtualNodes.IsEmpty()) {
    start.ResolveTriangle(startFilter);
    goal.ResolveTriangle(goalFilter);
    highLevelBuilt = true;
  } else {
    log.Information("Building New Path");
    log.InformationLocation(start, "Request Origin: ");
    log.InformationLocation(goal, "Request Destination: ");
    log.Information("Resolving Navmesh Infos");
    QXNavmeshInfo* startInfo = ResolveBuildInfo(start, startFilter);
    QXNavmeshInfo* goalInfo = ResolveBuildInfo(goal, goalFilter);
    log.InformationLocation(start, "Request Origin: ");
    log.InformationLocation(goal, "Request Destination: ");
    // A chain needs at least a start and an end, so a single virtual node counts as failure.
    if (BuildHighLevelPath(startInfo, goalInfo) && solution.m_virtualNodes.GetSize() > 1) {
      highLevelBuilt = true;
    } else {
      log.Error("Cannot build High-level path");
      // BuildNavMeshInfoPath sets the flag when it leaves a partial chain. That chain is still
      // detailed below, but highLevelBuilt stays false, so Build answers false even if the detail
      // succeeds.
      if (!solution.m_incomplete) return false;
    }
  }
  if (solution.m_virtualNodes.IsEmpty()) {
    ReportAssertionFailure(QX_PATH_BUILDER_FILE, __LINE__, "Empty pathing solution");
  }

  log.Information("Building Detailed Path");
  const bool detailed = BuildDetailedRun(0);
  if (detailed) {
    log.Information("Detailed Path Built Successfully");
  } else {
    log.Error("Cannot build detailed Path");
  }
  return highLevelBuilt && detailed;
}

// Ends on one navmesh need no search and give a chain of two nodes, start and goal. Ends on
// different navmeshes go to BuildNavMeshInfoPath. A null info on either side fails, and the reason
// is logged only when the debug setting is on.
bool QXPathBuilder::BuildHighLevelPath(QXNavmeshInfo* startInfo, QXNavmeshInfo* goalInfo) {
  IQXPathingLog& log = GetLog();
  if (startInfo != nullptr && goalInfo != nullptr) {
    QXPathingSolution& solution = *m_solution.Get();
    if (startInfo == goalInfo) {
      log.Information("Start and Goal are on the same Navmesh: 0x%08x", startInfo->m_navmeshID);
      solution.m_virtualNodes.Add(QXVirtualPathingNode(m_request.Get()->m_start.m_location));
      solution.m_virtualNodes.Add(QXVirtualPathingNode(m_request.Get()->m_goal.m_location));
      return true;
    }
    log.Information("Start and Goal are on different Navmeshes");
    if (BuildNavMeshInfoPath(startInfo, goalInfo)) {
      log.Information("NavmeshInfo Search Succeeded and returned %d virtual navmesh infos",
                      int(solution.m_virtualNodes.GetSize()));
      return true;
    }
    log.Error("NavmeshInfo Search Failed");
    return false;
  }
  if (QXPathfindingSettings::CreateDebugInfo().GetBool()) {
    if (startInfo != nullptr) {
      log.Warning("Goal Location is not on the navmesh");
    } else if (goalInfo != nullptr) {
      log.Warning("Start Location is not on the navmesh");
    } else {
      log.Warning("Neither Start or Goal Locations are on the navmesh");
    }
  }
  return false;
}

// Both sides are located before anything is added, so a failure leaves the virtual nodes as they
// were. Only the node on the near side carries the door.
bool QXPathBuilder::AppendDoorNodes(const QXTSmartPointer<QXPathingDoor>& door, QXNavmeshInfo* from,
                                    QXNavmeshInfo* to) {
  QXPathingLocation thisSide;
  QXPathingLocation otherSide;
  if (!door.Get()->GetThisSideDoorLoc(thisSide) || !door.Get()->GetOtherSideDoorLoc(otherSide)) {
    GetLog().Error("Found an invalid Teleport Door location");
    ReportWarning(WarningCategory::Pathfinding,
                  "QXPathBuilder::BuildNavMeshInfoPath() - Invalid teleport door locations");
    return false;
  }
  QXPathingSolution::VirtualNodeArray& nodes = m_solution.Get()->m_virtualNodes;
  nodes.Add(QXVirtualPathingNode(from, thisSide.m_position, door));
  nodes.Add(QXVirtualPathingNode(to, otherSide.m_position));
  return true;
}

// Searches the info graph and turns its result into virtual nodes. Link i joins infos i and i + 1
// and is empty where no door is used. For infos A, B, C without doors the nodes are start, B,
// goal; with a door from A to B they are start, the door's A side, its B side, goal.
bool QXPathBuilder::BuildNavMeshInfoPath(QXNavmeshInfo* startInfo, QXNavmeshInfo* goalInfo) {
  QXPathingRequest& request = *m_request.Get();
  QXPathingSolution& solution = *m_solution.Get();
  QXNavmeshInfoPath path;
  path.m_nodes.SetAllocSize(32);
  path.m_links.SetAllocSize(32);
  // Mode 8 searches without the request's door filter, and mode 4 turns on the restricted flag
  // while keeping the filter.
  const uint32_t mode = request.m_searchFlags & QXPathingRequest::kInfoModeMask;
  QXTSmartPointer<IPathingDoorFilter> filter;
  if (mode != 8) filter = request.m_doorFilter;
  const bool restricted = mode == 4;

  bool result = QXPathing::FindNavmeshInfoPath(filter.Get(), request.m_start.m_location, startInfo,
                                               request.m_goal.m_location, goalInfo, path, restricted);
  const uint32_t count = path.m_nodes.GetSize();
  // A chain of 3 infos must come with 2 links; the check applies only to a search that reported
  // success.
  if (result && (count == 0 || path.m_links.GetSize() + 1 != count)) {
    ReportAssertionFailure(QX_PATH_BUILDER_FILE, __LINE__, "Invalid path");
  }
  if (count < 2) return result;
  // A search that failed its check may hold fewer doors than it needs.
  auto door = [&path](uint32_t i) {
    return i < path.m_links.GetSize() ? path.m_links[i] : QXTSmartPointer<QXPathingDoor>();
  };

  solution.m_virtualNodes.Add(QXVirtualPathingNode(request.m_start.m_location));
  // A bad first door marks the result as failed but lets the loop run on, whereas a bad later door
  // ends the loop at once. Both finish as an incomplete chain.
  if (door(0) && !AppendDoorNodes(door(0), path.m_nodes[0], path.m_nodes[1])) result = false;
  bool doorsValid = true;
  for (uint32_t i = 1; i + 1 < count && doorsValid; ++i) {
    if (door(i)) {
      // Infos between the ends get a door pair or a plain node. The last of them gets no plain
      // node when a door has just led into it, since the door's far side already stands on that
      // info.
      doorsValid = AppendDoorNodes(door(i), path.m_nodes[i], path.m_nodes[i + 1]);
    } else if (!(i == count - 2 && door(i - 1))) {
      solution.m_virtualNodes.Add(QXVirtualPathingNode(path.m_nodes[i]));
    }
  }
  if (doorsValid && result) {
    solution.m_virtualNodes.Add(QXVirtualPathingNode(request.m_goal.m_location));
    return true;
  }
  // The nodes gathered so far stay, without the goal node, and the flag lets Build detail them.
  solution.m_incomplete = true;
  return false;
}
