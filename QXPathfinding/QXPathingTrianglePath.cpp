// QXPathing's triangle path to point path: the cuts where the ground changes
// kind, the crossing points where an actor has room beside an edge, the
// smoothing of each segment, and the two-node path of a wide straight line.

#include <algorithm>
#include <cmath>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXPathfinding/MovementMessageJump.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshRaycast.h"
#include "QXPathfinding/QXPathSegment.h"
#include "QXPathfinding/QXPathSmootherLineTest.h"
#include "QXPathfinding/QXPathSmootherPOV.h"
#include "QXPathfinding/QXPathSmootherSearchFilters.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXTrianglePathSplitter.h"

namespace {

constexpr float kShortestCrossingEdge = 0.1f;
// This is a fraction of the way to the triangle's centre, not a distance: with the centre 50 units
// off, a candidate moves 0.05 units.
constexpr float kCandidateInset = 0.001f;
// The candidates only look for a place with room beside the edge: a step
// finer than a 256th of the edge finds nothing new, and a count per side
// keeps a tiny (or not-a-number) radius from stepping without end.
constexpr uint32_t kMostCandidatesPerSide = 256;
// 1/256 is 0.00390625 of the edge. On an edge of 1000 units a spacing of 2 would ask for steps of
// 0.002, so this floor applies and the steps are about 3.9 units.
constexpr float kLeastCandidateStep = 1.0f / float(kMostCandidatesPerSide);
constexpr uint32_t kNodeArrayRoom = 32;
const char* const kNullNavmeshes = "NULL navmesh pointers found in triangle path";

bool CrossingWalk(const QXFastNavmeshEdgeLocation& from, const NiPoint3& to, QXFastNavmeshEdgeLocation& reached) {
  return QXNavmeshRaycast::CastPlain({from, to}, reached);
}

}  // namespace

// Six walks over the navmesh probe a box beside the edge, and the first one that fails rejects the
// candidate. With a radius of 20 they reach 20 and then 40 units inward, 20 units to each side
// along the edge, and from both of those sides 30 units inward. The output is written on success
// only.
bool QXPathing::CanStandBesideEdge(const QXEdgeFitTest& test, QXFastNavmeshEdgeLocation& out) {
  const NiPoint3& x = test.candidate.point;
  const float r = test.radius;
  QXFastNavmeshEdgeLocation inside, deeper, left, right, leftIn, rightIn;
  if (!CrossingWalk(test.candidate, x + test.inward * r, inside)) return false;
  // This walk goes on from where the first one ended, while its target is still measured from the
  // candidate, so the two make one straight line of twice the radius.
  if (!CrossingWalk(inside, x + test.inward * (2.0f * r), deeper)) return false;
  if (!CrossingWalk(test.candidate, x - test.edgeDirection * r, left)) return false;
  if (!CrossingWalk(test.candidate, x + test.edgeDirection * r, right)) return false;
  if (!CrossingWalk(left, x - test.edgeDirection * r + test.inward * (1.5f * r), leftIn)) return false;
  if (!CrossingWalk(right, x + test.edgeDirection * r + test.inward * (1.5f * r), rightIn)) return false;
  // The answer is the place one radius inward, not the candidate on the edge, and it may lie in
  // another triangle than the edge's own.
  out = inside;
  return true;
}

