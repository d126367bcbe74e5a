// One navmesh segment of QXPathBuilder: where its detailed path starts and
// ends (through a portal, beside an open edge, onto the navmesh from an end
// beside it), the ray-cast shortcuts, the navmesh search between the ends
// and the join to the next segment.

#include <cfloat>

#include "QXCore/QXTaskletManager.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/IQXPathingLog.h"
#include "QXPathfinding/QXLoadedNavmeshTable.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXNavmeshSearchLockGuard.h"
#include "QXPathfinding/QXPathBuilder.h"
#include "QXPathfinding/QXPathManager.h"
#include "QXPathfinding/QXPathManagerAccess.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingCell.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

namespace {

// Upper limit, not included, on the straight distance between a segment's ends for two ray-cast
// attempts: the one after an end failed to resolve and the one after the navmesh search failed.
constexpr float kRaycastSpan = 512.0f;
constexpr uint32_t kMaxBoundaryEdges = 10;
// Compared strictly: an actor of radius exactly 150 may still use the flagged portal triangles
// that FindBorderPoint skips for wider ones.
constexpr float kPortalActorRadius = 150.0f;
constexpr uint32_t kLargeActorTriangle = 0x10;
constexpr float kBelowGoal = -64.0f;
constexpr float kAboveGoal = 180.0f;

const NiPoint3 kZeroTangent(0.0f, 0.0f, 0.0f);

// Ray casts need the physics world: a tasklet worker asks the path manager instead.
bool OnTaskletWorker() { return QXTaskletManager::GetSingleton()->IsWorkerThread(GetCurrentThreadId()); }

bool IsExactNode(const QXVirtualPathingNode& node) {
  return (node.GetFlags() & QXVirtualPathingNode::kExactPosition) != 0;
}

// Whether point lies within radius of goal in XY (strictly) and between
// 64 below and 180 above it (goal height minus point height, strictly).
bool WithinGoalApproach(const NiPoint3& point, const NiPoint3& goal, float radius) {
  const float dx = point.x - goal.x;
  const float dy = point.y - goal.y;
  // The difference is goal minus point, so a point may be less than 64 higher than the goal or
  // less than 180 lower. With the goal at z 100, points strictly between z -80 and z 164 pass. A
  // radius of zero lets no point pass, because the squared distance must be smaller than it.
  const float dz = goal.z - point.z;
  return dx * dx + dy * dy < radius * radius && dz > kBelowGoal && dz < kAboveGoal;
}

// The loaded navmesh of info (no reference taken), or null.
QXNavmesh* LoadedNavmeshOf(const QXNavmeshInfo* info, const QXLoadedNavmeshTable* table) {
  QXNavmesh* navmesh = nullptr;
  if (info == nullptr || !info->PeekNavmesh(navmesh)) return nullptr;
  // A null table skips this test; with a table, the navmesh must be listed there as well as be
  // present in its info.
  if (table != nullptr && !table->Contains(info->m_navmeshID)) return nullptr;
  return navmesh;
}

// 0.45 A + 0.45 B + 0.1 C for the edge's ends A, B and its triangle's centroid C.
bool EdgeEntryPoint(const QXNavmesh& navmesh, uint16_t triangle, int32_t edge, NiPoint3& out) {
  NiPoint3 a, b;
  if (!navmesh.GetEdgeVertices(triangle, uint32_t(edge), a, b)) return false;
  // The weights add up to 1: this is the middle of the edge moved a tenth of the way to the
  // centroid, which puts the point inside the triangle and not on its border. Ends (0,0) and
  // (100,0) with centroid (50,40) give (50,4).
  out = a * 0.45f + b * 0.45f + navmesh.GetTriangleCenter(triangle) * 0.1f;
  return true;
}

}  // namespace

// Appends the half-open range from begin up to, but not including, end; equal bounds append
// nothing.
void QXPathBuilder::AppendLocations(const LocationList& locations, uint32_t begin, uint32_t end) {
  for (uint32_t i = begin; i < end; ++i) m_solution.Get()->AppendPathNode(locations[i], kZeroTangent);
}

