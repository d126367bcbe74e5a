#pragma once
// The collision count of a loaded 3D, for the model test's collision table:
// the vertices of its convex collision shapes and the triangles of its
// triangle collections.

#include <cstdint>

class NiAVObject;

struct CollisionElementCounts {
  uint32_t m_convexVertices = 0;
  uint32_t m_triangles = 0;
};

// Counts the collision under node into counts (zeroed first): the corners
// of boxes, triangles and convex hulls, and the triangles of meshes, through
// lists, placing shapes and trees.
void CountCollisionElements(NiAVObject* node, CollisionElementCounts* counts);
