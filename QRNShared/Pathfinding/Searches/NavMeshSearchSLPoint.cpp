/*
 * Looks for a triangle that yields a stand-off point with clear straight lines to the goal. Search
 * runs the base path search, whose goal test is IsGoal: it rejects triangles by distance first,
 * then lets TryCandidate walk lines for the node's point and, if needed, for samples along a
 * chord. TryCandidate leaves its side direction and stand-off in mutable members, which IsGoal
 * needs to build that chord, so the first candidate must run before the chord is laid out.
 */
#include "QRNShared/Pathfinding/Searches/NavMeshSearchSLPoint.h"

#include <cmath>

#include "QRNShared/Pathfinding/Searches/NavMeshSearchSupport.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestSafeStraightLine.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingLocation.h"

namespace {

constexpr float kTinyLength = 0.0001f;
constexpr float kNudge = 10.0f;

// The x-y circumcentre of the triangle; its first vertex when degenerate.
NiPoint3 CircumcentreXY(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c) {
  // Works relative to a. For corners (0,0), (4,0) and (0,2), d is 16 and the centre comes out at
  // (2,1); the height is simply a's.
  const float bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
  const float d = 2.0f * (bx * cy - by * cx);
  // Zero when the corners lie on one line in x-y, where no circumcentre exists.
  if (d == 0.0f) return a;
  const float b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  return NiPoint3(a.x + (cy * b2 - by * c2) / d, a.y + (bx * c2 - cx * b2) / d, a.z);
}

}  // namespace

// Both radii are computed once here, so later changes to the request's distances or goal radius do
// not reach them.
NavMeshSearchSLPoint::NavMeshSearchSLPoint(const PathingRequestSafeStraightLine& request,
                                           const QXTArray<QXNavmeshInfo*>* allowedInfos,
                                           const QXNavmeshSearchFilters::BadEdgeList* badEdges)
    : m_request(request),
      m_allowedInfos(allowedInfos),
      m_badEdges(badEdges),
      m_innerRadius(request.m_goal.GetRadius() + request.m_minDistance),
      m_outerRadius(request.m_goal.GetRadius() + request.m_maxDistance) {}

bool NavMeshSearchSLPoint::Search(const QXFastNavmeshTriLocation& start, const QXPathingLocation& goal,
                                  DataArray& nodes, LinkArray& links) {
  QXFastNavmeshTriLocation goalTriangle;
  QXPathingLocation resolved = goal;
  if (resolved.ResolveTriangleDefault()) resolved.GetFastNavmeshTriLocation(goalTriangle);
  // A goal that resolves to no navmesh borrows the start's; its point is the requested position in
  // either case.
  if (goalTriangle.navmesh == nullptr) goalTriangle.navmesh = start.navmesh;
  goalTriangle.point = goal.m_position;
  const QXNavmeshSearchFilters filters(m_request, m_allowedInfos, m_badEdges);
  return FindPath(start, goalTriangle, nodes, links, &filters);
}

