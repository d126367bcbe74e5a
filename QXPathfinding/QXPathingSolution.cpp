/*
 * Holds a built path and answers questions about it as a chain of cubic segments. A curve query
 * splits its parameter, rebuilds the segment from two neighbouring path nodes through GetSegment
 * and leaves the curve arithmetic to that segment, so no segment is kept between calls.
 * WalkForPoint carries the searches by distance, and SampleAhead, which uses one of them to size
 * its steps, carries the speed and turn radius queries. Those queries read only path nodes; the
 * run and IsValid also involve the virtual nodes. SaveNodes and LoadNodes must keep the same field
 * order.
 */
#include "QXPathfinding/QXPathingSolution.h"

#include <cfloat>
#include <cmath>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathSplineSegment.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"
#include "QXPathfinding/QXTPathingFactory.h"

#define QX_PATHING_SOLUTION_FILE "QXPathfinding\\QXPathingSolution"

namespace {

// Splits a path parameter into its segment and the parameter inside it.
void SplitParam(float p, int32_t& i, float& t) {
  // The cast cuts toward zero: 2.25 gives segment 2 and t 0.25, while -0.5 gives segment 0 and t
  // -0.5. Searches that accept a start before the path therefore clamp it to 0 first.
  i = int32_t(p);
  t = p - float(i);
}

float Distance(const NiPoint3& a, const NiPoint3& b) {
  const NiPoint3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Both distance functions share this signature so that the segment search can take either: x is
// the closest point on a-b, u its parameter on that chord and d the distance to minimise.
bool StraightDistance(const NiPoint3& q, const NiPoint3& a, const NiPoint3& b, NiPoint3& x, float& u, float& d) {
  QXNavmeshMath::ClosestPointOnSegmentParam(q, a, b, u, x);
  d = Distance(q, x);
  return true;
}

// Against the vertical segment 180 units above and below q.
bool DistanceWithinHeight(const NiPoint3& q, const NiPoint3& a, const NiPoint3& b, NiPoint3& x, float& u, float& d) {
  float s = 0.0f;
  NiPoint3 onVertical;
  // The distance runs from the nearest point of the vertical segment, not from q. A path point 100
  // units straight below q is at distance 0, and one 200 units below is at 20.
  QXNavmeshMath::ClosestPointsOnSegments(q - NiPoint3(0, 0, 180.0f), q + NiPoint3(0, 0, 180.0f), a, b, s, onVertical,
                                         u, x);
  d = Distance(onVertical, x);
  return true;
}

// The closest point over the segments from start's on, stopping after the
// first that comes within 10 units.
void FindClosestPointOnPath(const QXPathingSolution& solution, QXPathSplineSegment::ChordDistance measure,
                            const NiPoint3& q, float start, float& outParam, NiPoint3& outPoint) {
  const int32_t n = int32_t(solution.GetPathNodeCount());
  int32_t i;
  float t0;
  SplitParam(start < 0.0f ? 0.0f : start, i, t0);
  // No segment begins at or after the last node, so that node is the answer. An empty path gives
  // parameter 0 and the query point itself.
  if (i + 1 >= n) {
    outParam = n > 0 ? float(n - 1) : 0.0f;
    outPoint = n > 0 ? solution.m_pathNodes.GetData()[n - 1].m_location.m_position : q;
    return;
  }
  float best = FLT_MAX;
  NiPoint3 bestPoint(FLT_MAX, FLT_MAX, FLT_MAX);
  float bestParam = 0.0f;
  bool looking = true;
  QXPathSplineSegment segment;
  // Only the first segment is entered at t0; later ones are searched from their beginning.
  for (int32_t k = i; k <= n - 2 && looking; ++k, t0 = 0.0f) {
    solution.GetSegment(uint32_t(k), segment);
    float t, d;
    NiPoint3 point;
    segment.FindClosestPointOnPath(measure, q, t0, 10, t, point, d);
    // A NaN distance fails this test, so bestPoint keeps its FLT_MAX mark and the report below can
    // tell that nothing was found.
    if (d <= best) {
      best = d;
      bestPoint = point;
      const float param = float(k) + t;
      bestParam = param < 0.0f ? 0.0f : (param > float(n - 1) ? float(n - 1) : param);
      // Ending at the first approach under 10 units keeps the result near start. Where a path
      // later crosses itself even closer to q, the earlier pass still wins.
      looking = d >= 10.0f;
    }
  }
  if (bestPoint.x == FLT_MAX) QX_REPORT("QXPathingSolution::FindClosestPointOnPath - Could not find closest point on path");
  outParam = bestParam;
  outPoint = bestPoint;
}

}  // namespace

void QXPathingSolution::FindClosestPoint(const NiPoint3& point, float start, float& outParam,
                                         NiPoint3& outPoint) const {
  FindClosestPointOnPath(*this, &StraightDistance, point, start, outParam, outPoint);
}

void QXPathingSolution::FindClosestPointWithinHeight(const NiPoint3& point, float start, float& outParam,
                                                     NiPoint3& outPoint) const {
  FindClosestPointOnPath(*this, &DistanceWithinHeight, point, start, outParam, outPoint);
}

QXPathingSolution::~QXPathingSolution() {
  Clear();
  // The count must be back at 0 here; anything else means that a holder still refers to the
  // solution being destroyed.
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXTSmartPointer", 429, "Bad refcount");
}

// Of the flags, only m_incomplete and m_secondFlag are reset here. The goal and link flags and the
// section index and count keep their values, so code that refills a solution has to set them
// itself.
void QXPathingSolution::Clear() {
  MemoryContextTracker scope(kMemoryContext, true, QX_PATHING_SOLUTION_FILE, __LINE__);
  m_virtualNodes.Clear(true);
  m_pathNodes.Clear(true);
  m_runStart = -1;
  m_runEnd = -1;
  m_incomplete = false;
  m_secondFlag = false;
  m_secondNodes.Clear(false);
}

// The destination must be another solution, because its virtual nodes are emptied before this
// one's are read.
void QXPathingSolution::CopyTo(QXPathingSolution& destination) const {
  MemoryContextTracker scope(kMemoryContext, true, QX_PATHING_SOLUTION_FILE, __LINE__);
  destination.m_runStart = m_runStart;
  destination.m_runEnd = m_runEnd;
  destination.m_incomplete = m_incomplete;
  destination.m_secondFlag = m_secondFlag;
  destination.m_reachesGoal = m_reachesGoal;
  destination.m_endsAtLink = m_endsAtLink;
  destination.m_sectionIndex = m_sectionIndex;
  destination.m_sectionCount = m_sectionCount;
  destination.m_virtualNodes.Clear(false);
  for (const QXVirtualPathingNode& node : m_virtualNodes) destination.m_virtualNodes.Add(node);
  destination.m_pathNodes = m_pathNodes;
  destination.m_secondNodes = m_secondNodes;
  destination.m_edgeRecords = m_edgeRecords;
  destination.m_searchRecords = m_searchRecords;
  destination.m_wideRecords = m_wideRecords;
}

// The virtual nodes have to be in place first, since both indices are checked against their count.
// With 3 nodes the accepted range is 0 to 2, and last may equal first.
void QXPathingSolution::SetRun(int32_t first, int32_t last) {
  const int32_t count = int32_t(m_virtualNodes.GetSize());
  if (first < 0 || first >= count) QX_REPORT("Bad first index");
  if (last < first || last >= count) QX_REPORT("Bad last index");
  m_runStart = first;
  m_runEnd = last;
}

bool QXPathingSolution::IsValid() const {
  const uint32_t count = m_virtualNodes.GetSize();
  if (count == 0) return false;
  bool result = true;
  // -1 in either index means that no detailed run was set, and then missing path nodes are no
  // fault.
  if (m_runStart != -1 && m_runEnd != -1) result = m_pathNodes.GetSize() > 0;
  // A single virtual node has no neighbour to compare with and passes. The test stops at the first
  // pair that breaks the rule.
  for (uint32_t i = 0; result && i + 1 < count; ++i) {
    const QXVirtualPathingNode& node = m_virtualNodes.GetData()[i];
    // Passing a door may change the space, so the pair that starts at one is exempt.
    if (node.IsDoorNode()) continue;
    const QXPathingCell* cell = node.m_location.m_cell.Get();
    const QXPathingCell* next = m_virtualNodes.GetData()[i + 1].m_location.m_cell.Get();
    result = cell != nullptr && next != nullptr && cell->IsInSameSpace(*next);
  }
  return result;
}

void QXPathingSolution::AppendPathNode(const QXPathingLocation& location, const NiPoint3& tangent) {
  QXPathingNode node(location);
  node.m_tangent = tangent;
  m_pathNodes.Add(node);
}

uint32_t QXPathingSolution::AppendNodes(const QXTArray<QXPathingNode>& nodes) {
  // Room for both sets is made once, before the copies are added.
  m_pathNodes.SetAllocSize(m_pathNodes.GetSize() + nodes.GetSize());
  for (uint32_t i = 0; i < nodes.GetSize(); ++i) m_pathNodes.Add(nodes.GetAt(i));
  // The result is a count less one, so with both arrays empty it wraps to 0xFFFFFFFF.
  return m_pathNodes.GetSize() - 1;
}

// The pointer leads into the array's own storage, so don't hold it across a call that adds or
// clears nodes.
const QXPathingNode* QXPathingSolution::GetPathNode(uint32_t index) const {
  if (index >= m_pathNodes.GetSize()) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Invalid index passed to operator[]");
    return nullptr;
  }
  return m_pathNodes.GetData() + index;
}

