#pragma once
// The navmesh check: bad vertices and indices, triangles facing down, broken
// or foreign portals, degenerate and doubly linked triangles, shared edges
// without links, one-sided links, door portals to doors that are gone, and
// border edges that meet a neighbouring exterior cell's navmesh without a
// connection. Each problem is a PATHFINDING warning; with repair most are
// fixed in place (after a check-out); with a list each is also recorded.
// UI thread.

#include <cstdint>

#include "QXCore/QXTArray.h"

class NavMesh;
class NiPoint3;

// One problem the check found. For a problem of one triangle A is 0xFFFF
// and B the triangle; for two, A is the larger index and B the smaller.
struct NavMeshProblem {
  static constexpr uint32_t kPriorityNormal = 1;
  static constexpr uint32_t kPriorityHigh = 4;

  uint32_t navmeshID = 0;
  uint16_t triangleA = 0xFFFF;
  uint16_t triangleB = 0xFFFF;
  uint32_t priority = kPriorityNormal;
  uint32_t code = 0;  // 0 to 3
};

// By navmesh ID, then triangle A (both unsigned): -1, 0 or 1.
int CompareNavMeshProblems(const NavMeshProblem& a, const NavMeshProblem& b);

// True when no problem was found. problems may be null.
bool CheckNavMesh(NavMesh& navMesh, bool repair, QXTArray<NavMeshProblem>* problems);

// The border edges of an exterior navmesh against the initialised navmeshes
// of the four neighbouring cells; false when a pair has an edge in common
// without a connection (warned about).
bool CheckNavMeshNeighbourEdges(NavMesh& navMesh);

// One border edge that CollectBorderEdges found.
struct NavMeshBorderEdge {
  const NavMesh* navMesh = nullptr;
  uint16_t triangle = 0xFFFF;
  uint32_t edge = 0;
};

// Which border edges CollectBorderEdges takes: those lying along the
// boundary line (coordinate axis, 0 x or 1 y) within the tolerance, on side.
struct NavMeshBorderEdgeCollector {
  QXTArray<NavMeshBorderEdge>* edges = nullptr;
  uint32_t axis = 0;
  float tolerance = 0.0f;
  float boundary = 0.0f;
  bool side = false;
};

void CollectBorderEdges(const NavMeshBorderEdgeCollector& collector, const NavMesh& navMesh);
// xAxis: the boundary is the line x = boundaryX (else y = boundaryY); side: a's side of it.
bool CheckBorderEdgePair(const NavMesh& a, const NavMesh& b, bool xAxis, bool side, float boundaryX, float boundaryY);