bool NavMeshSearchSLPoint::TryCandidate(const Node& node, NiPoint3 x) const {
  ++m_candidates;
  const NiPoint3& g = m_request.m_goal.m_location.m_position;
  const float radius = m_request.m_actorRadius;
  NiPoint3 dir = x - g;
  float length = dir.Length();
  // A candidate on top of the goal gives no direction, so it is shifted along x before the
  // divisions by length.
  if (length < kTinyLength) {
    x.x += kNudge;
    dir = x - g;
    length = dir.Length();
  }
  // x supplies only the direction. With the goal at the origin, x at (30,40,0), outer radius 100
  // and actor radius 10, t is (60,80,0) and l is (66,88,0).
  NiPoint3 t = g + dir * (m_outerRadius / length);
  const NiPoint3 l = g + dir * ((m_outerRadius + radius) / length);
  m_standOff = l;
  NiPoint3 side(dir.y, -dir.x, 0.0f);
  const float sideLength = side.Length();
  m_side = sideLength > 0.0f ? side * (1.0f / sideLength) : NiPoint3(0.0f, 0.0f, 0.0f);
  const NiPoint3 o = m_side * radius;
  QXNavmeshInfo* info = node.data.navmesh->GetNavmeshInfo();
  const NiPoint3 from[3] = {l, l - o, l + o};
  const NiPoint3 to[3] = {g, g - o, g + o};
  // The centre line and one line an actor radius to each side must all be clear; the first blocked
  // one refuses the candidate.
  for (uint32_t i = 0; i < 3; ++i) {
    const QXPathingLocation lineStart(from[i], info);
    if (!QXPathing::CheckStraightLine(lineStart, to[i], nullptr, nullptr)) return false;
  }
  QXPathingLocation standOff(t, QXPathingLocation(l, info));
  QXNavmesh* navmesh = nullptr;
  uint16_t triangle = 0xFFFF;
  if (!standOff.ResolveTriangleDefault() || !standOff.GetNavmeshAndTriangleRaw(navmesh, triangle) ||
      navmesh == nullptr) {
    return false;
  }
  float height = t.z;
  if (!navmesh->GetHeightOnTriangle(triangle, t, height)) return false;
  const float dz = height - t.z;
  // With the floor at or above t, or a goal no higher than l, the point is just set onto the
  // floor.
  if (dz >= 0.0f || g.z <= l.z) {
    m_foundPoint = NiPoint3(t.x, t.y, t.z + dz);
    return true;
  }
  // Below a goal that lies higher: step towards it while the goal stays in reach.
  const NiPoint3 d = g - t;
  const float dLength = d.Length();
  if (dLength <= 0.0f) return false;
  const NiPoint3 p = d * ((dLength - m_request.m_goal.GetRadius() - radius) / dLength);
  const NiPoint3 e = t + p;
  const float hp = std::sqrt(p.x * p.x + p.y * p.y);
  const float s = e.z - (t.z + dz);
  const float p2 = p.SqrLength();
  // Standing on the lower floor must not lengthen the distance |p| to e. If the drop s alone
  // exceeds it, no horizontal shift can help.
  if (p2 < s * s) return false;
  const float reach = std::sqrt(p2 - s * s);
  if (!(hp > reach)) return false;
  // For p = (30,0,40) and a floor 8 below t, |p| is 50, s is 48 and reach is 14, so the point
  // moves 16 towards the goal.
  const float move = hp - reach;
  t.x += p.x / hp * move;
  t.y += p.y / hp * move;
  m_foundPoint = NiPoint3(t.x, t.y, t.z + dz);
  return true;
}

bool NavMeshSearchSLPoint::IsGoal(const Node& node) const {
  const NiPoint3& g = m_request.m_goal.m_location.m_position;
  NiPoint3 v[3];
  if (!node.data.navmesh->GetTriangleVertices(node.data.triangle, v[0], v[1], v[2])) return false;
  const NiPoint3 cc = CircumcentreXY(v[0], v[1], v[2]);
  const float f = navmesh_search::HorizontalDistance(cc, v[0]);
  const float dx = g.x - cc.x, dy = g.y - cc.y;
  const float d2 = dx * dx + dy * dy;
  // The circumcircle encloses the triangle, so a circle wholly beyond the outer radius, or below
  // wholly within the inner one, rules it out cheaply.
  if ((m_outerRadius + f) * (m_outerRadius + f) < d2) return false;
  const float innerGap = m_innerRadius - f;
  if (innerGap > 0.0f && d2 < innerGap * innerGap) return false;
  if (TryCandidate(node, node.data.point)) return true;
  const float radius = m_request.m_actorRadius;
  if (radius >= f) return false;
  float smin = 0.0f, smax = 0.0f;
  for (uint32_t i = 0; i < 3; ++i) {
    const float s = m_side.Dot(v[i] - g);
    smin = i == 0 ? s : std::min(smin, s);
    smax = i == 0 ? s : std::max(smax, s);
  }
  // The corners must lie on both sides of the line through the goal, otherwise there is no chord
  // to sample.
  if (!(smin < 0.0f && 0.0f < smax)) return false;
  // The chord's ends are fixed before the loop because each TryCandidate call overwrites
  // m_standOff and m_side.
  const NiPoint3 e1 = m_standOff + m_side * smin;
  const NiPoint3 e2 = m_standOff + m_side * smax;
  const NiPoint3 chord = e2 - e1;
  const float chordLength = chord.Length();
  if (chordLength <= 0.0f) return false;
  // An actor without radius gets one candidate rather than a division by 0.
  const uint32_t count = radius > 0.0f ? uint32_t(std::ceil(chordLength / radius)) : 1u;
  // Candidates sit mid-slot: a chord of 95 with radius 20 gives 5 slots of 19, sampled at 9.5,
  // 28.5 and so on up to 85.5.
  const float spacing = chordLength / float(count);
  const NiPoint3 unit = chord * (1.0f / chordLength);
  for (uint32_t k = 0; k < count; ++k) {
    if (TryCandidate(node, e1 + unit * ((float(k) + 0.5f) * spacing))) return true;
  }
  return false;
}