// Tries places along the edge, nearest to the preferred one first, and answers with the first that
// CanStandBesideEdge accepts. The preferred parameter runs from 0 at the edge's first vertex to 1
// at its second. When nothing fits, the output is left as it was.
bool QXPathing::FindEdgeCrossingPoint(const QXFastNavmeshEdgeHandle& edge, float preferred, float spacing,
                                      QXFastNavmeshTriLocation& out) {
  if (edge.navmesh == nullptr || edge.triangle == 0xFFFF || edge.edge < 0 || edge.edge > 2) {
    ReportAssertionFailure(QX_PATHFIND_FILE, __LINE__, "Invalid Edge handle");
    return false;
  }
  QX_ASSERT_FILE(QX_PATHFIND_FILE, preferred >= 0.0f && preferred <= 1.0f, "Invalid preferred edge parameter");
  QXNavmesh& navmesh = *edge.navmesh;
  NiPoint3 a, b;
  if (!navmesh.GetEdgeVertices(edge.triangle, uint32_t(edge.edge), a, b)) return false;
  const NiPoint3 e = b - a;
  const float length = e.Length();
  // An edge too short to cross, or a spacing that is not a number of units.
  if (length <= kShortestCrossingEdge || !std::isfinite(spacing)) return false;
  const NiPoint3 normal = navmesh.GetTriangleNormal(edge.triangle);
  const NiPoint3 centre = navmesh.GetTriangleCenter(edge.triangle);
  QXEdgeFitTest test;
  // The length check above keeps this division away from zero.
  test.edgeDirection = e * (1.0f / length);
  const NiPoint3& u = test.edgeDirection;
  // The cross product of normal and edge direction lies in the triangle's plane at right angles to
  // the edge. A normal of (0, 0, 1) and a direction of (1, 0, 0) give (0, 1, 0), the left of the
  // edge, which is the inner side when the vertices run counter-clockwise around the normal.
  test.inward = NiPoint3(normal.y * u.z - normal.z * u.y, normal.z * u.x - normal.x * u.z, normal.x * u.y - normal.y * u.x);
  // A negative spacing would probe outside the triangle: it fits as 0.
  test.radius = spacing > 0.0f ? spacing : 0.0f;
  test.candidate.navmesh = &navmesh;
  test.candidate.triangle = edge.triangle;
  test.candidate.edge = edge.edge;
  // Candidates: the preferred place, then one step below and one above it
  // in turn, then the rest of the longer side. A spacing of 0 or less has no
  // steps: only the preferred place is tried.
  const float step = std::max(spacing / length, kLeastCandidateStep);
  // An edge of 200 units with a spacing of 50 has a step of 0.25. From a preferred 0.5 the order
  // is 0.5, 0.25, 0.75, 0, 1; from a preferred 0.25 it is 0.25, 0, 0.5, 0.75, 1, the upper side
  // going on alone once the lower one is used up.
  QXTArray<float, QXScrapArrayAllocator> candidates;
  candidates.Add(preferred);
  if (spacing > 0.0f) {
    QXTArray<float, QXScrapArrayAllocator> below, above;
    // Each place is computed from the preferred one rather than from its predecessor, so rounding
    // does not build up. The bound of 0 here, and of 1 for the other side, keeps every candidate
    // on the edge.
    for (uint32_t k = 1; k <= kMostCandidatesPerSide && preferred - float(k) * step >= 0.0f; ++k) {
      below.Add(preferred - float(k) * step);
    }
    for (uint32_t k = 1; k <= kMostCandidatesPerSide && preferred + float(k) * step <= 1.0f; ++k) {
      above.Add(preferred + float(k) * step);
    }
    uint32_t i = 0;
    for (; i < below.GetSize() && i < above.GetSize(); ++i) {
      candidates.Add(below.GetAt(i));
      candidates.Add(above.GetAt(i));
    }
    // At most one of these two loops has anything left, because the pairing above ends when the
    // shorter side runs out.
    for (uint32_t k = i; k < below.GetSize(); ++k) candidates.Add(below.GetAt(k));
    for (uint32_t k = i; k < above.GetSize(); ++k) candidates.Add(above.GetAt(k));
  }
  for (uint32_t i = 0; i < candidates.GetSize(); ++i) {
    const NiPoint3 point = a + e * candidates.GetAt(i);
    // The small shift toward the centre makes the walks begin inside the triangle instead of
    // exactly on its border, where rounding could put the point on either side.
    test.candidate.point = point + (centre - point) * kCandidateInset;
    QXFastNavmeshEdgeLocation reached;
    if (CanStandBesideEdge(test, reached)) {
      out.navmesh = reached.navmesh;
      out.triangle = reached.triangle;
      out.point = reached.point;
      return true;
    }
  }
  return false;
}