const QXVirtualPathingNode* QXPathingSolution::GetVirtualNode(uint32_t index) const {
  if (index >= m_virtualNodes.GetSize()) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Invalid index passed to operator[]");
    return nullptr;
  }
  return m_virtualNodes.GetData() + index;
}

// An empty path is an ordinary answer here and isn't reported, unlike in GetLastPathNode.
const QXPathingNode* QXPathingSolution::GetFirstPathNode() const {
  return m_pathNodes.GetSize() > 0 ? m_pathNodes.GetData() : nullptr;
}

const QXPathingNode* QXPathingSolution::GetLastPathNode() const {
  if (m_pathNodes.GetSize() == 0) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Array is empty");
    return nullptr;
  }
  return m_pathNodes.GetData() + m_pathNodes.GetSize() - 1;
}

bool QXPathingSolution::GetSegment(uint32_t index, QXPathSplineSegment& out) const {
  const QXPathingNode* first = GetPathNode(index);
  // The second lookup is skipped when the first fails, so a bad index is reported once. On failure
  // out is left as it was.
  const QXPathingNode* second = first != nullptr ? GetPathNode(index + 1) : nullptr;
  if (second == nullptr) return false;
  out = QXPathSplineSegment(first->m_location.m_position, first->m_tangent, second->m_location.m_position,
                            second->m_tangent);
  return true;
}

