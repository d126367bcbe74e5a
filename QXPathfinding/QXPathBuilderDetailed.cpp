// The detailed level of QXPathBuilder: runs of loaded virtual nodes cut
// into segments, each detailed over the navmeshes or by dummy nodes.

#include "QXCore/QXAssert.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/IQXPathingLog.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXPathBuilder.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingCell.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

namespace {

bool IsNodeLoaded(const QXVirtualPathingNode& node) {
  // A node counts as loaded only when its cell exists and is attached; a cell that is merely known
  // is not enough.
  const QXPathingCell* cell = node.m_location.m_cell.Get();
  return cell != nullptr && cell->IsAttached();
}

// Looks only in the list of the first info, so the answer holds for going from it to the given
// navmesh, not for the way back.
bool InfoTouchesNavmesh(const QXNavmeshInfo& from, uint32_t navmeshID) {
  for (uint16_t i = 0; i < from.m_adjacencyCount; ++i) {
    if (from.m_adjacent[i] == navmeshID) return true;
  }
  return false;
}

}  // namespace

// Starts from an empty path and an unset run, so nothing of an earlier detailing remains. The run
// bounds must be stored before BuildSegments, which reads them from the solution.
bool QXPathBuilder::BuildDetailedRun(int32_t from) {
  QXPathingSolution& solution = *m_solution.Get();
  solution.m_pathNodes.Clear(true);
  solution.m_runStart = -1;
  solution.m_runEnd = -1;
  int32_t first = -1;
  int32_t last = -1;
  if (!FindLoadedNodeRun(from, first, last)) return true;
  solution.m_runStart = first;
  solution.m_runEnd = last;
  const bool ok = BuildSegments();
  if (!ok) {
    GetLog().Error("Could not build detailed path for loaded virtual nodes %d through %d", first, last);
    // A failure that still left path nodes goes on to be shaped as a partial path. Its end tangent
    // is skipped below, because the path did not reach the end of the run.
    if (solution.m_pathNodes.IsEmpty()) return false;
  }
  const QXPathingRequest& request = *m_request.Get();
  QXPathing::ShapeStartTangent(request, solution);
  if (ok) QXPathing::ShapeEndTangent(request, solution);
  if (QXPathfindingSettings::UseTangentSmoothing().GetBool()) {
    QXPathing::SmoothPathTangents(solution, request.m_tangentSmoothingFactor);
  }
  return ok;
}

// The run ends before the first unloaded node or on the first door node after the start. With
// nodes 0 to 5 and node 4 unloaded, a run from 0 covers 0 to 3; if node 2 is a door node it covers
// 0 to 2. A door at the starting node does not end the run.
bool QXPathBuilder::FindLoadedNodeRun(int32_t from, int32_t& first, int32_t& last) const {
  const QXPathingSolution::VirtualNodeArray& nodes = m_solution.Get()->m_virtualNodes;
  const int32_t count = int32_t(nodes.GetSize());
  if (from < 0 || from >= count || !IsNodeLoaded(nodes[from])) return false;
  first = from;
  last = count - 1;
  for (int32_t k = from + 1; k < count; ++k) {
    if (!IsNodeLoaded(nodes[k])) {
      last = k - 1;
      break;
    }
    if (nodes[k].IsDoorNode()) {
      last = k;
      break;
    }
  }
  return true;
}