// Edge k joins triangles k and k + 1. The path is cut into segments, each segment is smoothed on
// its own, and the nodes are appended to the solution in order. If a segment fails, the nodes
// appended up to then stay in the solution, so a false answer does not mean an unchanged solution.
bool QXPathing::SmoothSplitTrianglePath(const QXPathingRequest& request, QXPathingSolution& solution,
                                        const IQXNavmeshRayCaster& rayCaster,
                                        IQXTrianglePathSplitter& splitter, const QXPathingLocation& start,
                                        const NiPoint3& goal, QXBadEdgeArray& badEdges,
                                        const QXTriLocationArray& triangles, const QXEdgeHandleArray& edges) {
  if (triangles.IsEmpty()) return false;
  // These are owning raw pointers, released by the loop at the end of the method. A return added
  // in between would leak them.
  QXTArray<QXPathSegment*, QXScrapArrayAllocator> segments;
  // 1. One segment from the start.
  QXPathSegment* current = new QXPathSegment;
  // The triangle comes from the path, but the exact position comes from the caller's start.
  current->start = triangles.GetAt(0);
  current->start.point = start.m_position;
  segments.Add(current);
  // 2. Cut at the edges the splitter names.
  const uint32_t n = triangles.GetSize();
  for (uint32_t k = 0; k + 1 < n && k < edges.GetSize(); ++k) {
    const QXFastNavmeshTriLocation& here = triangles.GetAt(k);
    const QXFastNavmeshEdgeHandle& edge = edges.GetAt(k);
    QX_ASSERT_FILE(QX_PATHFIND_FILE, here.navmesh != nullptr && edge.navmesh != nullptr, kNullNavmeshes);
    QXPathCut cut;
    // The near triangle is added before the cut is tested, so it belongs to the segment that ends
    // there, and a cut edge goes to neither side. Four triangles T0 to T3 cut at edge E1 give T0,
    // T1 with E0 and T2, T3 with E2. Each segment thus has one edge fewer than triangles.
    current->triangles.Add(here);
    if (splitter.SplitAtEdge(here, edge, triangles.GetAt(k + 1), cut)) {
      // A cut has two sides: the near point and message close the current segment, the far ones
      // open the next. The points need not be the same place.
      current->end = cut.nearPoint;
      current->endMessage = cut.nearMessage;
      current = new QXPathSegment;
      current->start = cut.farPoint;
      current->startMessage = cut.farMessage;
      segments.Add(current);
    } else {
      current->edges.Add(edge);
    }
  }
  // 3. The last segment ends at the goal.
  const QXFastNavmeshTriLocation& last = triangles.GetAt(n - 1);
  QX_ASSERT_FILE(QX_PATHFIND_FILE, last.navmesh != nullptr, kNullNavmeshes);
  current->triangles.Add(last);
  current->end = last;
  current->end.point = goal;
  current->endMessage = QXTSmartPointer<MovementMessage>();
  // 4. Smooth each segment while the earlier ones succeed.
  bool success = true;
  for (uint32_t i = 0; i < segments.GetSize() && success; ++i) {
    QXPathSegment& segment = *segments.GetAt(i);
    QXPathNodeArray nodes;
    nodes.SetAllocSize(kNodeArrayRoom);
    QXPathSmootherValidator* validator = nullptr;
    QXPathSmootherGenerator* generator = nullptr;
    // The node array is handed to the splitter here and not to the smoother, so its size means
    // something only after Smooth has run.
    success = splitter.CreateValidatorAndGenerator(segment, nodes, validator, generator);
    if (success) {
      QXPathSmootherPOV smoother(request, badEdges, segment.triangles, segment.edges, rayCaster, *validator,
                                 *generator);
      success = smoother.Smooth(segment.start, segment.end);
      // Success is not asked for here, so a segment that failed still adds the nodes it has. A
      // single node counts as none, as a piece of path needs two.
      if (nodes.GetSize() > 1) {
        const uint32_t before = solution.GetPathNodeCount();
        const uint32_t lastIndex = solution.AppendNodes(nodes);
        // The count taken before appending is the index of the first new node, which gets the
        // start message. The check makes sure that the end message below goes to a different node.
        QX_ASSERT_FILE(QX_PATHFIND_FILE, before < lastIndex, "Bad node count");
        solution.m_pathNodes.GetData()[before].m_message = segment.startMessage;
        // A segment that failed did not reach its end, so its last node gets no end message.
        if (success) solution.m_pathNodes.GetData()[lastIndex].m_message = segment.endMessage;
      } else if (i > 0 && solution.GetPathNodeCount() > 0) {
        // A segment without a node of its own: the jump that led into it goes.
        QXPathingNode& tail = solution.m_pathNodes.GetData()[solution.GetPathNodeCount() - 1];
        if (tail.m_message && tail.m_message->GetTypeKey() == MovementMessageJump::GetClassTypeKey()) {
          tail.m_message = QXTSmartPointer<MovementMessage>();
        }
      }
    }
  }
  // 5. The segments go; the answer is the last one smoothed.
  for (uint32_t i = segments.GetSize(); i-- > 0;) delete segments.GetAt(i);
  return success;
}