// Ends a finished segment. A door node hands its message to the last path node already added and
// gets no node of its own; otherwise the next virtual node's location is appended and flagged as a
// transition, provided both cells exist and lie in the same space. Call it after the segment's own
// nodes are in, since it works on the end of the path.
void QXPathBuilder::JoinSegmentEnd(int32_t last) {
  QXPathingSolution& solution = *m_solution.Get();
  const QXPathingSolution::VirtualNodeArray& nodes = solution.m_virtualNodes;
  if (nodes[last].IsDoorNode()) {
    if (!solution.m_pathNodes.IsEmpty()) {
      solution.m_pathNodes[solution.m_pathNodes.GetSize() - 1].SetMessage(nodes[last].m_message);
    }
    return;
  }
  // The last virtual node has no following segment to join.
  if (uint32_t(last) + 1 >= nodes.GetSize()) return;
  const QXPathingCell* here = nodes[last].m_location.m_cell.Get();
  const QXPathingCell* next = nodes[last + 1].m_location.m_cell.Get();
  if (here == nullptr || next == nullptr || !here->IsInSameSpace(*next)) return;
  solution.AppendPathNode(nodes[last + 1].m_location, kZeroTangent);
  QXPathingNode& node = solution.m_pathNodes[solution.m_pathNodes.GetSize() - 1];
  if (node.m_message) {
    ReportAssertionFailure("QXPathfinding\\QXPathingNode", __LINE__, "Node cannot be both a transition AND have an action");
  }
  node.m_location.m_flags |= QXPathingNode::kTransition;
}

// Resolves both ends, tries a ray cast where the navmesh looks like a poor route, then searches
// the navmesh between the ends. It returns true when the segment reaches its accepted goal. On
// false, m_incomplete tells a partial path worth keeping (true) from a failed or pending segment
// (false), except where the last return below leaves it alone.
bool QXPathBuilder::BuildSegmentOnNavmeshes(int32_t first, int32_t last) {
  QXNavmeshSearchLockGuard lock;
  QXPathingSolution& solution = *m_solution.Get();
  const QXPathingRequest& request = *m_request.Get();
  IQXPathingLog& log = GetLog();
  QXLoadedNavmeshTable table;
  table.Fill();

  LocationList startList;
  LocationList goalList;
  EdgeRecordArray startRecords;
  EdgeRecordArray goalRecords;
  // Both ends are resolved before either result is tested, so a pending start doesn't keep the
  // goal from asking its own question in the same pass.
  const int startCode = ResolveSegmentStart(first, startList, startRecords);
  const int goalCode = ResolveSegmentGoal(last, goalList, goalRecords);
  // Nothing has been appended to the path yet, so a pending segment leaves no half-built nodes
  // behind.
  if (startCode == kPending || goalCode == kPending) {
    solution.m_incomplete = false;
    return false;
  }
  const NiPoint3& firstPosition = solution.m_virtualNodes[first].m_location.m_position;
  // Read after ResolveSegmentGoal, which may have moved this node to its exit point; the span is
  // then measured to that exit.
  const NiPoint3& lastPosition = solution.m_virtualNodes[last].m_location.m_position;
  const float startOffset = startRecords.IsEmpty() ? 0.0f : (startRecords[0].point - firstPosition).Length();
  const float goalOffset = goalRecords.IsEmpty() ? 0.0f : (goalRecords[0].point - lastPosition).Length();
  const float span = (lastPosition - firstPosition).Length();

  // The ray cast goes first when an end failed on a short segment, or when twice the detour to the
  // nearest edges is longer than the segment. Offsets of 60 and 50 over a span of 200 give 220, so
  // it is tried; over a span of 300 it is not. With both ends on the navmesh the offsets are zero
  // and the second test can't pass.
  if (((startCode == kFailed || goalCode == kFailed) && span < kRaycastSpan) ||
      (startOffset + goalOffset) * 2.0f > span) {
    log.Information("Trying Raycast search to build path");
    LocationList path;
    const int code =
        RunRaycastSearch(solution.m_virtualNodes[first].m_location, solution.m_virtualNodes[last].m_location, path);
    if (code == kPending) {
      solution.m_incomplete = false;
      return false;
    }
    if (code == kAnswered) {
      log.Information("Raycast search succeeded");
      AppendLocations(path, 0, path.GetSize());
      JoinSegmentEnd(last);
      return true;
    }
    log.Information("Raycast search failed");
  }
  if (startCode == kFailed) {
    solution.m_incomplete = false;
    return false;
  }
  // Carries the incomplete state to the final result: a navmesh search that completes still counts
  // as partial if the goal itself could not be reached.
  bool keep = solution.m_incomplete;
  // A failed goal with known boundary edges is still worth approaching. If the nearest edge comes
  // close enough to the goal, the approach point ends the path as a full success; otherwise the
  // path stops at the edge and is marked partial.
  if (goalCode == kFailed) {
    if (goalRecords.IsEmpty()) {
      solution.m_incomplete = false;
      return false;
    }
    if (!ApproachGoalFromEdge(last, goalRecords, goalList)) keep = true;
    const QXNavmeshInfoEdgeLocation& nearest = goalRecords[0];
    // Added last because the last entry of goalList is the target of the navmesh search; the
    // entries before it are walked afterwards.
    goalList.Add(QXPathingLocation(nearest.point, nearest.info, nearest.triangle));
  }
  // All but the last start location lie before the navmesh part; the last one is where the search
  // begins and is passed on below. An answered start must have left at least one location, because
  // the index is computed without a test for empty.
  AppendLocations(startList, 0, startList.GetSize() - 1);

  const int result = AddNodesFromNavmesh(startList[startList.GetSize() - 1], goalList[goalList.GetSize() - 1], first,
                                         last, table);
  if (result == kComplete) {
    // Walks goalList backwards, skipping its last entry, which the search has already reached. A
    // list of goal, edge gives a search to the edge and then one appended node at the goal; a list
    // of one entry appends nothing.
    for (uint32_t i = goalList.GetSize() - 1; i-- > 0;) solution.AppendPathNode(goalList[i], kZeroTangent);
    JoinSegmentEnd(last);
    solution.m_incomplete = keep;
    return !keep;
  }
  if (result == kIncompleteAccepted) {
    solution.m_incomplete = true;
    return false;
  }
  if (result == kNodesFailed) {
    const QXPathingLocation& firstLocation = solution.m_virtualNodes[first].m_location;
    // The second chance for a ray cast is limited to short spans, actors below the large-actor
    // radius, and ends for which the straight-line check returns false.
    if (span < kRaycastSpan && request.m_actorRadius < QXPathfindingSettings::PathingLargeActorRadius().GetFloat() &&
        !QXPathing::CheckStraightLineScoped(firstLocation, lastPosition, nullptr, nullptr)) {
      log.Information("Trying raycast search");
      LocationList path;
      if (RunRaycastSearch(firstLocation, solution.m_virtualNodes[last].m_location, path) == kAnswered) {
        log.Information("Raycast search succeeded");
        AppendLocations(path, 0, path.GetSize());
        solution.m_incomplete = keep;
        return !keep;
      }
      log.Information("Raycast search failed");
    }
    solution.m_incomplete = false;
    return false;
  }
  // Other results are passed on without writing m_incomplete here.
  return false;
}