// Walks the run in alternating stretches of nodes without and with a known info, cutting the
// latter again between navmeshes that do not touch. If only nodes 1 to 3 of 0 to 4 are known and 2
// does not touch 3, the segments are 0-0 dummy, 1-2 and 3-3 navmesh, 4-4 dummy.
bool QXPathBuilder::SplitIntoSegments(SegmentArray& out) {
  QXPathingSolution& solution = *m_solution.Get();
  QXPathingSolution::VirtualNodeArray& nodes = solution.m_virtualNodes;
  const int32_t first = solution.m_runStart;
  const int32_t last = solution.m_runEnd;
  out.Clear(false);
  auto known = [&nodes](int32_t i) { return (nodes[i].GetFlags() & QXVirtualPathingNode::kInfoKnown) != 0; };

  int32_t a = first;
  while (a <= last) {
    int32_t d = a;
    while (d <= last && !known(d)) ++d;
    if (d > last) {
      out.Add(Segment{a, last, false});
      break;
    }
    int32_t e = d;
    while (e < last && known(e + 1)) ++e;
    if (a < d) out.Add(Segment{a, d - 1, false});
    int32_t start = d;
    for (int32_t i = d + 1; i <= e; ++i) {
      QXPathingLocation& previous = nodes[i - 1].m_location;
      QXPathingLocation& current = nodes[i].m_location;
      previous.ResolveNavMeshInfo();
      current.ResolveNavMeshInfo();
      const QXNavmeshInfo* previousInfo = previous.GetBestNavMeshInfo();
      const QXNavmeshInfo* currentInfo = current.GetBestNavMeshInfo();
      if (previousInfo == nullptr || currentInfo == nullptr) {
        // One unresolved info voids the whole split; the list is emptied so that no half-made set
        // of segments is left.
        out.Clear(false);
        return false;
      }
      if (previousInfo != currentInfo && !InfoTouchesNavmesh(*previousInfo, currentInfo->m_navmeshID)) {
        out.Add(Segment{start, i - 1, true});
        start = i;
      }
    }
    out.Add(Segment{start, e, true});
    a = e + 1;
  }
  return true;
}

bool QXPathBuilder::BuildSegments() {
  SegmentArray segments;
  segments.SetAllocSize(32);
  if (!SplitIntoSegments(segments)) return false;
  QXPathingSolution& solution = *m_solution.Get();
  const bool dummyFallback = (m_request.Get()->m_pathFlags & QXPathingRequest::kDummyNodes) != 0;
  IQXPathingLog& log = GetLog();
  for (uint32_t k = 0; k < segments.GetSize(); ++k) {
    const Segment& segment = segments[k];
    if (segment.useNavmeshes) {
      // Two navmesh segments in a row mean a gap between navmeshes that do not touch. Unless dummy
      // nodes are allowed, the path ends here as incomplete and keeps the nodes of the segments
      // before.
      if (k > 0 && segments[k - 1].useNavmeshes && !dummyFallback) {
        solution.m_incomplete = true;
        return false;
      }
      log.Information("Using navmeshes to build detailed path between virtual nodes %d through %d", segment.first,
                      segment.last);
      if (BuildSegmentOnNavmeshes(segment.first, segment.last)) continue;
      // With the dummy flag set, a failed navmesh segment falls through and is detailed again by
      // dummy nodes.
      if (!dummyFallback) return false;
    }
    log.Warning("Using dummy nodes to build detailed path between virtual nodes %d through %d", segment.first,
                segment.last);
    BuildSegmentFromDummyNodes(segment.first, segment.last);
  }
  return true;
}

bool QXPathBuilder::BuildSegmentFromDummyNodes(int32_t first, int32_t last) {
  QXPathingSolution& solution = *m_solution.Get();
  const QXPathingSolution::VirtualNodeArray& nodes = solution.m_virtualNodes;
  for (int32_t a = first; a <= last; ++a) {
    QXPathingLocation copy = nodes[a].m_location;
    if ((nodes[a].GetFlags() & QXVirtualPathingNode::kExactPosition) == 0) {
      const QXNavmeshInfo* info = copy.GetBestNavMeshInfo();
      // A node without an exact position moves to the centre of its info; without an info it stays
      // where it is.
      if (info != nullptr) copy.SetLocation(info->m_centre);
    }
    solution.AppendPathNode(copy, NiPoint3(0.0f, 0.0f, 0.0f));
  }
  // The loop added a node for last, so the final path node belongs to the door and takes its
  // message.
  if (nodes[last].IsDoorNode()) {
    solution.m_pathNodes[solution.m_pathNodes.GetSize() - 1].SetMessage(nodes[last].m_message);
  }
  return true;
}
