#pragma once
// hkpBvTreeShape: a fixed triangle-mesh shape with a bounding-volume tree
// over its triangles (the kit's tree shape), built once from a vertex list
// and triangle index triples. The kit's own tree code is not kept: Bullet
// builds its tree from the triangles. Units are the kit's (metres).

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Havok/hkpRigidBody.h"

class btCollisionShape;
class btTriangleMesh;

struct hkpTriangleMeshCinfo {
  std::vector<hkVector4> m_vertices;
  std::vector<uint32_t> m_indices;  // three per triangle, into m_vertices
  // The shape key each triangle reports to rays (empty: its index).
  std::vector<uint32_t> m_shapeKeys;
  // The collision filter info of each triangle (empty: the triangles collide
  // as the body does). The world's filter is asked with a triangle's info
  // for the rays and the bodies that meet it.
  std::vector<uint32_t> m_filterInfos;
};

// Whether the narrow phase of the pair being processed on this thread lets
// a triangle of the tree with this filter info collide (true outside a
// world's step). Defined by the world.
bool hkpWorldNarrowTriangleEnabled(const btCollisionShape* tree, uint32_t filterInfo);

class hkpBvTreeShape : public hkpShape {
 public:
  // Triangles naming a vertex outside the list are left out. A mesh without
  // a triangle still makes a valid shape that touches nothing.
  explicit hkpBvTreeShape(const hkpTriangleMeshCinfo& info);
  ~hkpBvTreeShape() override;
  uint32_t getNumTriangles() const { return m_triangles; }
  ShapeType getType() const override { return kTriangleMesh; }
  bool isContainer() const override { return true; }
  uint32_t getShapeKeyOfHit(int32_t, int32_t triangle) const override { return getShapeKey(triangle); }
  // The shape key of a triangle of the tree (in the order kept); -1 past the end.
  uint32_t getShapeKey(int32_t treeTriangle) const;
  bool getCollisionFilterInfoOfHit(int32_t, int32_t triangle, uint32_t& info) const override;

 private:
  std::vector<uint32_t> m_keys;
  std::vector<uint32_t> m_filterInfos;  // one per kept triangle, or none

  std::unique_ptr<btTriangleMesh> m_mesh;
  uint32_t m_triangles = 0;
};
