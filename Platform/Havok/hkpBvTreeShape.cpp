#include "Platform/Havok/hkpBvTreeShape.h"

#include <btBulletDynamicsCommon.h>

hkpBvTreeShape::hkpBvTreeShape(const hkpTriangleMeshCinfo& info) {
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  uint32_t triangles = 0;
  const size_t count = info.m_vertices.size();
  for (size_t i = 0; i + 2 < info.m_indices.size(); i += 3) {
    const uint32_t a = info.m_indices[i], b = info.m_indices[i + 1], c = info.m_indices[i + 2];
    if (a >= count || b >= count || c >= count) continue;
    const hkVector4& va = info.m_vertices[a];
    const hkVector4& vb = info.m_vertices[b];
    const hkVector4& vc = info.m_vertices[c];
    mesh->addTriangle(btVector3(va.x, va.y, va.z), btVector3(vb.x, vb.y, vb.z), btVector3(vc.x, vc.y, vc.z), false);
    const size_t triangle = i / 3;
    m_keys.push_back(triangle < info.m_shapeKeys.size() ? info.m_shapeKeys[triangle] : uint32_t(triangle));
    ++triangles;
  }
  if (triangles == 0) {
    // Bullet's tree needs a triangle: one of no area far below everything
    // stands in, and collides with nothing.
    const btVector3 far(0.0f, 0.0f, -1.0e6f);
    mesh->addTriangle(far, far, far, false);
  }
  m_mesh = std::move(mesh);
  m_triangles = triangles;
  SetBulletShape(new btBvhTriangleMeshShape(m_mesh.get(), true, true));
}

uint32_t hkpBvTreeShape::getShapeKey(int32_t treeTriangle) const {
  return treeTriangle >= 0 && size_t(treeTriangle) < m_keys.size() ? m_keys[size_t(treeTriangle)] : 0xFFFFFFFFu;
}

// The tree refers to the mesh: it goes first.
hkpBvTreeShape::~hkpBvTreeShape() { ReleaseBulletShape(); }
