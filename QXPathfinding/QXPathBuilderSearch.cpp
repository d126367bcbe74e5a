// The navmesh search passes of QXPathBuilder: a straight line first, then
// up to five passes of triangle search and smoothing, each widening the
// navmeshes searched and steering away from the edges smoothing failed at.

#include <algorithm>
#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/IQXPathingLog.h"
#include "QXPathfinding/QXLoadedNavmeshTable.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshFlagFilters.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshInfoMap.h"
#include "QXPathfinding/QXNavmeshSearch.h"
#include "QXPathfinding/QXNavmeshSearchFilters.h"
#include "QXPathfinding/QXPathBuilder.h"
#include "QXPathfinding/QXPathBuilderLineOfSightFilter.h"
#include "QXPathfinding/QXPathSmootherSearchFilters.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingCellManager.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXTrianglePathSplitter.h"

namespace {

constexpr uint32_t kPassListCapacity = 32;
// Distance added to the goal radius within which an unfinished triangle path is still worth
// smoothing.
constexpr float kIncompleteSlack = 256.0f;
// Takes the place of the request's goal radius when the node aimed at is a door node.
constexpr float kDoorGoalRadius = 10.0f;
// A height difference of this much or more counts as far, however small the flat distance.
constexpr float kGoalHeightLimit = 180.0f;
// Either bit in the goal location's owner byte rules out the straight-line check.
constexpr uint8_t kArrivalHeading = 0x04 | 0x08;

bool ListHoldsInfo(const QXPathBuilder::InfoList& list, const QXNavmeshInfo* info) {
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    if (list[i] == info) return true;
  }
  return false;
}

// Appends info when its navmesh is loaded and it is not listed yet.
void AddIfLoaded(QXPathBuilder::InfoList& list, QXNavmeshInfo* info, const QXLoadedNavmeshTable& table) {
  // Infos keep the order in which they were first met, which CollectPathNavmeshes relies on when
  // it takes the first and last entries as the two ends of the path.
  if (info != nullptr && table.Contains(info->m_navmeshID) && !ListHoldsInfo(list, info)) list.Add(info);
}

}  // namespace

// Compares squared flat distances, with height tested apart. For radius 100 and slack 256, a point
// 300 away is near, since 300 lies below 356 but not below 100; a point 50 away is within, and one
// 400 away is far. With a slack of 0 the near answer cannot occur.
int QXPathBuilder::GetGoalProximity(const QXPathingRequest& request, const QXPathingSolution& solution, int32_t index,
                                    const NiPoint3& point, float slack) {
  if (index != solution.m_runEnd || index < 0 || uint32_t(index) >= solution.m_virtualNodes.GetSize()) return kFar;
  const QXVirtualPathingNode& node = solution.m_virtualNodes[index];
  const NiPoint3 d = point - node.m_location.m_position;
  const float radius = node.IsDoorNode() ? kDoorGoalRadius : request.m_goal.GetRadius();
  if (std::fabs(d.z) >= kGoalHeightLimit) return kFar;
  const float s = d.x * d.x + d.y * d.y;
  if ((radius + slack) * (radius + slack) <= s) return kFar;
  return radius * radius > s ? kWithinRadius : kNearRadius;
}

// Replaces the list's contents rather than adding to them; navmeshes without an info are left out.
void QXPathBuilder::AddLoadedNavmeshesToMap(InfoList& list, const QXLoadedNavmeshTable& table) {
  list.Clear(false);
  for (auto position = table.GetFirstPos(); position != nullptr;) {
    uint32_t id = 0;
    QXTSmartPointer<QXNavmesh> navmesh;
    table.GetNext(position, id, navmesh);
    if (navmesh && navmesh.Get()->GetNavmeshInfo() != nullptr) list.Add(navmesh.Get()->GetNavmeshInfo());
  }
}

