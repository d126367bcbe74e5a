// QXPathing's build-path entry and the high-level search over navmesh infos
// that feeds the builders.

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/IPathBuilderFactoryBase.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshInfoSearch.h"
#include "QXPathfinding/QXPathBuilder.h"
#include "QXPathfinding/QXPathBuilderRegistry.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXPrecomputedNavmeshInfoPathMap.h"

namespace {

constexpr const char* kNotPrecomputed =
    "Infosearch returned path that is NOT to the goal, yet the last node doesn't have the precomputed flag set";

// Null for an empty path, so callers can compare the result with an info without checking the size
// first.
QXNavmeshInfo* LastPathInfo(const QXNavmeshInfoPath& path) {
  return path.m_nodes.IsEmpty() ? nullptr : path.m_nodes[path.m_nodes.GetSize() - 1];
}

// Whether a built path ends where the request wants to go: at a goal with no
// fixed place wherever the builder ended it, else within the goal radius of
// the goal position.
bool EndsAtGoal(const QXPathingRequest& request, const QXPathingSolution& solution) {
  // A path without nodes never reaches the goal, and the check also keeps count - 1 below from
  // wrapping round. With radius 50, a last node off by (30, 40, 0) still counts: 900 + 1600 =
  // 2500, and the limit is inclusive.
  const uint32_t count = solution.GetPathNodeCount();
  if (count == 0) return false;
  const QXPathingLocation& goal = request.m_goal.m_location;
  if ((goal.m_flags & QXPathingLocation::kNoFixedPlace) != 0) return true;
  const float radius = request.m_goal.GetRadius();
  const NiPoint3 offset = solution.GetPathNode(count - 1)->m_location.m_position - goal.m_position;
  return offset.SqrLength() <= radius * radius;
}

// Only reports: the caller carries on with the same info, and a null one, from an empty path, is
// reported too.
void CheckPrecomputed(const QXNavmeshInfo* info) {
  if (info == nullptr || (info->m_flags & QXNavmeshInfo::kFlagRoad) == 0) {
    ReportAssertionFailure(QX_PATHFIND_FILE, __LINE__, kNotPrecomputed);
  }
}

}  // namespace

const IPathBuilderFactoryBase* QXPathing::FindBuilder(uint32_t typeKey) {
  const IPathBuilderFactoryBase* builder = nullptr;
  return GetPathBuilderRegistry().Lookup(typeKey, builder) ? builder : nullptr;
}

// A false return can still leave a usable partial path: when the builder fails but marks the
// solution incomplete, the path is validated and m_reachesGoal is set to false.
bool QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest> request, QXTSmartPointer<QXPathingSolution> solution) {
  MemoryContextTracker scope(QXPathBuilder::kMemoryContext, true, QX_PATHFIND_FILE, __LINE__);
  if (!request || !solution) {
    ReportWarning(WarningCategory::Pathfinding,
                  "QXPathing::BuildPath() - Attempting to build path for NULL Request or NULL solution");
    return false;
  }
  const IPathBuilderFactoryBase* builder = FindBuilder(request.Get()->GetTypeKey());
  if (builder == nullptr) {
    ReportWarning(WarningCategory::Pathfinding,
                  "QXPathing::BuildPath() - Could not find builder for request. Did we forget to register a "
                  "builder for this type?");
    return false;
  }
  // Changes the caller's request: triangles stored in it earlier are dropped before the builder
  // sees the locations.
  request.Get()->m_start.m_location.ClearTriangle();
  request.Get()->m_goal.m_location.ClearTriangle();
  const bool built = builder->Build(request, solution);
  if (!built && !solution.Get()->m_incomplete) return false;
  if (!solution.Get()->IsValid()) {
    ReportAssertionFailure(QX_PATHFIND_FILE, __LINE__, "Invalid Path");
    return false;
  }
  // The path follower completes only a path that says it reaches the goal.
  solution.Get()->m_reachesGoal = built && EndsAtGoal(*request.Get(), *solution.Get());
  return built;
}

// Searches forward from the start; if that stops at a road info, searches back from the goal, then
// joins the two halves through the stored path between their end infos. For start S, roads R1 and
// R2 and goal G: S..R1, R1..R2, then G..R2 supplies the far end.
bool QXPathing::FindNavmeshInfoPath(IPathingDoorFilter* filter, const QXPathingLocation& start,
                                    QXNavmeshInfo* startInfo, const QXPathingLocation& goal, QXNavmeshInfo* goalInfo,
                                    QXNavmeshInfoPath& out, bool restricted) {
  const int doorMode = restricted ? QXNavmeshInfoSearch::kSkipRefusedDoors : QXNavmeshInfoSearch::kPriceRefusedDoors;
  {
    QXNavmeshInfoSearch forward(QXNavmeshInfoSearch::GoalTest::kGoalOrPrecomputedNode);
    if (!forward.FindPath(filter, start.m_position, startInfo, goal.m_position, goalInfo, out.m_nodes, out.m_links,
                          doorMode, false)) {
      return false;
    }
  }
  // The search may also succeed at a precomputed node, so success alone does not mean the goal was
  // reached.
  if (LastPathInfo(out) == goalInfo) return true;
  CheckPrecomputed(LastPathInfo(out));
  // The forward half must be copied before out is cleared, since out is reused for the final chain
  // and the join needs this half.
  QXNavmeshInfoPath toStart = out;
  out.m_nodes.Clear(true);
  out.m_links.Clear(true);

  QXNavmeshInfoPath fromGoal;
  {
    QXNavmeshInfoSearch reverse(QXNavmeshInfoSearch::GoalTest::kGoalOrPrecomputedNode);
    // Start and goal trade places and the last argument becomes true, so fromGoal runs from the
    // goal towards the start.
    if (!reverse.FindPath(filter, goal.m_position, goalInfo, start.m_position, startInfo, fromGoal.m_nodes,
                          fromGoal.m_links, doorMode, true)) {
      return false;
    }
  }
  // The backward search got all the way to the start, so its chain alone is enough once reversed;
  // the forward half is dropped.
  if (LastPathInfo(fromGoal) == startInfo) return ReverseNavmeshInfoPath(fromGoal, out);
  CheckPrecomputed(LastPathInfo(fromGoal));
  // A missing store is treated like a missing entry: no path, with out left empty by the clearing
  // above.
  const QXPrecomputedNavmeshInfoPathMap* store = QXPrecomputedNavmeshInfoPathMap::GetSingletonOrNull();
  const QXPrecomputedNavmeshInfoPath* precomputed =
      store != nullptr ? store->GetPath(LastPathInfo(toStart), LastPathInfo(fromGoal)) : nullptr;
  if (precomputed == nullptr) return false;
  return JoinPrecomputedPath(toStart, *precomputed, fromGoal, out);
}
