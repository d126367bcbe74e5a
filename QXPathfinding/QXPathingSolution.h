#pragma once
// QXPathingSolution: the result of building a path: the coarse chain of
// virtual nodes over navmesh infos and the detailed path nodes an actor
// follows, read as a chain of cubic segments (segment i from node i to node
// i + 1; parameter p = i + t). Counted; filled by one builder, then read by
// the movement code on its thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSmallArray.h"
#include "QXPathfinding/MovementUtils.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"
#include "QXPathfinding/QXPathingNode.h"
#include "QXPathfinding/QXVirtualPathingNode.h"
#include "QXSystem/QXIntrusiveRefCounted.h"

class QXPathSplineSegment;
class QXPathingStreamRead;
class QXPathingStreamWrite;

class QXPathingSolution : public QXIntrusiveRefCounted {
 public:
  // The memory context of solution bookkeeping.
  static constexpr int kMemoryContext = 74;
  struct SearchRecord {
    uint32_t values[4] = {0, 0, 0, 0};
    uint16_t index = 0;
  };
  struct WideRecord {
    uint32_t values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  };
  using VirtualNodeArray = QXTArray<QXVirtualPathingNode, QXTSmallArrayHeapAllocator<2 * sizeof(QXVirtualPathingNode)>>;

  QXPathingSolution() = default;
  ~QXPathingSolution() override;
  QXPathingSolution(const QXPathingSolution&) = delete;
  QXPathingSolution& operator=(const QXPathingSolution&) = delete;
  static QXPathingSolution* Create() { return new QXPathingSolution(); }

  // Empties the nodes and the run and clears the flags; the record arrays
  // and the searched triangles stay.
  void Clear();
  // Everything but the searched triangles.
  void CopyTo(QXPathingSolution& destination) const;
  // Stored even when reported as out of range.
  void SetRun(int32_t first, int32_t last);
  // Virtual nodes exist, a detailed run has path nodes, and consecutive
  // nodes share a space unless the first is a door node.
  bool IsValid() const;

  void AppendPathNode(const QXPathingLocation& location, const NiPoint3& tangent);
  // Copies each node (location, message, tangent); the index of the last node.
  uint32_t AppendNodes(const QXTArray<QXPathingNode>& nodes);
  uint32_t GetPathNodeCount() const { return m_pathNodes.GetSize(); }
  // Null (reported) out of range.
  const QXPathingNode* GetPathNode(uint32_t index) const;
  const QXVirtualPathingNode* GetVirtualNode(uint32_t index) const;
  const QXPathingNode* GetFirstPathNode() const;
  const QXPathingNode* GetLastPathNode() const;
  // Segment i from node i to node i + 1; false (reported) when either is missing.
  bool GetSegment(uint32_t index, QXPathSplineSegment& out) const;

  // The curve queries answer false with their outputs untouched (after the
  // report) on a solution without the nodes they need.
  bool GetPositionAtParam(float p, NiPoint3& out) const;
  bool GetTangentAtParam(float p, NiPoint3& out) const;
  bool GetTangentAndSecondDerivativeAtParam(float p, NiPoint3& tangent, NiPoint3& second) const;
  float GetPolylineLength() const;
  // The curve's approximate length from p0 to p1 (2 chords a segment).
  float GetDistanceBetween(float p0, float p1) const;
  // About distance ahead of start along the path; the last node when the
  // path ends first. Reported, outputs untouched, with fewer than two nodes.
  void ComputeApproxLocationForDistance(float start, float distance, float& outParam, NiPoint3& outPoint) const;
  // The first point forward (or backward) from start whose straight distance
  // from the position at start lies within radius +- tolerance; false, with
  // the end node, when the path ends first.
  bool FindPointAtDistance(float start, float radius, bool forward, float& outParam, NiPoint3& outPoint,
                           float tolerance) const;

  // The same against the vertical segment halfHeight above and below centre.
  bool FindPointAtDistanceFromVerticalSegment(const NiPoint3& centre, float radius, float halfHeight, float start,
                                              bool forward, float& outParam, NiPoint3& outPoint,
                                              float tolerance) const;
  // The path's point nearest to point from start on (straight distance, or
  // with height differences up to 180 units not counted).
  void FindClosestPoint(const NiPoint3& point, float start, float& outParam, NiPoint3& outPoint) const;
  void FindClosestPointWithinHeight(const NiPoint3& point, float start, float& outParam, NiPoint3& outPoint) const;

  // Samples the bends over distance ahead of start: the highest speed the
  // record allows through them (kept in its maximum), or the smallest turn
  // radius (kept in radius, FLT_MAX for straight stretches).
  void FindMaxSpeedAhead(MovementUtils::LookAheadSpeed& record, float start, float distance) const;
  void FindMinTurnRadiusAhead(float& radius, float start, float distance) const;

  QXTArray<QXFastNavmeshEdgeLocation> m_edgeRecords;
  QXTArray<SearchRecord> m_searchRecords;
  QXTArray<WideRecord> m_wideRecords;
  // The triangles the last triangle search of the build expanded, in order
  // (at most QXNavmeshSearch::kMaxVisited), for whoever shows the search.
  QXTArray<QXFastNavmeshTriLocation> m_searchedTriangles;
  VirtualNodeArray m_virtualNodes;
  int32_t m_runStart = -1;
  int32_t m_runEnd = -1;
  QXTArray<QXPathingNode> m_pathNodes;
  QXTArray<QXPathingNode> m_secondNodes;
  bool m_incomplete = false;
  bool m_secondFlag = false;
  // Whether the last node is the goal itself, and whether the path ends at a link to another space.
  bool m_reachesGoal = false;
  bool m_endsAtLink = false;
  // A request's path may come in sections; this one's index and their count.
  uint32_t m_sectionIndex = 0;
  uint32_t m_sectionCount = 1;

  // The path nodes as the movement code keeps them: a u32 count, per node
  // its location, tangent and message (a pathing object), then the goal and
  // link bytes and the section index and count. Loading replaces the nodes;
  // a count the bytes left cannot hold is reported and nothing is read.
  bool SaveNodes(QXPathingStreamWrite& stream) const;
  bool LoadNodes(QXPathingStreamRead& stream);

  bool ReachesGoal() const { return m_reachesGoal; }
  bool EndsAtLink() const { return m_endsAtLink; }
  bool IsLastSection() const { return m_sectionIndex + 1 >= m_sectionCount; }

 private:
  // Calls sample (travelled, tangent, second derivative) along the bends ahead.
  template <class Sample>
  void SampleAhead(float start, float distance, Sample sample) const;
  // Runs search (segment, t, out t, out point) over the segments from start
  // forward or backward; the end node reached and false when none finds.
  template <class Search>
  bool WalkForPoint(float start, bool forward, Search search, float& outParam, NiPoint3& outPoint) const;
};