// Finds where the navmesh search starts, trying in turn a border point facing the previous node,
// the node's own location on the navmesh, and a way from beside the navmesh. The locations go into
// out in walking order, with the navmesh one last. The records stay filled for the caller, which
// measures the detour from them.
int QXPathBuilder::ResolveSegmentStart(int32_t index, LocationList& out, EdgeRecordArray& records) {
  QXPathingSolution& solution = *m_solution.Get();
  QXVirtualPathingNode& node = solution.m_virtualNodes[index];
  if (index > 0) {
    const QXVirtualPathingNode& previous = solution.m_virtualNodes[index - 1];
    // Past the first node of the run, a border point is looked for when the previous node is
    // exact; at the first node, when this node itself isn't exact.
    const bool look = index > solution.m_runStart ? IsExactNode(previous) : !IsExactNode(node);
    QXPathingLocation entry;
    if (look && FindEntryPoint(previous, node, entry)) {
      out.Add(entry);
      return kAnswered;
    }
  }
  // Without a border point only an exact position can serve as a start.
  if (!IsExactNode(node)) {
    GetLog().Error("Could not find a valid start triangle for the search");
    return kFailed;
  }
  if (!node.m_location.ResolveTriangleDefault()) return kFailed;
  if (!node.m_location.HasLoadedTriangle()) {
    GetLog().Warning("Start node isn't on the navmesh");
    const int code = QXPathing::FindNearestBoundaryEdgesForLocation(node.m_location, kMaxBoundaryEdges, records);
    // Code 2 goes on with the edges found; code 1 falls through and uses the location as it
    // stands; other codes fail.
    if (code == 2) return GetOntoNavmesh(node.m_location, out, true, records);
    if (code != 1) return kFailed;
  }
  out.Add(node.m_location);
  return kAnswered;
}

