/*
 * Walks the mesh returned by NavGenMesh::Get() in two passes, triangles first and then vertices,
 * and stops at the first mismatch with a message for the test log. The triangle pass proves that
 * corners point back to their triangles. The vertex pass tests the reverse direction and rebuilds
 * each neighbour set from the triangle lists to compare with the stored one. An empty mesh passes.
 */
#pragma once
// Checks the working mesh's adjacency after an operation: every triangle is
// listed by its vertices, neighbours are exactly the vertices some triangle
// shares, boundary links are symmetric, no list repeats an entry, and edge
// info is only held where the edge mask says so.

#include <gtest/gtest.h>

#include <set>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"

template <class T>
inline testing::AssertionResult ListIsUnique(const QXSimpleList<T>& list) {
  // For pointer lists the set compares addresses, so two distinct objects with equal contents
  // don't count as a repeat.
  std::set<T> seen;
  for (T item : list) {
    if (!seen.insert(item).second) return testing::AssertionFailure() << "repeated entry";
  }
  return testing::AssertionSuccess();
}

inline testing::AssertionResult CheckNavGenMesh() {
  NavGenMesh& mesh = NavGenMesh::Get();
  if (!ListIsUnique(mesh.triangles) || !ListIsUnique(mesh.vertices)) {
    return testing::AssertionFailure() << "mesh list repeats an entry";
  }
  for (NavGenTriangle* triangle : mesh.triangles) {
    NavGenVertex* corners[3] = {triangle->vertexA, triangle->vertexB, triangle->vertexC};
    for (NavGenVertex* corner : corners) {
      // Corners are dereferenced without a null test, so a listed triangle must have all three
      // set.
      if (!corner->triangles.Contains(triangle)) {
        return testing::AssertionFailure() << "triangle " << triangle->id << " missing from vertex " << corner->id;
      }
    }
    for (int edge = 0; edge < 2; ++edge) {
      const bool inMask = (triangle->edgeInfoMask & NavGenTriangle::EdgeCode(edge)) != 0;
      if (triangle->GetEdgeInfoValue(edge) != 0 && !inMask) {
        return testing::AssertionFailure() << "triangle " << triangle->id << " edge " << edge << " info unmasked";
      }
    }
    if ((triangle->edgeInfo & ~NavGenTriangle::kEdgeInfoBits) != 0) {
      return testing::AssertionFailure() << "edge info outside its bits";
    }
  }
  for (NavGenVertex* vertex : mesh.vertices) {
    if (!ListIsUnique(vertex->neighbours) || !ListIsUnique(vertex->boundaryNeighbours) ||
        !ListIsUnique(vertex->triangles)) {
      return testing::AssertionFailure() << "vertex " << vertex->id << " list repeats an entry";
    }
    std::set<NavGenVertex*> expected;
    for (NavGenTriangle* triangle : vertex->triangles) {
      if (!triangle->HasVertex(vertex)) {
        return testing::AssertionFailure() << "vertex " << vertex->id << " lists a foreign triangle";
      }
      // The set merges shared corners: around A, triangles ABC and ACD leave A, B, C and D.
      expected.insert({triangle->vertexA, triangle->vertexB, triangle->vertexC});
    }
    // Its own triangles put the vertex in the set; without any triangles, it must have no
    // neighbours.
    expected.erase(vertex);
    std::set<NavGenVertex*> actual;
    for (NavGenVertex* neighbour : vertex->neighbours) actual.insert(neighbour);
    // Order is ignored here, and repeats were already rejected above.
    if (actual != expected) return testing::AssertionFailure() << "vertex " << vertex->id << " neighbours wrong";
    for (NavGenVertex* other : vertex->boundaryNeighbours) {
      if (!other->boundaryNeighbours.Contains(vertex)) {
        return testing::AssertionFailure() << "boundary link " << vertex->id << "-" << other->id << " one-sided";
      }
    }
  }
  return testing::AssertionSuccess();
}