// Adds the loaded infos that the info map collects within one cell size of the location. An info
// with no adjacencies beyond its standard ones is skipped, and so is the step when either manager
// is absent; the list then stays as it was.
void QXPathBuilder::AddNeighbourNavmeshes(InfoList& list, QXNavmeshInfo& info, const QXPathingLocation& location,
                                          const QXLoadedNavmeshTable& table) {
  if (info.m_adjacencyCount <= info.m_standardAdjacencyCount) return;
  const QXNavmeshInfoMap* map = QXNavmeshInfoMap::GetSingletonOrNull();
  const QXPathingCellManager* cells = QXPathingCellManager::GetSingletonOrNull();
  if (map == nullptr || cells == nullptr) return;
  QXTArray<QXNavmeshInfo*> reached;
  reached.SetAllocSize(kPassListCapacity);
  map->CollectWithinRadius(info, location.m_position, cells->GetCellSize(), reached);
  for (uint32_t i = 0; i < reached.GetSize(); ++i) AddIfLoaded(list, reached[i], table);
}

void QXPathBuilder::CollectPathNavmeshes(InfoList& list, int32_t first, const QXPathingLocation& start, int32_t last,
                                         const QXPathingLocation& goal, const QXLoadedNavmeshTable& table) {
  const QXPathingSolution::VirtualNodeArray& nodes = m_solution.Get()->m_virtualNodes;
  // Begins with the infos of the segment's own virtual nodes, in path order. If none of them is
  // loaded, every loaded navmesh that has an info is taken instead.
  for (int32_t i = first; i <= last; ++i) AddIfLoaded(list, nodes[i].m_location.GetBestNavMeshInfo(), table);
  if (list.IsEmpty()) AddLoadedNavmeshesToMap(list, table);
  if (!list.IsEmpty() && list.GetSize() <= QXPathfindingSettings::SmallNavmeshInfoPathSC().GetUnsigned()) {
    // Both ends are read before neighbours are added, because the first call may append infos and
    // change which entry is last. With a single entry both are the same info, widened once around
    // the start and once around the goal.
    QXNavmeshInfo* firstInfo = list[0];
    QXNavmeshInfo* lastInfo = list[list.GetSize() - 1];
    AddNeighbourNavmeshes(list, *firstInfo, start, table);
    AddNeighbourNavmeshes(list, *lastInfo, goal, table);
  }
}

// Pass 0 searches along the virtual nodes and pass 1 all loaded navmeshes. Later passes keep the
// list from pass 1, so they differ only through the bad edges gathered since; the caller must
// therefore pass the same list each time.
void QXPathBuilder::CollectSearchNavmeshes(int pass, InfoList& list, int32_t first, const QXPathingLocation& start,
                                           int32_t last, const QXPathingLocation& goal,
                                           const QXLoadedNavmeshTable& table) {
  if (pass == 0) {
    CollectPathNavmeshes(list, first, start, last, goal, table);
  } else if (pass == 1) {
    AddLoadedNavmeshesToMap(list, table);
  }
}

// Both ends must give a triangle on a loaded navmesh before anything is searched; if not, the
// output arrays and the searched triangles stay untouched.
bool QXPathBuilder::RunTriangleSearch(const QXPathingLocation& start, const QXPathingLocation& goal,
                                      const BadEdgeList& badEdges, QXTriLocationArray& triangles,
                                      QXEdgeHandleArray& edges, const InfoList& list) {
  IQXPathingLog& log = GetLog();
  QXFastNavmeshTriLocation from;
  QXFastNavmeshTriLocation to;
  if (!start.GetFastNavmeshTriLocation(from)) {
    log.Error("A* search failed because the start navmesh isn't loaded");
    return false;
  }
  if (!goal.GetFastNavmeshTriLocation(to)) {
    log.Error("A* search failed because the goal navmesh isn't loaded");
    return false;
  }
  log.Information("Running A* search");
  log.Information("Start triangle: 0x%08x, %d", from.navmesh->GetNavmeshID(), int(from.triangle));
  log.Information("Goal triangle: 0x%08x, %d", to.navmesh->GetNavmeshID(), int(to.triangle));
  const QXNavmeshSearchFilters filters(*m_request.Get(), &list, &badEdges);
  QXNavmeshSearch search;
  QXNavmeshSearch::DataArray foundTriangles;
  QXNavmeshSearch::LinkArray foundEdges;
  QXTArray<QXFastNavmeshTriLocation>& searched = m_solution.Get()->m_searchedTriangles;
  // Emptied for each search, so the solution shows the triangles of the latest pass and not a sum
  // over passes.
  searched.Clear(false);
  const bool found = search.FindPath(from, to, foundTriangles, foundEdges, &filters, &searched);
  // Copied even when the search failed: the caller looks at where the partial path ends and may
  // still smooth it.
  for (uint32_t i = 0; i < foundTriangles.GetSize(); ++i) triangles.Add(foundTriangles[i]);
  for (uint32_t i = 0; i < foundEdges.GetSize(); ++i) edges.Add(foundEdges[i]);
  if (found) {
    log.Information("A* search succeeded and returned %d triangles", int(triangles.GetSize()));
  } else {
    log.Warning("A* search failed and returned %d triangles", int(triangles.GetSize()));
  }
  return found;
}