bool QXPathingSolution::GetPositionAtParam(float p, NiPoint3& out) const {
  const QXPathingNode* last = GetLastPathNode();
  if (last == nullptr) return false;
  const int32_t n = int32_t(m_pathNodes.GetSize());
  int32_t i;
  float t;
  SplitParam(p, i, t);
  if (i >= 0 && i < n - 1) {
    QXPathSplineSegment segment;
    GetSegment(uint32_t(i), segment);
    segment.GetPosition(t, out);
    return true;
  }
  // Outside the segments the last node's position is still written, but true is returned only for
  // exactly n - 1. With 4 nodes, 3.0 gives true, while 3.5 gives the same point and false.
  // FindPointAtDistance relies on the point and ignores the result.
  out = last->m_location.m_position;
  return i == n - 1 && t == 0.0f;
}

bool QXPathingSolution::GetTangentAtParam(float p, NiPoint3& out) const {
  const QXPathingNode* last = GetLastPathNode();
  if (last == nullptr) return false;
  const int32_t n = int32_t(m_pathNodes.GetSize());
  int32_t i;
  float t;
  SplitParam(p, i, t);
  if (i >= 0 && i < n - 1) {
    QXPathSplineSegment segment;
    GetSegment(uint32_t(i), segment);
    segment.GetTangent(t, out);
    return true;
  }
  out = last->m_tangent;
  // The end is matched with a small tolerance here: with 4 nodes, 3.00005 still counts as the last
  // node and 3.5 doesn't.
  return i == n - 1 && p - float(n - 1) < 0.0001f;
}

// There is no fallback to the last node, because a second derivative needs a segment. At p = n - 1
// this reports and returns false, so SampleAhead tests the index before calling.
bool QXPathingSolution::GetTangentAndSecondDerivativeAtParam(float p, NiPoint3& tangent, NiPoint3& second) const {
  int32_t i;
  float t;
  SplitParam(p, i, t);
  QXPathSplineSegment segment;
  // Two nodes are needed for a segment; GetSegment reports when they are missing.
  if (i < 0 || !GetSegment(uint32_t(i), segment)) return false;
  segment.GetTangentAndSecondDerivative(t, tangent, second);
  return true;
}

