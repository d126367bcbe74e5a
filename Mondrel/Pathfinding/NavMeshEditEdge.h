#pragma once
// The navmesh editing objects as far as the cover dialog and the navmesh
// toolbar use them: a vertex, a triangle (its runtime triangle, its index in
// the navmesh and its three vertex objects in order) and an edge (its
// triangle object, its index within that triangle and its first vertex).
// Plain records owned by the navmesh edit module. UI thread only.

#include <cstdint>

struct QXNavmeshTriangle;
struct NavMeshEditVertex;

struct NavMeshEditTriangle {
  QXNavmeshTriangle* triangle = nullptr;  // the runtime triangle (not owned)
  uint32_t triangleIndex = 0;
  NavMeshEditVertex* vertices[3] = {nullptr, nullptr, nullptr};
};

struct NavMeshEditVertex {
  uint16_t vertexIndex = 0;
};

struct NavMeshEditEdge {
  NavMeshEditTriangle* triangle = nullptr;
  uint32_t edgeIndex = 0;  // 0, 1 or 2
  NavMeshEditVertex* firstVertex = nullptr;

  // True when the triangle's vertex at position (edge index + 1) mod 3 is
  // this edge's first vertex: the edge runs against the triangle's order.
  bool IsFirstVertexAfter(const NavMeshEditTriangle& triangleObject, uint32_t index) const {
    return firstVertex != nullptr && triangleObject.vertices[(index + 1) % 3] == firstVertex;
  }
};