// The edge list works in both directions: it comes in with the failures of earlier passes and goes
// out with new ones, which the next triangle search then avoids where it can.
bool QXPathBuilder::RunPathSmoother(const QXPathingLocation& start, const QXPathingLocation& goal,
                                    BadEdgeList& badEdges, const QXTriLocationArray& triangles,
                                    const QXEdgeHandleArray& edges) {
  const QXPathingRequest& request = *m_request.Get();
  const QXPathSmootherSearchFilters filters(request);
  QXTrianglePathSplitter splitter(request);
  return QXPathing::SmoothSplitTrianglePath(request, *m_solution.Get(), filters, splitter, start, goal.m_position,
                                            badEdges, triangles, edges);
}

bool QXPathBuilder::CheckStraightLineFirst(const QXPathingLocation& start, const QXPathingLocation& goal) {
  const QXPathingRequest& request = *m_request.Get();
  QXNavmeshFlagFilters flags;
  const uint32_t search = request.m_searchFlags;
  // The two conditions come from the request's abilities: one that can only walk gives false and
  // true, one that can only swim gives true and false. The costs are all 1 because the
  // line-of-sight filter does not use them.
  flags.AddFlag(0x200, (search & QXPathingRequest::kCanWalk) == 0,
                (search & (QXPathingRequest::kCanSwim | QXPathingRequest::kCanFly)) == 0, 1.0f, 1.0f, 1.0f);
  // A radius equal to the setting does not add this rule; only a larger one does.
  if (request.m_actorRadius > QXPathfindingSettings::PathingLargeActorRadius().GetFloat()) flags.AddCantHaveFlag(0x10);
  // The filter holds a reference to the flag rules, so they are declared first and outlive it.
  QXPathBuilderLineOfSightFilter filter(flags);
  return QXPathing::BuildStraightPath(start, goal, request, &filter, *m_solution.Get());
}

// Turns the points of the triangle path straight into path nodes with zero tangents, with no
// smoothing between them. An entry without a navmesh still gives a node, with a null info.
void QXPathBuilder::AddTriangleCenterNodes(const QXTriLocationArray& triangles, QXPathingSolution& solution) {
  for (uint32_t i = 0; i < triangles.GetSize(); ++i) {
    const QXFastNavmeshTriLocation& entry = triangles[i];
    QXNavmeshInfo* info = entry.navmesh != nullptr ? entry.navmesh->GetNavmeshInfo() : nullptr;
    solution.AppendPathNode(QXPathingLocation(entry.point, info), NiPoint3(0.0f, 0.0f, 0.0f));
  }
}