// Mirrors ResolveSegmentStart for the far end, with out running from the goal towards the navmesh.
// It differs in three ways: an exit point is written back into the virtual node, an inexact goal
// is accepted while the solution is already incomplete, and an edge within the goal's radius may
// stand in for the goal.
int QXPathBuilder::ResolveSegmentGoal(int32_t index, LocationList& out, EdgeRecordArray& records) {
  QXPathingSolution& solution = *m_solution.Get();
  QXVirtualPathingNode& node = solution.m_virtualNodes[index];
  if (uint32_t(index) + 1 < solution.m_virtualNodes.GetSize()) {
    const QXVirtualPathingNode& next = solution.m_virtualNodes[index + 1];
    const bool look = index < solution.m_runEnd ? IsExactNode(next) : !node.IsDoorNode();
    QXPathingLocation exit;
    if (look && FindExitPoint(node, next, exit)) {
      // The assignment replaces the whole location, so the node's own byte is saved and put back.
      // Writing the exit into the node makes the later distance and ray-cast steps use it as the
      // segment's end.
      const uint8_t nodeFlags = node.m_location.m_ownerByte;
      node.m_location = exit;
      node.m_location.m_ownerByte = nodeFlags;
      out.Add(exit);
      return kAnswered;
    }
  }
  if (!IsExactNode(node) && !solution.m_incomplete) {
    GetLog().Error("Could not find a valid goal triangle for the search");
    return kFailed;
  }
  if (!node.m_location.ResolveTriangleDefault()) return kFailed;
  if (!node.m_location.HasLoadedTriangle()) {
    GetLog().Warning("Goal location is not on the navmesh");
    const int code = QXPathing::FindNearestBoundaryEdgesForLocation(node.m_location, kMaxBoundaryEdges, records);
    if (code == 2) {
      const float radius = m_request.Get()->m_goal.GetRadius();
      // The first edge point in record order that lies within the goal's radius and height band
      // ends the segment there, with no need to walk on to the goal.
      for (uint32_t i = 0; i < records.GetSize(); ++i) {
        if (WithinGoalApproach(records[i].point, node.m_location.m_position, radius)) {
          out.Add(QXPathingLocation(records[i].point, records[i].info, records[i].triangle));
          return kAnswered;
        }
      }
      return GetOntoNavmesh(node.m_location, out, false, records);
    }
    if (code != 1) return kFailed;
  }
  out.Add(node.m_location);
  return kAnswered;
}

namespace {

// The entry or exit point of node (on navmesh) seen from other.
bool FindBorderPoint(const QXPathingRequest& request, IQXPathingLog& log, QXVirtualPathingNode& node,
                     const QXVirtualPathingNode& other, bool entry, QXPathingLocation& out) {
  node.m_location.ResolveNavMeshInfo();
  QXNavmeshInfo* info = node.m_location.GetBestNavMeshInfo();
  QXNavmesh* navmesh = LoadedNavmeshOf(info, nullptr);
  if (navmesh == nullptr) return false;
  const NiPoint3& from = other.m_location.m_position;
  // An exact node takes the open edge nearest to the other node. Any other node takes the centre
  // of a portal triangle leading to the other node's navmesh.
  if (IsExactNode(node)) {
    // The search radius grows with the distance of the other node from the navmesh centre: 300
    // units away searches 600 around it.
    const float radius = 2.0f * (from - info->m_centre).Length();
    uint16_t triangle = QXPathingLocation::kNoTriangle;
    int32_t edge = -1;
    NiPoint3 point;
    if (!navmesh->FindNearestOpenEdge(from, radius, triangle, edge, entry) ||
        !EdgeEntryPoint(*navmesh, triangle, edge, point)) {
      return false;
    }
    out = QXPathingLocation(point, navmesh->GetNavmeshInfo(), triangle);
    return true;
  }
  const QXNavmeshInfo* otherInfo = other.m_location.GetBestNavMeshInfo();
  if (otherInfo == nullptr) return false;
  if (!entry) {
    log.Information("Searching through the list of Portals from navmesh %08x to navmesh %08x",
                    navmesh->GetNavmeshID(), otherInfo->m_navmeshID);
  }
  QXTArray<uint16_t> portals;
  if (!navmesh->CollectPortalTriangles(*otherInfo, portals)) return false;
  // Portals are ranked by the request's overall start or goal, not by the neighbouring node.
  const NiPoint3& target = entry ? request.m_start.m_location.m_position : request.m_goal.m_location.m_position;
  float best = FLT_MAX;
  uint16_t chosen = QXPathingLocation::kNoTriangle;
  for (uint32_t i = 0; i < portals.GetSize(); ++i) {
    const QXNavmeshTriangle* record = navmesh->GetTriangle(portals[i]);
    if (record == nullptr) continue;
    if ((record->flags & kLargeActorTriangle) != 0 && request.m_actorRadius > kPortalActorRadius) continue;
    // Squared lengths give the same order as lengths without the root. On a tie the earlier portal
    // stays chosen.
    const float distance = (navmesh->GetTriangleCenter(portals[i]) - target).SqrLength();
    if (distance < best) {
      best = distance;
      chosen = portals[i];
    }
  }
  // Reached when the list was empty or each portal was skipped.
  if (chosen == QXPathingLocation::kNoTriangle) return false;
  log.Information("Found valid portal");
  out = QXPathingLocation(navmesh->GetTriangleCenter(chosen), info, chosen);
  return true;
}

}  // namespace