// Adds the straight lines between nodes, ignoring how the curve bends between them; a path of one
// node or none measures 0.
float QXPathingSolution::GetPolylineLength() const {
  float length = 0.0f;
  for (uint32_t i = 1; i < m_pathNodes.GetSize(); ++i) {
    length += Distance(m_pathNodes.GetData()[i - 1].m_location.m_position, m_pathNodes.GetData()[i].m_location.m_position);
  }
  return length;
}

float QXPathingSolution::GetDistanceBetween(float p0, float p1) const {
  if (p1 < p0) QX_REPORT("Can't compute negative distances...");
  // Reversed parameters, reported above, also end here with 0. The negated comparison catches NaN
  // too.
  if (m_pathNodes.GetSize() == 0 || !(p1 - p0 > 0.0001f)) return 0.0f;
  const int32_t i = int32_t(p0);
  // Stepping back a little keeps an end that lies on a node in the segment before it. For p1 = 2.0
  // this gives segment 1, measured up to t = 1, rather than segment 2, which may not exist.
  const int32_t e = int32_t(p1 - 0.0001f);
  QXPathSplineSegment segment;
  if (i == e) return GetSegment(uint32_t(i), segment) ? segment.GetApproxLength(p0 - float(i), p1 - float(i), 2) : 0.0f;
  float length = 0.0f;
  // The two partial ends come first, then the whole segments between them. From 0.5 to 2.25 that
  // is segment 0 from 0.5 to 1, segment 2 from 0 to 0.25, and all of segment 1.
  if (GetSegment(uint32_t(i), segment)) length += segment.GetApproxLength(p0 - float(i), 1.0f, 2);
  if (GetSegment(uint32_t(e), segment)) length += segment.GetApproxLength(0.0f, p1 - float(e), 2);
  for (int32_t k = i + 1; k < e; ++k) {
    if (GetSegment(uint32_t(k), segment)) length += segment.GetApproxLength(0.0f, 1.0f, 2);
  }
  return length;
}

void QXPathingSolution::ComputeApproxLocationForDistance(float start, float distance, float& outParam,
                                                         NiPoint3& outPoint) const {
  const int32_t n = int32_t(m_pathNodes.GetSize());
  if (n < 2) {
    QX_REPORT("ComputeApproxLocationForDistance() - Can't compute approximate location if there are no nodes");
    return;
  }
  if (start >= float(n - 1)) {
    outParam = float(n - 1);
    outPoint = m_pathNodes.GetData()[n - 1].m_location.m_position;
    return;
  }
  int32_t i;
  float t;
  SplitParam(start < 0.0f ? 0.0f : start, i, t);
  QXPathSplineSegment segment;
  GetSegment(uint32_t(i), segment);
  float length = segment.GetApproxLength(t, 1.0f, 2);
  // Uses up whole segments until the remaining distance fits into one. If 50 units are left in the
  // first segment and the next measures 100, a distance of 120 becomes 70 inside the second. The
  // index stops at n - 2, the last segment.
  while (distance > length && i < n - 2) {
    distance -= length;
    ++i;
    t = 0.0f;
    GetSegment(uint32_t(i), segment);
    length = segment.GetApproxLength(0.0f, 1.0f, 2);
  }
  // Still too long after the last segment means that the path ends first.
  if (distance > length) {
    outParam = float(n - 1);
    outPoint = m_pathNodes.GetData()[n - 1].m_location.m_position;
    return;
  }
  float found;
  NiPoint3 point;
  if (segment.FindParameterAtDistanceFrom(t, distance, true, found, point, 10.0f)) {
    outParam = float(i) + found;
    outPoint = point;
  } else {
    // When the segment can't place the distance, its end node is the nearest usable answer.
    outParam = float(i + 1);
    outPoint = m_pathNodes.GetData()[i + 1].m_location.m_position;
  }
}

