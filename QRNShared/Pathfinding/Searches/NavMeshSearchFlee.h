#pragma once
// NavMeshSearchFlee: the triangle search of a flee request. A triangle is
// the goal when it lies at least the flee distance (horizontally) from the
// start, no nearer the request's goal than the start is (when it has one)
// and outside the avoid areas, or when it is the goal's own triangle. Steps
// cost the horizontal distance, the avoid areas' penalty, 1,000,000 times
// how much the step heads towards their danger point and 10 times the
// distance left to the goal; the heuristic is the depth inside the flee
// radius around the danger point. One search per object.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchSupport.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshVisitedTriangle.h"

class PathingRequestFlee;

class NavMeshSearchFlee : public navmesh_search::TriangleAStar {
 public:
  static constexpr float kHeadingCost = 1000000.0f;
  static constexpr float kGoalPull = 10.0f;
  // The best node counts only beyond min(half the flee distance, this).
  static constexpr float kMaxBestDistance = 256.0f;

  NavMeshSearchFlee();

  // True when a goal was reached, or (with path flag 0x01 only) when the path
  // to the best node ends far enough from the start.
  bool Search(const PathingRequestFlee& request, const QXFastNavmeshTriLocation& start, DataArray& nodes,
              LinkArray& links);
  // The node table's triangles, at most 10,000.
  void GetVisitedNodes(QXTArray<QXNavmeshVisitedTriangle>& out) const;

 protected:
  void Expand(Node& node, NeighbourArray& out) override;
  bool IsGoal(const Node& node) const override;

 private:
  const PathingRequestFlee* m_request = nullptr;
  QXFastNavmeshTriLocation m_start;
  NiPoint3 m_danger{0.0f, 0.0f, 0.0f};
  float m_radius = 0.0f;
  bool m_hasGoal = false;
  NiPoint3 m_goalPoint;
  QXNavmesh* m_goalNavmesh = nullptr;
  uint16_t m_goalTriangle = 0xFFFF;
};