bool QXPathBuilder::FindEntryPoint(const QXVirtualPathingNode& previous, QXVirtualPathingNode& node,
                                   QXPathingLocation& out) {
  return FindBorderPoint(*m_request.Get(), GetLog(), node, previous, true, out);
}

bool QXPathBuilder::FindExitPoint(QXVirtualPathingNode& node, const QXVirtualPathingNode& next,
                                  QXPathingLocation& out) {
  return FindBorderPoint(*m_request.Get(), GetLog(), node, next, false, out);
}

// Runs the ground check at once on the calling thread, so it never answers kPending. The path is
// copied to out only when one was found; a failure leaves out as it was.
int QXPathBuilder::RunRaycastToAnswer(const QXPathingGroundCheckTask& record, bool repeat, LocationList& out) {
  QXPathingGroundCheck::LocationArray path;
  if (QXPathingGroundCheck::Check(record, repeat, path) != QXPathingGroundCheck::kFound) return kFailed;
  for (uint32_t i = 0; i < path.GetSize(); ++i) out.Add(path[i]);
  return kAnswered;
}

// Connects a location beside the navmesh to it. With ray casts off, the result is simply the
// location followed by the closest open edge: the navmesh point must come last, as both the start
// and goal lists are read that way. With ray casts on, the ground check picks a path to one of the
// candidate edges, and on a worker the answer may come later.
int QXPathBuilder::GetOntoNavmesh(const QXPathingLocation& location, LocationList& out, bool startSide,
                                  EdgeRecordArray& records) {
  if (!QXPathfindingSettings::UseRayCasts().GetBool()) {
    QXPathingLocation edge;
    if (!FindClosestOpenEdge(location, edge, startSide)) return kFailed;
    out.Add(location);
    out.Add(edge);
    return kAnswered;
  }
  const int code = QXPathing::FindNearestBoundaryEdgesForLocation(location, kMaxBoundaryEdges, records);
  if (code == 1) {
    out.Add(location);
    return kAnswered;
  }
  if (code != 2) return kFailed;
  if (OnTaskletWorker()) {
    QXPathManager* manager = QXPathManagerAccess::Get().GetPathManager();
    return manager != nullptr ? manager->RequestSubPathToGoals(m_request, records, location, out, startSide)
                              : int(kFailed);
  }
  QXPathingGroundCheckTask record;
  record.mode = startSide ? QXPathingGroundCheckTask::kStartSide : QXPathingGroundCheckTask::kGoalSide;
  record.request = m_request;
  // The location off the navmesh goes into second for both sides; the mode tells which end it is.
  record.second = location;
  record.candidates = records;
  return RunRaycastToAnswer(record, true, out);
}