// The bad edges and the splitter live for this one call, so nothing learned about an edge carries
// over to the next path. The edges are shared by all segments of the path.
bool QXPathing::SmoothTrianglePath(const QXPathingRequest& request, QXPathingSolution& solution,
                                   const IQXNavmeshRayCaster& rayCaster, const QXPathingLocation& start,
                                   const NiPoint3& goal, const QXTriLocationArray& triangles,
                                   const QXEdgeHandleArray& edges) {
  QXBadEdgeArray badEdges;
  QXTrianglePathSplitter splitter(request);
  const bool smoothed =
      SmoothSplitTrianglePath(request, solution, rayCaster, splitter, start, goal, badEdges, triangles, edges);
  badEdges.Clear(true);
  return smoothed;
}

bool QXPathing::BuildDetailedPath(const QXPathingRequest& request, QXPathingSolution& solution,
                                  const QXPathingLocation& start, const NiPoint3& goal,
                                  const QXTriLocationArray& triangles, const QXEdgeHandleArray& edges) {
  // The filters built from the request serve as the ray caster, and they live on this stack frame
  // until the smoothing is done.
  const QXPathSmootherSearchFilters filters(request);
  return SmoothTrianglePath(request, solution, filters, start, goal, triangles, edges);
}

// Here the caller supplies the ray caster, which has to outlive the call; the rest is the same as
// above.
bool QXPathing::BuildDetailedPath(const QXPathingRequest& request, QXPathingSolution& solution,
                                  const QXPathingLocation& start, const NiPoint3& goal,
                                  const QXTriLocationArray& triangles, const QXEdgeHandleArray& edges,
                                  const IQXNavmeshRayCaster& rayCaster) {
  return SmoothTrianglePath(request, solution, rayCaster, start, goal, triangles, edges);
}

// Succeeds only if a line as wide as the actor runs from the start into the goal's own triangle.
// The solution is touched only in that case, so after a false answer the caller can go on to
// another way of building the path.
bool QXPathing::BuildStraightPath(const QXPathingLocation& start, const QXPathingLocation& goal,
                                  const QXPathingRequest& request, IQXNavmeshEdgeValidator* predicate,
                                  QXPathingSolution& solution) {
  MemoryContextTracker scope(kQueryMemoryContext, true, QX_PATHFIND_FILE, __LINE__);
  // The work is done on copies, so finding a missing triangle does not alter the caller's
  // locations.
  QXPathingLocation from(start), to(goal);
  if (from.m_triangle == QXPathingLocation::kNoTriangle) from.ResolveTriangleDefault();
  if (to.m_triangle == QXPathingLocation::kNoTriangle) to.ResolveTriangleDefault();
  // These smart pointers hold the navmeshes while the start location below carries a plain
  // pointer.
  QXTSmartPointer<QXNavmesh> startNavmesh, goalNavmesh;
  uint16_t startTriangle = QXPathingLocation::kNoTriangle, goalTriangle = QXPathingLocation::kNoTriangle;
  if (!from.GetNavmeshAndTriangle(startNavmesh, startTriangle) || !to.GetNavmeshAndTriangle(goalNavmesh, goalTriangle)) {
    return false;
  }
  QXPathingRequest::EdgeCostParameters parameters;
  request.GetEdgeCostParameters(parameters);
  QXFastNavmeshTriLocation startLocation;
  startLocation.navmesh = startNavmesh.Get();
  startLocation.triangle = startTriangle;
  startLocation.point = from.m_position;
  QXPathNodeArray nodes;
  nodes.SetAllocSize(kNodeArrayRoom);
  QXPathSmootherData data{QXPathSmootherEdgeRule(parameters.largeActor), QXPathSmootherCrossingCheck()};
  QXPathSmootherLineTest test(data, predicate);
  QXFastNavmeshEdgeLocation end;
  // A completed line is not enough: on stacked floors it could end above or below the goal. Both
  // navmesh and triangle are compared, because triangle numbers repeat from one navmesh to the
  // next.
  const bool exists = QXPathSmootherPOV::TestWideLine(test, request.m_actorRadius, startLocation, to.m_position, end) &&
                      end.navmesh == goalNavmesh.Get() && end.triangle == goalTriangle;
  if (exists) {
    solution.AppendPathNode(QXPathingLocation(startLocation), NiPoint3(0.0f, 0.0f, 0.0f));
    solution.AppendNodes(nodes);
    solution.AppendPathNode(to, NiPoint3(0.0f, 0.0f, 0.0f));
  }
  return exists;
}
