#pragma once
// NavMeshSearchLOS: the triangle search of a line-of-sight request, over the
// visibility table its target fills. A triangle is the goal when the target
// is in sight from it and it keeps the avoid radius from every avoid point.
// Steps towards the request's goal point cost almost nothing, away from it
// up to twice the distance, all raised by the avoid areas' penalty; the
// heuristic is the horizontal distance to the goal point. The search keeps
// three fallbacks for the builder: the first in-sight triangle too near an
// avoid point, the last triangle out of sight, and the undetermined one
// nearest the target. One search per object.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchSupport.h"
#include "QXPathfinding/QXNavmeshLOSTarget.h"
#include "QXSystem/QXTSmartPointer.h"

class PathingRequestLOS;

class NavMeshSearchLOS : public navmesh_search::TriangleAStar {
 public:
  NavMeshSearchLOS();

  // False without a target on the request, or when no goal was reached (the
  // fallbacks stay readable).
  bool Search(const PathingRequestLOS& request, const QXFastNavmeshTriLocation& start, DataArray& nodes,
              LinkArray& links);

  const Node* GetFirstFallback() const { return m_fallbacks[0]; }
  const Node* GetSecondFallback() const { return m_fallbacks[1]; }
  const Node* GetThirdFallback() const { return m_fallbacks[2]; }
  const QXTSmartPointer<QXNavmeshLOSTable>& GetTable() const { return m_table; }

 protected:
  void Expand(Node& node, NeighbourArray& out) override;
  bool IsGoal(const Node& node) const override;

 private:
  const PathingRequestLOS* m_request = nullptr;
  QXFastNavmeshTriLocation m_start;
  QXTSmartPointer<QXNavmeshLOSTable> m_table;
  bool m_hasGoal = false;
  QXNavmesh* m_goalNavmesh = nullptr;
  uint16_t m_goalTriangle = 0xFFFF;
  NiPoint3 m_goalPoint;
  mutable const Node* m_fallbacks[3] = {};
  mutable float m_bestThirdSquared = 3.4028235e38f;
};
