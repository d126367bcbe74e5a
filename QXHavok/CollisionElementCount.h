#pragma once
// The collision count of a loaded 3D, for the model test's collision table:
// the vertices of its convex collision shapes and the triangles of its
// triangle collections.

#include <cstdint>

class NiAVObject;
class phxShape;

struct CollisionElementCounts {
  uint32_t m_convexVertices = 0;
  uint32_t m_triangles = 0;
};

// Counts the collision under node into counts (zeroed first): the corners
// of boxes, triangles and convex hulls, and the triangles of meshes, through
// lists, placing shapes and trees.
void CountCollisionElements(NiAVObject* node, CollisionElementCounts* counts);

// The budget's collision triangle figure of a shape: containers (lists,
// meshes, trees) sum their children, a triangle counts 1 and any other
// shape 10; 0 without a shape.
uint32_t CountShapeTriangles(phxShape* shape);
// CountShapeTriangles of the shape of object's own collision body (its
// children's collision is not looked at); 0 without one.
uint32_t CountCollisionTriangles(NiAVObject* object);