template <class Search>
bool QXPathingSolution::WalkForPoint(float start, bool forward, Search search, float& outParam,
                                     NiPoint3& outPoint) const {
  const int32_t n = int32_t(m_pathNodes.GetSize());
  if (n == 0) return false;
  const NiPoint3& first = m_pathNodes.GetData()[0].m_location.m_position;
  const NiPoint3& last = m_pathNodes.GetData()[n - 1].m_location.m_position;
  QXPathSplineSegment segment;
  float found;
  if (forward) {
    if (start < float(n - 1)) {
      int32_t i;
      float t;
      SplitParam(start < 0.0f ? 0.0f : start, i, t);
      // Only the first segment starts at t; each later one is searched from 0.
      for (; i < n - 1; ++i, t = 0.0f) {
        GetSegment(uint32_t(i), segment);
        if (search(segment, t, found, outPoint)) {
          outParam = float(i) + found;
          return true;
        }
      }
    }
    outParam = float(n - 1);
    outPoint = last;
    return false;
  }
  if (start > 0.0f && n > 1) {
    int32_t i = int32_t(start);
    // A backward walk from the last node or beyond has to enter the last segment at its end: with
    // 4 nodes, start 3.0 becomes segment 2 with t = 1.
    if (i >= n - 1) i = n - 2;
    float t = start - float(i);
    // Going backward, every segment after the first is entered at its far end, t = 1.
    for (; i >= 0; --i, t = 1.0f) {
      GetSegment(uint32_t(i), segment);
      if (search(segment, t, found, outPoint)) {
        outParam = float(i) + found;
        return true;
      }
    }
  }
  outParam = 0.0f;
  outPoint = first;
  return false;
}

// The radius is measured in a straight line from the position at start, not along the curve, so a
// winding path may need far more length than radius to get there.
bool QXPathingSolution::FindPointAtDistance(float start, float radius, bool forward, float& outParam,
                                            NiPoint3& outPoint, float tolerance) const {
  if (m_pathNodes.GetSize() == 0) return false;
  NiPoint3 reference;
  GetPositionAtParam(start, reference);
  return WalkForPoint(
      start, forward,
      [&](const QXPathSplineSegment& segment, float t, float& found, NiPoint3& point) {
        return segment.FindParameterAtPointDistance(reference, t, radius, forward, found, point, tolerance);
      },
      outParam, outPoint);
}

bool QXPathingSolution::FindPointAtDistanceFromVerticalSegment(const NiPoint3& centre, float radius, float halfHeight,
                                                              float start, bool forward, float& outParam,
                                                              NiPoint3& outPoint, float tolerance) const {
  const NiPoint3 top(centre.x, centre.y, centre.z + halfHeight);
  // Only the height of the lower end is passed, because it shares x and y with top.
  const float bottom = centre.z - halfHeight;
  return WalkForPoint(
      start, forward,
      [&](const QXPathSplineSegment& segment, float t, float& found, NiPoint3& point) {
        return segment.FindParameterAtSegmentDistance(top, bottom, t, radius, forward, found, point, tolerance);
      },
      outParam, outPoint);
}

template <class Sample>
void QXPathingSolution::SampleAhead(float a, float x, Sample sample) const {
  const int32_t n = int32_t(m_pathNodes.GetSize());
  if (n == 0 || x < 0.0f) return;
  const int32_t count = QXPathfindingSettings::FindMaxSpeedMinIterationCount().GetInt();
  // At least one iteration, so that the divisions below are valid.
  const float iterations = float(count > 0 ? count : 1);
  const float minimum = QXPathfindingSettings::FindMaxSpeedMinParamIncrementPercent().GetFloat() / iterations;
  float step = 1.0f / iterations;
  float q = 0.0f;
  NiPoint3 ahead;
  // Fits the steps to the parameter range that covers x. If the path ends before x, the full step
  // of 1 / iterations stays.
  if (FindPointAtDistance(a, x, true, q, ahead, 1.0f)) {
    step = (q - a) / iterations;
    if (step > 1.0f / iterations) step = 1.0f / iterations;
  }
  // With 10 iterations and a minimum setting of 0.1, steps stay between 0.01 and 0.1: a range of
  // 0.5 gives 0.05, and a range of 0.02 gives 0.002, raised to 0.01.
  step = step < minimum ? minimum : (step > 1.0f / iterations ? 1.0f / iterations : step);
  float p = a;
  NiPoint3 previous;
  GetPositionAtParam(a, previous);
  float travelled = 0.0f;
  NiPoint3 tangent, second;
  const auto derivatives = [&](float at) {
    // No segment starts at the last node, so there the earlier tangent and second derivative stay
    // in use.
    if (int32_t(at) < n - 1) GetTangentAndSecondDerivativeAtParam(at, tangent, second);
  };
  for (;;) {
    derivatives(p);
    sample(travelled, tangent, second);
    const float next = p + step;
    // The bend can change abruptly where two segments meet, so a step across a node also samples
    // the node. From 0.95 with step 0.1, node 1 is sampled before 1.05, and the travelled distance
    // goes through it.
    if (int32_t(next) == int32_t(p) + 1 && int32_t(next) < n) {
      const NiPoint3& node = m_pathNodes.GetData()[int32_t(next)].m_location.m_position;
      travelled += Distance(node, previous);
      previous = node;
      p = float(int32_t(next));
      derivatives(p);
      sample(travelled, tangent, second);
    }
    if (next > float(n - 1)) break;
    NiPoint3 point;
    GetPositionAtParam(next, point);
    travelled += Distance(point, previous);
    previous = point;
    p = next;
    // Travelled adds up chords between samples, and the walk ends once that passes x. The negated
    // test also ends it on NaN.
    if (!(x >= travelled)) break;
  }
}

