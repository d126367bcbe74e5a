/*
 * Builds a Bullet triangle mesh and a tree over it from index triples, with shape keys and filter
 * infos stored in the order of the triangles kept. Hits name a triangle by that order, and the
 * getters turn the index into a key or filter info. When filter infos are present, the tree is a
 * subclass that asks about each triangle before passing it to the caller's callback.
 */
#include "Platform/Havok/hkpBvTreeShape.h"

#include <btBulletDynamicsCommon.h>

namespace {

// A tree whose triangles carry filter infos: the narrow phase meets only
// the triangles the world's filter lets collide with the other body.
class hkpFilteredTriangleTree : public btBvhTriangleMeshShape {
 public:
  hkpFilteredTriangleTree(btStridingMeshInterface* mesh, const std::vector<uint32_t>& infos)
      : btBvhTriangleMeshShape(mesh, true, true), m_infos(infos) {}
  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override {
    struct Filtered : btTriangleCallback {
      Filtered(const hkpFilteredTriangleTree& tree, btTriangleCallback* inner) : m_tree(tree), m_inner(inner) {}
      void processTriangle(btVector3* triangle, int part, int index) override {
        // An index without an info goes through unfiltered.
        if (index >= 0 && size_t(index) < m_tree.m_infos.size() &&
            !hkpWorldNarrowTriangleEnabled(&m_tree, m_tree.m_infos[size_t(index)]))
          return;
        m_inner->processTriangle(triangle, part, index);
      }
      const hkpFilteredTriangleTree& m_tree;
      btTriangleCallback* m_inner;
    };
    Filtered filtered(*this, callback);
    btBvhTriangleMeshShape::processAllTriangles(&filtered, aabbMin, aabbMax);
  }

 private:
  // A reference to the owning shape's m_filterInfos, not a copy, so that vector must outlive the
  // tree.
  const std::vector<uint32_t>& m_infos;
};

}  // namespace

hkpBvTreeShape::hkpBvTreeShape(const hkpTriangleMeshCinfo& info) {
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  uint32_t triangles = 0;
  const size_t count = info.m_vertices.size();
  // The bound drops an incomplete triple at the end: 7 indices give two triangles.
  for (size_t i = 0; i + 2 < info.m_indices.size(); i += 3) {
    const uint32_t a = info.m_indices[i], b = info.m_indices[i + 1], c = info.m_indices[i + 2];
    if (a >= count || b >= count || c >= count) continue;
    const hkVector4& va = info.m_vertices[a];
    const hkVector4& vb = info.m_vertices[b];
    const hkVector4& vc = info.m_vertices[c];
    mesh->addTriangle(btVector3(va.x, va.y, va.z), btVector3(vb.x, vb.y, vb.z), btVector3(vc.x, vc.y, vc.z), false);
    // Keys and infos are looked up by the triple's place in the input but pushed once per kept
    // triangle, which keeps them in step with Bullet's indices. If the second of three triples is
    // skipped, tree triangle 1 gets the default key 2.
    const size_t triangle = i / 3;
    m_keys.push_back(triangle < info.m_shapeKeys.size() ? info.m_shapeKeys[triangle] : uint32_t(triangle));
    if (!info.m_filterInfos.empty())
      m_filterInfos.push_back(triangle < info.m_filterInfos.size() ? info.m_filterInfos[triangle] : 0u);
    ++triangles;
  }
  if (triangles == 0) {
    // Bullet's tree needs a triangle: one of no area far below everything
    // stands in, and collides with nothing.
    const btVector3 far(0.0f, 0.0f, -1.0e6f);
    // This triangle is not counted and gets no key, so getNumTriangles stays 0 and getShapeKey(0)
    // gives 0xFFFFFFFF.
    mesh->addTriangle(far, far, far, false);
  }
  m_mesh = std::move(mesh);
  m_triangles = triangles;
  if (m_filterInfos.empty()) {
    SetBulletShape(new btBvhTriangleMeshShape(m_mesh.get(), true, true));
  } else {
    SetBulletShape(new hkpFilteredTriangleTree(m_mesh.get(), m_filterInfos));
  }
}

bool hkpBvTreeShape::getCollisionFilterInfoOfHit(int32_t, int32_t triangle, uint32_t& info) const {
  if (triangle < 0 || size_t(triangle) >= m_filterInfos.size()) return false;
  info = m_filterInfos[size_t(triangle)];
  return true;
}

uint32_t hkpBvTreeShape::getShapeKey(int32_t treeTriangle) const {
  return treeTriangle >= 0 && size_t(treeTriangle) < m_keys.size() ? m_keys[size_t(treeTriangle)] : 0xFFFFFFFFu;
}

// The tree refers to the mesh: it goes first.
hkpBvTreeShape::~hkpBvTreeShape() { ReleaseBulletShape(); }