// Tries a straight line, then repeats three steps per pass: gather navmeshes, search triangles,
// smooth the result. What decides success is whether the path ends within the goal radius, not
// what the search or smoother returned. The pass sets result for the outcome and stop to end the
// loop, and edges that failed in smoothing carry over to steer the next pass.
int QXPathBuilder::AddNodesFromNavmesh(const QXPathingLocation& start, const QXPathingLocation& goal, int32_t first,
                                       int32_t last, const QXLoadedNavmeshTable& table) {
  const QXPathingRequest& request = *m_request.Get();
  QXPathingSolution& solution = *m_solution.Get();
  IQXPathingLog& log = GetLog();
  // Requests that hide areas, and goals with an arrival heading bit, go straight to the navmesh
  // search.
  if (QXPathfindingSettings::UseStraightLineCheckFirst().GetBool() && !request.m_hideAreas &&
      (request.m_goal.m_location.m_ownerByte & kArrivalHeading) == 0) {
    log.Information("Running straight-line check first");
    if (CheckStraightLineFirst(start, goal)) {
      log.Information("Straight-line check succeeded");
      return kComplete;
    }
    log.Information("Straight-line check failed, using navmesh search");
  }

  log.Information("Running navmesh search");
  // The bad edges and the navmesh list live outside the loop because later passes build on them;
  // triangles and edges are made afresh in each pass.
  BadEdgeList badEdges;
  badEdges.SetAllocSize(kPassListCapacity);
  InfoList list;
  list.SetAllocSize(std::max(solution.m_virtualNodes.GetSize(), 1u));
  // A retry count of 0 still gives one pass, and a count of 9 gives five.
  const int passes = std::clamp(int(request.m_retryCount), 1, 5);
  const bool allowIncomplete = (request.m_pathFlags & QXPathingRequest::kAllowIncomplete) != 0;
  const bool centreFallback = (request.m_pathFlags & QXPathingRequest::kTriangleCentres) != 0;
  int result = kUndecided;
  bool stop = false;
  for (int pass = 0; pass < passes && !stop; ++pass) {
    log.Information("Pass %d of %d", pass, passes);
    QXTriLocationArray triangles;
    triangles.SetAllocSize(kPassListCapacity);
    QXEdgeHandleArray edges;
    edges.SetAllocSize(kPassListCapacity);
    const QXPathingLocation smoothStart = start;
    QXPathingLocation smoothGoal = goal;
    bool smooth = true;
    CollectSearchNavmeshes(pass, list, first, start, last, goal, table);
    if (list.IsEmpty()) {
      // Another pass could not help: pass 0 has already fallen back to all loaded navmeshes before
      // the list can be empty here.
      result = kNodesFailed;
      smooth = false;
      log.Error("Search did not find any loaded navmeshes to use for detailed path");
      stop = true;
    } else {
      const bool found = RunTriangleSearch(start, goal, badEdges, triangles, edges, list);
      const int count = int(triangles.GetSize());
      if (found) {
        log.Information("Triangle search succeeded and returned %d triangles", count);
      } else {
        log.Information("Triangle search failed, but returned %d triangles", count);
      }
      if (count > 0) {
        if (!found) {
          // The last triangle tells how far an unfinished search came, and its distance to the
          // goal decides whether smoothing is worthwhile.
          const QXPathingLocation end(triangles[triangles.GetSize() - 1]);
          const int p = GetGoalProximity(request, solution, last, end.m_position, kIncompleteSlack);
          if (p == kWithinRadius) {
            // Smoothing aims at the point the search reached, since that already satisfies the
            // goal radius. In the near case below it keeps aiming at the real goal.
            smoothGoal = end;
            log.Information("Incomplete triangle path ends within goal radius, will attempt to smooth it");
          } else if (p == kNearRadius) {
            log.Information("Incomplete triangle path is close to goal radius, will attempt to smooth it");
          } else if (pass > 0) {
            // Smoothing stays on although the loop is ending, so a request that allows incomplete
            // paths can still receive the stretch that was found.
            stop = true;
            log.Error("Triangle search failed and incomplete path ends too far from goal point");
          } else {
            smooth = false;
            log.Warning("Triangle Search failed, will try to use more navmeshes");
          }
        }
        // On the last pass this is set before smoothing, so a path that ends short is accepted or
        // refused below instead of being tried again.
        if (!stop) stop = pass == passes - 1;
      } else {
        smooth = false;
        if (pass > 0) {
          result = kNodesFailed;
          log.Error("Triangle search failed and returned 0 triangles");
          stop = true;
        } else {
          log.Warning("Triangle Search failed and returned 0 triangles, will try to use more navmeshes");
          stop = passes == 1;
        }
      }
    }

    if (smooth) {
      log.Information("Running Pathsmoother");
      // Segments detailed earlier may already have nodes in the solution; cutting back to this
      // size removes only what this pass added.
      const uint32_t before = solution.m_pathNodes.GetSize();
      const uint32_t badBefore = badEdges.GetSize();
      const bool ok = RunPathSmoother(smoothStart, smoothGoal, badEdges, triangles, edges);
      if (ok) {
        log.Information("Path Smoothing completed");
      } else {
        log.Warning("Path Smoothing failed and returned %d bad nodes", int(badEdges.GetSize()));
      }
      if (solution.m_pathNodes.GetSize() > 1) {
        const NiPoint3& end = solution.m_pathNodes[solution.m_pathNodes.GetSize() - 1].m_location.m_position;
        // Judged by the end point alone: a smoother that reported failure still completes the path
        // if its last node lies within the radius, and one that reported success does not if it
        // ends outside.
        if (GetGoalProximity(request, solution, last, end, 0.0f) == kWithinRadius) {
          result = kComplete;
          stop = true;
          if (!ok) log.Information("End of smoothed path is within goal radius, path completed");
        } else if (stop || (pass > 0 && badEdges.GetSize() <= badBefore)) {
          // Reached when no pass is left, or when a pass after the first found no new bad edge.
          // With 3 bad edges before and after, the next pass would search the same navmeshes at
          // the same prices. Pass 0 is exempt, because pass 1 changes the navmesh list.
          stop = true;
          if (allowIncomplete) {
            result = kIncompleteAccepted;
            log.Warning("End of smoothed path is NOT within goal radius, path is incomplete");
          } else {
            solution.m_pathNodes.SetSize(before);
            result = kNodesFailed;
            log.Error("End of smoothed path is NOT within goal radius, and incomplete paths are not allowed, path "
                      "failed");
          }
        } else {
          // The short path is taken off so that the next pass does not append behind it, while its
          // bad edges stay in the list.
          solution.m_pathNodes.SetSize(before);
          log.Information("Trying the search again");
        }
      } else if (stop) {
        if (centreFallback) {
          // With smoothing out of attempts, the raw triangle points become the path, and their
          // last point is held to the same goal radius test.
          AddTriangleCenterNodes(triangles, solution);
          if (solution.m_pathNodes.GetSize() < 2) {
            result = kNodesFailed;
            log.Error("No triangle path, Smoothing Failed");
          } else {
            log.Warning("Smoothing failed but request allows ignoring it, using triangle centers");
            const NiPoint3& end = solution.m_pathNodes[solution.m_pathNodes.GetSize() - 1].m_location.m_position;
            if (GetGoalProximity(request, solution, last, end, 0.0f) == kWithinRadius) {
              result = kComplete;
              log.Information("Last triangle center is within goal radius, path succeeded");
            } else if (allowIncomplete) {
              // The nodes stay in the solution, and the answer tells the caller that they stop
              // short of the goal.
              result = kIncompleteAccepted;
              log.Warning("Last triangle center is NOT within goal radius, path incomplete");
            } else {
              solution.m_pathNodes.SetSize(before);
              result = kNodesFailed;
              log.Error("Last triangle center is NOT within goal radius, and incomplete paths are not allowed, path "
                        "failed");
            }
          }
        } else {
          result = kNodesFailed;
          log.Error("Smoothing Failed, no more attempts");
        }
      }
    }
    if (stop && result == kUndecided) ReportAssertionFailure(QX_PATH_BUILDER_FILE, __LINE__, "Invalid state during loop");
  }
  if (result == kUndecided) ReportAssertionFailure(QX_PATH_BUILDER_FILE, __LINE__, "Bad logic in AddNodesFromNavmesh");
  return result;
}