// Takes the nearest open edge from each loaded navmesh around the location, within the goal's
// radius, and keeps the one whose entry point is closest.
bool QXPathBuilder::FindClosestOpenEdge(const QXPathingLocation& location, QXPathingLocation& out, bool startSide) {
  IQXPathingLog& log = GetLog();
  log.InformationLocation(location, "Finding the closest open edge to Location ");
  QXPathingLocation::InfoArray infos;
  location.GetNavMeshInfos(infos);
  const float radius = m_request.Get()->m_goal.GetRadius();
  float best = FLT_MAX;
  QXNavmeshInfo* bestInfo = nullptr;
  uint16_t bestTriangle = QXPathingLocation::kNoTriangle;
  NiPoint3 bestPoint;
  for (uint32_t i = 0; i < infos.GetSize(); ++i) {
    QXNavmesh* navmesh = LoadedNavmeshOf(infos[i], nullptr);
    uint16_t triangle = QXPathingLocation::kNoTriangle;
    int32_t edge = -1;
    if (navmesh == nullptr || !navmesh->FindNearestOpenEdge(location.m_position, radius, triangle, edge, startSide)) {
      continue;
    }
    NiPoint3 a, b;
    if (!navmesh->GetEdgeVertices(triangle, uint32_t(edge), a, b)) continue;
    const NiPoint3 centre = navmesh->GetTriangleCenter(triangle);
    NiPoint3 point = centre;
    NiPoint3 cross;
    // Where the line to the triangle's centre crosses the edge, the point is moved a tenth of the
    // way inwards: a crossing at (0,0) and a centre at (0,30) give (0,3). Without a crossing the
    // centre itself is used.
    if (QXNavmeshMath::SegmentCrossPoint(location.m_position, centre, a, b, cross)) point = cross + (centre - cross) * 0.1f;
    const float distance = (point - location.m_position).SqrLength();
    if (distance < best) {
      best = distance;
      bestInfo = infos[i];
      bestTriangle = triangle;
      bestPoint = point;
    }
  }
  if (bestInfo == nullptr) {
    log.Error("Could not find any open edges nearby");
    return false;
  }
  out = QXPathingLocation(bestPoint, bestInfo, bestTriangle);
  log.InformationLocation(out, "Closest open edge is at ");
  return true;
}

// Tests whether the point of the nearest edge closest to the goal is near enough to count as
// reaching it. False leaves out untouched, since it is cleared only after all tests have passed.
bool QXPathBuilder::ApproachGoalFromEdge(int32_t goalIndex, const EdgeRecordArray& records, LocationList& out) {
  if (records.IsEmpty()) return false;
  const QXNavmeshInfoEdgeLocation& nearest = records[0];
  QXNavmesh* navmesh = LoadedNavmeshOf(nearest.info, nullptr);
  if (navmesh == nullptr) return false;
  NiPoint3 a, b;
  if (!navmesh->GetEdgeVertices(nearest.triangle, uint32_t(nearest.edge), a, b)) return false;
  const NiPoint3& goal = m_solution.Get()->m_virtualNodes[goalIndex].m_location.m_position;
  NiPoint3 point;
  QXNavmeshMath::ClosestPointOnSegment(goal, a, b, point);
  if (!WithinGoalApproach(point, goal, m_request.Get()->m_goal.GetRadius())) return false;
  // The move into the triangle comes after the distance test, so the test applies to the point on
  // the edge itself.
  point = point + (navmesh->GetTriangleCenter(nearest.triangle) - point) * 0.1f;
  out.Clear(false);
  out.Add(QXPathingLocation(point, nearest.info, nearest.triangle));
  return true;
}

// Ray-casts directly between two locations without using the navmesh ends. Only the worker route,
// through the path manager, can leave the answer pending.
int QXPathBuilder::RunRaycastSearch(const QXPathingLocation& from, const QXPathingLocation& to, LocationList& out) {
  if (!QXPathfindingSettings::UseRayCasts().GetBool()) return kFailed;
  if (OnTaskletWorker()) {
    QXPathManager* manager = QXPathManagerAccess::Get().GetPathManager();
    return manager != nullptr ? manager->RequestSubPath(m_request, from, to, out) : int(kFailed);
  }
  QXPathingGroundCheckTask record;
  record.mode = QXPathingGroundCheckTask::kBetween;
  record.request = m_request;
  record.first = from;
  record.second = to;
  return RunRaycastToAnswer(record, false, out);
}
