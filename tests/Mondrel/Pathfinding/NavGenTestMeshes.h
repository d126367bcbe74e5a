#pragma once
// Small working meshes built in code for the generation pass tests: grids
// of squares (a strip is one row), fans, a 90-degree fold and a box.

#include <cmath>
#include <vector>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"

namespace navgen_test {

inline NavGenVertex* V(float x, float y, float z = 0.0f) {
  NavGenMesh& mesh = NavGenMesh::Get();
  return mesh.FindOrCreateVertex({x, y, z}, mesh.nextVertexId, false);
}

inline NavGenTriangle* T(NavGenVertex* a, NavGenVertex* b, NavGenVertex* c, uint16_t flags = 0) {
  return NavGenMesh::Get().FindOrCreateTriangle(a, b, c, nullptr, flags);
}

// columns x rows squares of the given size from (x0, y0) at height z, each
// split (p00, p10, p11) + (p00, p11, p01); vertex (i, j) at [j * (columns + 1) + i].
inline std::vector<NavGenVertex*> Grid(int columns, int rows, float size, float x0 = 0, float y0 = 0, float z = 0) {
  std::vector<NavGenVertex*> points;
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i <= columns; ++i) points.push_back(V(x0 + float(i) * size, y0 + float(j) * size, z));
  }
  auto at = [&](int i, int j) { return points[size_t(j * (columns + 1) + i)]; };
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      T(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      T(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
  return points;
}

// A flat fan of spokes triangles around (0, 0) with its rim at the radius; [0] is the centre.
inline std::vector<NavGenVertex*> Fan(int spokes, float radius) {
  std::vector<NavGenVertex*> points{V(0, 0)};
  for (int k = 0; k < spokes; ++k) {
    const float angle = 6.2831853f * float(k) / float(spokes);
    points.push_back(V(radius * std::cos(angle), radius * std::sin(angle)));
  }
  for (int k = 0; k < spokes; ++k) T(points[0], points[size_t(1 + k)], points[size_t(1 + (k + 1) % spokes)]);
  return points;
}

// Two 10-unit squares along x meeting at a 90-degree fold: a floor (y from
// -10 to 0) and a wall above y = 0. Returns the fold's middle vertex, the
// floor vertex in front of it and the wall vertex above it.
struct Fold {
  NavGenVertex* middle;
  NavGenVertex* floor;
  NavGenVertex* wall;
  NavGenVertex* along;
};
inline Fold MakeFold() {
  NavGenVertex* floor[3];
  NavGenVertex* fold[3];
  NavGenVertex* wall[3];
  for (int i = 0; i < 3; ++i) {
    floor[i] = V(10.0f * float(i), -10);
    fold[i] = V(10.0f * float(i), 0);
    wall[i] = V(10.0f * float(i), 0, 10);
  }
  for (int i = 0; i < 2; ++i) {
    T(floor[i], floor[i + 1], fold[i + 1]);
    T(floor[i], fold[i + 1], fold[i]);
    T(fold[i], fold[i + 1], wall[i + 1]);
    T(fold[i], wall[i + 1], wall[i]);
  }
  return {fold[1], floor[1], wall[1], fold[0]};
}

inline float TotalArea() {
  float total = 0;
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) total += triangle->area;
  return total;
}

}  // namespace navgen_test
