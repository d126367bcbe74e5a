#pragma once
// QXNavmeshSearch: the A* search over navmesh triangles. The start node
// stands at the caller's point, every other node at its triangle's centre;
// a step crosses one edge into the triangle across it (here or through a
// portal; an unloaded navmesh is skipped), costs the horizontal distance as
// the filter set prices it, and the heuristic is the 3-D distance to the
// goal times fPreferredTriangleMultiplier. The open queue's range is
// fMaxFitnessMultiplier times the start-goal distance. Built for one search
// on the caller's thread; the navmeshes must stay unchanged meanwhile.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXPathfinding/AStarSearch.h"
#include "QXPathfinding/QXFastNavmeshEdgeHandle.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"

class INavmeshSearchFilterSet;
class QXNavmesh;

// A triangle of a navmesh, as the search's node map knows it: the navmesh's
// address (user-space addresses fit 48 bits) above the 16-bit triangle.
struct QXNavmeshTriangleKey {
  QXNavmeshTriangleKey() = default;
  QXNavmeshTriangleKey(const QXNavmesh* navmesh, uint16_t triangle)
      : bits((uint64_t(reinterpret_cast<uintptr_t>(navmesh)) << 16) | triangle) {}
  bool operator==(const QXNavmeshTriangleKey& other) const { return bits == other.bits; }
  uint64_t bits = 0xFFFF;
};
struct QXNavmeshTriangleKeyHash {
  static uint32_t Hash(const QXNavmeshTriangleKey& key) {
    const uint64_t mixed = key.bits * 0x9E3779B97F4A7C15ull;
    return uint32_t(mixed >> 32);
  }
  static bool IsEqual(const QXNavmeshTriangleKey& a, const QXNavmeshTriangleKey& b) { return a == b; }
};

class QXNavmeshSearch
    : public AStarSearch<QXFastNavmeshTriLocation, QXFastNavmeshEdgeHandle, QXNavmeshTriangleKey, QXNavmeshTriangleKeyHash> {
 public:
  // The most visited triangles kept for the solution.
  static constexpr uint32_t kMaxVisited = 10000;
  // Room in the node map before it first grows: a search often crosses thousands.
  static constexpr uint32_t kInitialTriangles = 4096;

  // filters outlives the search.
  explicit QXNavmeshSearch(const INavmeshSearchFilterSet& filters);

  // True when the goal's triangle was reached; otherwise the path leads to
  // the node nearest the goal by heuristic. edges[i] leads from triangles[i]
  // into triangles[i + 1]. visited (may be null) gets the expanded triangles.
  bool FindPath(const QXFastNavmeshTriLocation& start, const QXFastNavmeshTriLocation& goal, DataArray& triangles,
                LinkArray& edges, QXTArray<QXFastNavmeshTriLocation>* visited = nullptr);

 protected:
  void Expand(Node& node, NeighbourArray& out) override;
  bool IsGoal(const Node& node) const override;

 private:
  const INavmeshSearchFilterSet& m_filters;
  QXFastNavmeshTriLocation m_goal;
  float m_heuristicScale;
  QXTArray<QXFastNavmeshTriLocation>* m_visited = nullptr;
};
