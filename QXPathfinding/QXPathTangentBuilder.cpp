/*
 * Sizes the tangents at a path's nodes so that the curve between them keeps to the navmesh. Run
 * first copies the nodes into working points with a unit direction and an unknown magnitude, then
 * visits the segments from shortest to longest, and writes direction times magnitude back only at
 * the end. Neighbouring segments share a point, so a magnitude found for one becomes an input to
 * the next. The raycasts share one record of visited navmeshes.
 */
#include "QXPathfinding/QXPathTangentBuilder.h"

#include <algorithm>
#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXPathingSolution.h"

namespace {

constexpr float kControlFraction = 0.3333f;
constexpr float kMinimumTangent = 0.1f;
constexpr int kProbeAttempts = 3;
const char* const kInvalidMagnitude = "Invalid Tangent Magnitude";

bool IsZeroDirection(const NiPoint3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
bool IsMagnitudeKnown(float magnitude) { return magnitude != QXPathTangentPoint::kNotComputed; }

// Edges with a special extra-info type stop the probes.
bool PlainEdgesOnly(const QXFastNavmeshEdgeLocation&, const QXFastNavmeshEdgeLocation&,
                    const QXNavmeshEdgeExtraInfo* extraInfo) {
  return extraInfo == nullptr || extraInfo->type == 0;
}

QXFastNavmeshEdgeLocation TangentWalkStart(const QXPathTangentPoint& point) {
  QXFastNavmeshEdgeLocation start;
  start.navmesh = point.navmesh;
  start.triangle = point.triangle;
  start.edge = -1;
  start.point = point.position;
  return start;
}

// A recursive quicksort of indices by segment length, the first of a range as its pivot.
void SortSegments(uint32_t* indices, int32_t low, int32_t high, const QXPathTangentBuilder::PointArray& points) {
  if (low >= high) return;
  const float pivot = points.GetAt(indices[low]).segmentLengthSquared;
  int32_t i = low;
  for (int32_t j = low + 1; j <= high; ++j) {
    if (points.GetAt(indices[j]).segmentLengthSquared < pivot) std::swap(indices[++i], indices[j]);
  }
  // Places low + 1 to i now hold the shorter segments, so this swap puts the pivot in its final
  // place. The bounds are signed because i = 0 makes the left range end at -1.
  std::swap(indices[low], indices[i]);
  SortSegments(indices, low, i - 1, points);
  SortSegments(indices, i + 1, high, points);
}

}  // namespace

bool QXPathTangentBuilder::Run() {
  PointArray points;
  points.SetAllocSize(m_count);
  if (!BuildPoints(points)) return false;
  const uint32_t segments = m_count > 1 ? m_count - 1 : 0;
  QXTArray<uint32_t, QXScrapArrayAllocator> order;
  order.SetAllocSize(segments);
  for (uint32_t k = 0; k < segments; ++k) order.Add(k);
  if (segments > 1) SortSegments(order.GetData(), 0, int32_t(segments) - 1, points);
  for (uint32_t i = 0; i < segments; ++i) {
    // A node between two segments is sized by the shorter one first; the longer one then finds
    // that magnitude already known.
    const uint32_t k = order.GetAt(i);
    ComputeSegment(points.GetData()[k], points.GetData()[k + 1]);
  }
  for (uint32_t i = 0; i < m_count; ++i) {
    const QXPathTangentPoint& point = points.GetAt(i);
    // A lone node has no segment to size it: its tangent stays.
    if (!IsMagnitudeKnown(point.magnitude)) continue;
    m_solution.m_pathNodes.GetData()[i].m_tangent = point.direction * point.magnitude;
  }
  return true;
}

// Works on a copy of each location, so resolving a missing triangle does not alter the node. A
// failure here comes before Run has written any tangent.
bool QXPathTangentBuilder::BuildPoints(PointArray& points) {
  if (!points.SetSize(m_count)) return false;
  for (uint32_t i = 0; i < m_count; ++i) {
    const QXPathingNode* node = i < m_solution.m_pathNodes.GetSize() ? m_solution.m_pathNodes.GetData() + i : nullptr;
    if (node == nullptr) {
      ReportAssertionFailure(QX_PATHFIND_FILE, __LINE__, "NULL node in path");
      return false;
    }
    QXPathingLocation location(node->m_location);
    if (location.m_triangle == QXPathingLocation::kNoTriangle) location.ResolveTriangleDefault();
    QXPathTangentPoint& point = points.GetData()[i];
    point = QXPathTangentPoint();
    if (!location.GetNavmeshAndTriangleRaw(point.navmesh, point.triangle) || point.navmesh == nullptr) return false;
    point.position = location.m_position;
    NiPoint3 tangent = node->m_tangent;
    // A tangent shorter than 0.1 counts as not set, and the line from the previous node to the
    // next replaces it. With nodes at x = 0, 100 and 300, the middle one points along x. At the
    // path's ends the node stands in for its missing neighbour.
    if (tangent.Length() < kMinimumTangent) {
      const uint32_t before = i > 0 ? i - 1 : 0;
      const uint32_t after = i < m_last ? i + 1 : m_last;
      tangent = m_solution.m_pathNodes.GetAt(after).m_location.m_position -
                m_solution.m_pathNodes.GetAt(before).m_location.m_position;
    }
    const float length = tangent.Length();
    if (length >= kMinimumTangent) {
      point.direction = tangent * (1.0f / length);
      // Only the direction of a tangent set beforehand survives; its length is worked out again
      // from the segments.
      point.magnitude = QXPathTangentPoint::kNotComputed;
    } else {
      point.direction = NiPoint3(0.0f, 0.0f, 0.0f);
      point.magnitude = 0.0f;
    }
  }
  for (uint32_t k = 0; k + 1 < m_count; ++k) {
    points.GetData()[k].segmentLengthSquared = (points.GetAt(k + 1).position - points.GetAt(k).position).SqrLength();
  }
  return true;
}

void QXPathTangentBuilder::ComputeSegment(QXPathTangentPoint& p, QXPathTangentPoint& q) {
  const NiPoint3& dp = p.direction;
  const NiPoint3& dq = q.direction;
  if (IsZeroDirection(dp) && IsZeroDirection(dq)) return;
  const NiPoint3 v = q.position - p.position;
  const float lengthSquared = v.SqrLength();
  const bool pKnown = IsMagnitudeKnown(p.magnitude), qKnown = IsMagnitudeKnown(q.magnitude);
  const NiPoint3 op = pKnown ? dp * (kControlFraction * p.magnitude) : NiPoint3(0.0f, 0.0f, 0.0f);
  const NiPoint3 oq = qKnown ? dq * (-kControlFraction * q.magnitude) : NiPoint3(0.0f, 0.0f, 0.0f);
  // Tests whether the two control points still follow each other along the segment; an unknown
  // magnitude counts as no offset. With p at x = 0, magnitude 300 along x, and q at 90, p's
  // control point lies near 100, past q, so both ends are sized afresh in the last branch.
  const bool inOrder = ((q.position + oq) - (p.position + op)).Dot(v) > 0.0f;
  float unused = 0.0f;
  if (inOrder && pKnown && qKnown) {
    ProbeMagnitudes(p, dp, p.magnitude, q, -dq, q.magnitude, p.magnitude, q.magnitude);
    QX_ASSERT_FILE(QX_PATHFIND_FILE, p.magnitude >= 0.0f && IsMagnitudeKnown(p.magnitude), kInvalidMagnitude);
    QX_ASSERT_FILE(QX_PATHFIND_FILE, q.magnitude >= 0.0f && IsMagnitudeKnown(q.magnitude), kInvalidMagnitude);
  } else if (inOrder && pKnown) {
    const float g = v.Dot(dq);
    float c = std::max(3.0f * g, 0.0f);
    // The magnitude at which q's control point would meet p's along the segment. For a length of
    // 90, both directions along it and p.magnitude 120, this is about 3 * (8100 - 3600) / 90 =
    // 150, which the next line cuts to 120.
    if (g > 0.01f && op.Dot(v) < lengthSquared) c = 3.0f * (lengthSquared - op.Dot(v)) / g;
    c = std::min(c, p.magnitude);
    // A start of 0 skips the probe at p, and its result goes to unused, so the magnitude p already
    // has is kept.
    ProbeMagnitudes(p, dp, 0.0f, q, -dq, c, unused, q.magnitude);
    QX_ASSERT_FILE(QX_PATHFIND_FILE, q.magnitude >= 0.0f && q.magnitude <= c, kInvalidMagnitude);
  } else if (inOrder && qKnown) {
    const float g = v.Dot(dp);
    float c = std::max(3.0f * g, 0.0f);
    if (g > 0.01f && -oq.Dot(v) < lengthSquared) c = 3.0f * (lengthSquared + oq.Dot(v)) / g;
    c = std::min(c, q.magnitude);
    ProbeMagnitudes(p, dp, c, q, -dq, 0.0f, p.magnitude, unused);
    QX_ASSERT_FILE(QX_PATHFIND_FILE, p.magnitude >= 0.0f && p.magnitude <= c, kInvalidMagnitude);
  } else {
    const float length = std::sqrt(lengthSquared);
    // A direction within about 70 degrees of the segment gets its full length, a steeper one less,
    // and one pointing backward 0. Length 100 with a cosine of 0.2 gives 60.
    const float cp = std::min(std::max(3.0f * v.Dot(dp), 0.0f), length);
    const float cq = std::min(std::max(3.0f * v.Dot(dq), 0.0f), length);
    ProbeMagnitudes(p, dp, cp, q, -dq, cq, p.magnitude, q.magnitude);
    QX_ASSERT_FILE(QX_PATHFIND_FILE, p.magnitude >= 0.0f && p.magnitude <= cp, kInvalidMagnitude);
    QX_ASSERT_FILE(QX_PATHFIND_FILE, q.magnitude >= 0.0f && q.magnitude <= cq, kInvalidMagnitude);
  }
}

void QXPathTangentBuilder::ProbeControl(const QXPathTangentPoint& start, const NiPoint3& direction, float& magnitude,
                                        QXFastNavmeshEdgeLocation& reached) {
  const QXFastNavmeshEdgeLocation from = TangentWalkStart(start);
  const NiPoint3 control = start.position + direction * (kControlFraction * magnitude);
  if (!QXNavmeshRaycast::CastWithEdgeFunction({from, control}, m_visited, PlainEdgesOnly, reached)) {
    const float dx = reached.point.x - start.position.x, dy = reached.point.y - start.position.y;
    // Turns the horizontal distance walked back into a magnitude, as the control point lies a
    // third of it away: a wall 40 units out cuts 300 to 120.
    magnitude = std::min(magnitude, 3.0f * std::sqrt(dx * dx + dy * dy));
  }
}

void QXPathTangentBuilder::ProbeMagnitudes(const QXPathTangentPoint& p, const NiPoint3& pDirection, float pStart,
                                           const QXPathTangentPoint& q, const NiPoint3& qDirection, float qStart,
                                           float& pOut, float& qOut) {
  // A factor above 1 can push a result over the caps that ComputeSegment asserts.
  float mp = pStart * m_smoothing, mq = qStart * m_smoothing;
  bool walkable = false;
  // Each pass walks to both control points and then between them. A failure halves both
  // magnitudes, so 120 is tried as 120, 60 and 30, and any shortening by ProbeControl carries
  // over.
  for (int attempt = 0; attempt < kProbeAttempts && !walkable; ++attempt) {
    QXFastNavmeshEdgeLocation ep = TangentWalkStart(p), eq = TangentWalkStart(q);
    if (pStart != 0.0f) ProbeControl(p, pDirection, mp, ep);
    if (qStart != 0.0f) ProbeControl(q, qDirection, mq, eq);
    QXFastNavmeshEdgeLocation between;
    walkable = QXNavmeshRaycast::CastWithEdgeFunction({ep, eq.point}, m_visited, PlainEdgesOnly, between);
    if (!walkable) {
      mp *= 0.5f;
      mq *= 0.5f;
    }
  }
  // After the last failure both control points fall back onto the nodes.
  if (!walkable) mp = mq = 0.0f;
  pOut = mp;
  qOut = mq;
}
