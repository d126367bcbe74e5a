#pragma once
// QXNavmeshSearch: the A* search over navmesh triangles. The start node
// stands at the caller's point, every other node at its triangle's centre;
// a step crosses one edge into the triangle across it (here or through a
// portal; an unloaded navmesh is skipped), costs the horizontal distance as
// the filter set prices it, and the heuristic is the 3-D distance to the
// goal times fPreferredTriangleMultiplier. The open queue's range is
// fMaxFitnessMultiplier times the start-goal distance. A node is keyed by
// the navmesh's full ID and the triangle, so navmeshes never share nodes.
// One search at a time on the caller's thread; the navmeshes must stay
// unchanged meanwhile. Derived searches give their own goal test.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXPathfinding/AStarSearch.h"
#include "QXPathfinding/QXFastNavmeshEdgeHandle.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"
#include "QXPathfinding/QXNavmeshVisitedTriangle.h"

class INavmeshSearchFilterSet;
class QXNavmesh;

// The node map's triangles of a triangle search, in map order, at most
// QXNavmeshSearch::kMaxVisited (the last two words of each record stay 0).
template <class Search>
void ListVisitedTriangles(const Search& search, QXTArray<QXNavmeshVisitedTriangle>& out, uint32_t limit) {
  out.Clear(false);
  search.ForEachNode([&out, limit](const auto& node) {
    if (out.GetSize() >= limit) return;
    QXNavmeshVisitedTriangle record;
    record.navmesh = node.data.navmesh;
    record.triangle = node.data.triangle;
    record.cost = node.cost;
    record.heuristic = node.heuristic;
    out.Add(record);
  });
}

class QXNavmeshSearch
    : public AStarSearch<QXFastNavmeshTriLocation, QXFastNavmeshEdgeHandle, uint64_t,
                         QXTScatterTableDefaultHashPolicy<uint64_t>, 3> {
 public:
  // The most visited triangles listed.
  static constexpr uint32_t kMaxVisited = 10000;
  // Room in the node map before it first grows: a search often crosses thousands.
  static constexpr uint32_t kInitialTriangles = 4096;
  // The scrap heap's first commit.
  static constexpr uint32_t kScrapReserve = 28672;

  QXNavmeshSearch();

  // True when the goal test was met; otherwise the path leads to the node
  // nearest the goal by heuristic (both arrays empty without one). edges[i]
  // leads from triangles[i] into triangles[i + 1]. filters (null is reported)
  // is used during this call only. expanded (may be null) gets the expanded
  // triangles in order, at most kMaxVisited.
  bool FindPath(const QXFastNavmeshTriLocation& start, const QXFastNavmeshTriLocation& goal, DataArray& triangles,
                LinkArray& edges, const INavmeshSearchFilterSet* filters,
                QXTArray<QXFastNavmeshTriLocation>* expanded = nullptr);
  // The node map's triangles after a search, in map order, at most kMaxVisited.
  void GetVisitedNodes(QXTArray<QXNavmeshVisitedTriangle>& out) const;

  static uint64_t MakeNodeKey(const QXNavmesh& navmesh, uint16_t triangle);

 protected:
  void Expand(Node& node, NeighbourArray& out) override;
  // The goal's triangle.
  bool IsGoal(const Node& node) const override;

  // Derived searches that run their own entry point install their filters
  // with these and keep the goal here.
  void SetFilters(const INavmeshSearchFilterSet* filters) { m_filters = filters; }
  void SetGoal(const QXFastNavmeshTriLocation& goal) { m_goal = goal; }
  const QXFastNavmeshTriLocation& GetGoal() const { return m_goal; }
  float GetHeuristicScale() const { return m_heuristicScale; }
  // 0 gives every step the heuristic 0 (searches whose goal is no place).
  void SetHeuristicScale(float scale) { m_heuristicScale = scale; }

 private:
  QXFastNavmeshTriLocation m_start;
  QXFastNavmeshTriLocation m_goal;
  const INavmeshSearchFilterSet* m_filters = nullptr;
  float m_heuristicScale;
  QXTArray<QXFastNavmeshTriLocation>* m_expanded = nullptr;
};