void QXPathingSolution::FindMaxSpeedAhead(MovementUtils::LookAheadSpeed& record, float start, float distance) const {
  SampleAhead(start, distance, [&record](float travelled, const NiPoint3& tangent, const NiPoint3& second) {
    // The record is captured by reference, so each sample sees the maximum that the previous one
    // left.
    record.maximum = MovementUtils::UpdateMaxSpeedForCurvature(record, travelled, tangent, second);
  });
}

void QXPathingSolution::FindMinTurnRadiusAhead(float& radius, float start, float distance) const {
  SampleAhead(start, distance, [&radius](float, const NiPoint3& v, const NiPoint3& s) {
    // Plan-view radius of curvature, speed cubed over the cross product of the two derivatives.
    // For v = (100, 0) and s = (0, 50), h is 100 and k is 5000, giving a radius of 200. A tiny k
    // counts as straight, which also avoids dividing by zero.
    const float h = std::sqrt(v.x * v.x + v.y * v.y);
    const float k = std::fabs(v.y * s.x - s.y * v.x);
    const float r = k > 0.1f ? h * h * h / k : FLT_MAX;
    // The radius is only ever lowered, so the caller must start it at its upper limit.
    if (r < radius) radius = r;
  });
}

// Virtual nodes and the run are not written, so a new solution filled by LoadNodes alone doesn't
// pass IsValid. A failed write ends the call with part of the data already in the stream.
bool QXPathingSolution::SaveNodes(QXPathingStreamWrite& stream) const {
  if (!stream.WriteUInt32(m_pathNodes.GetSize())) return false;
  for (const QXPathingNode& node : m_pathNodes) {
    if (!node.m_location.Save(stream) || !WritePathingPoint(stream, node.m_tangent) ||
        !QXTPathingFactory<MovementMessage>::SaveSmartPointer(stream, node.m_message)) {
      return false;
    }
  }
  return stream.WriteBool(m_reachesGoal) && stream.WriteBool(m_endsAtLink) && stream.WriteUInt32(m_sectionIndex) &&
         stream.WriteUInt32(m_sectionCount);
}

bool QXPathingSolution::LoadNodes(QXPathingStreamRead& stream) {
  // A node takes at least its point, cell key, navmesh ID, triangle, two bytes, tangent and message key.
  constexpr uint32_t kLeastNodeBytes = 12 + 4 + 4 + 2 + 2 + 12 + 4;
  uint32_t count = 0;
  // The count is checked before the old nodes are cleared and before anything is added. At 40
  // bytes a node, a count of 1000 needs at least 40000 bytes.
  if (!stream.ReadUInt32(&count) ||
      !CheckStoredCount(stream, "Pathing solution", 0, "path node", count, kLeastNodeBytes)) {
    return false;
  }
  m_pathNodes.Clear(false);
  for (uint32_t i = 0; i < count; ++i) {
    QXPathingNode node;
    if (!node.m_location.Load(stream) || !ReadPathingPoint(stream, node.m_tangent) ||
        !QXTPathingFactory<MovementMessage>::LoadSmartPointer(stream, node.m_message)) {
      // A failure here leaves the nodes read so far in place, so the caller must discard the
      // solution on false.
      return false;
    }
    m_pathNodes.Add(node);
  }
  return stream.ReadBool(&m_reachesGoal) && stream.ReadBool(&m_endsAtLink) && stream.ReadUInt32(&m_sectionIndex) &&
         stream.ReadUInt32(&m_sectionCount);
}
