/*
 * Measures collision in two separate ways. One walks a whole scene tree and, for each rigid body,
 * descends through its shape wrappers, adding convex corners and mesh triangles to a shared counts
 * structure. The other returns a single triangle figure for one shape and charges a flat cost for
 * shapes that are not made of triangles. Both recurse with a depth argument that bounds the
 * descent, and both treat a wrapper without its Havok shape as empty.
 */
#include "QXHavok/CollisionElementCount.h"

#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/phxBvTreeShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxCompressedMeshShape.h"
#include "QXHavok/phxConvexTransformShape.h"
#include "QXHavok/phxConvexTranslateShape.h"
#include "QXHavok/phxConvexVerticesShape.h"
#include "QXHavok/phxListShape.h"
#include "QXHavok/phxNiTriStripsShape.h"
#include "QXHavok/phxPackedNiTriStripsShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxTransformShape.h"
#include "QXHavok/phxTriangleShape.h"

namespace {

// Adds to counts and never resets it, so totals build up over shapes and bodies. A list of two
// boxes and a triangle adds 8 + 8 + 3 = 19 vertices. Types not tested below add nothing, and a
// shape referenced twice is counted twice.
void CountShape(phxShape* shape, CollisionElementCounts& counts, uint32_t depth) {
  // Shapes nest only a few levels; a deeper chain is not a model's.
  if (shape == nullptr || depth > 64) return;
  if (NiIsKindOf(&phxBoxShape::ms_RTTI, shape)) {
    counts.m_convexVertices += 8;
  } else if (NiIsKindOf(&phxTriangleShape::ms_RTTI, shape)) {
    counts.m_convexVertices += 3;
  } else if (auto* hull = NiDynamicCast<phxConvexVerticesShape>(shape)) {
    if (hull->GetShape() != nullptr) counts.m_convexVertices += uint32_t(hull->GetShape()->getOriginalVertices().size());
  } else if (auto* mesh = NiDynamicCast<phxCompressedMeshShape>(shape)) {
    if (mesh->GetShape() != nullptr && mesh->GetShape()->getBvh() != nullptr)
      counts.m_triangles += mesh->GetShape()->getBvh()->getNumTriangles();
  } else if (auto* strips = NiDynamicCast<phxPackedNiTriStripsShape>(shape)) {
    if (strips->GetShape() != nullptr) counts.m_triangles += strips->GetShape()->getNumTriangles();
  } else if (auto* sceneStrips = NiDynamicCast<phxNiTriStripsShape>(shape)) {
    if (sceneStrips->GetShape() != nullptr) counts.m_triangles += sceneStrips->GetShape()->getNumTriangles();
  } else if (auto* list = NiDynamicCast<phxListShape>(shape)) {
    for (uint32_t i = 0; i < list->GetChildCount(); ++i) CountShape(list->GetChild(i), counts, depth + 1);
  } else if (auto* translate = NiDynamicCast<phxConvexTranslateShape>(shape)) {
    // Moving or turning a shape changes no count, so the placing wrappers just pass on to their
    // child, one level deeper.
    CountShape(translate->GetChild(), counts, depth + 1);
  } else if (auto* transform = NiDynamicCast<phxConvexTransformShape>(shape)) {
    CountShape(transform->GetChild(), counts, depth + 1);
  } else if (auto* placed = NiDynamicCast<phxTransformShape>(shape)) {
    CountShape(placed->GetChild(), counts, depth + 1);
  } else if (auto* tree = NiDynamicCast<phxBvTreeShape>(shape)) {
    CountShape(tree->GetChild(), counts, depth + 1);
  }
}

// An object without a rigid body adds nothing itself, but its children are still visited. Null
// child slots end at the first check, and each body starts its shape descent at depth 0 again.
void CountObject(NiAVObject* object, CollisionElementCounts& counts) {
  if (object == nullptr) return;
  if (auto* collision = NiDynamicCast<phxCollisionObject>(object->GetCollisionObject())) {
    if (phxRigidBody* body = collision->GetRigidBody()) CountShape(body->GetShapeWrapper(), counts, 0);
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CountObject(node->GetAt(i), counts);
  }
}

// Unlike CountShape this yields one number: a list of two boxes and a triangle gives 10 + 10 + 1 =
// 21. A null shape or one nested beyond depth 64 gives 0, not the flat 10.
uint32_t ShapeTriangles(phxShape* shape, uint32_t depth) {
  if (shape == nullptr || depth > 64) return 0;
  if (NiIsKindOf(&phxTriangleShape::ms_RTTI, shape)) return 1;
  // A mesh's children are its triangles.
  if (auto* mesh = NiDynamicCast<phxCompressedMeshShape>(shape))
    return mesh->GetShape() != nullptr && mesh->GetShape()->getBvh() != nullptr ? mesh->GetShape()->getBvh()->getNumTriangles() : 0;
  if (auto* strips = NiDynamicCast<phxPackedNiTriStripsShape>(shape))
    return strips->GetShape() != nullptr ? strips->GetShape()->getNumTriangles() : 0;
  if (auto* sceneStrips = NiDynamicCast<phxNiTriStripsShape>(shape))
    return sceneStrips->GetShape() != nullptr ? sceneStrips->GetShape()->getNumTriangles() : 0;
  if (auto* list = NiDynamicCast<phxListShape>(shape)) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < list->GetChildCount(); ++i) sum += ShapeTriangles(list->GetChild(i), depth + 1);
    return sum;
  }
  // Only lists and trees are descended into; the tree itself costs nothing.
  if (auto* tree = NiDynamicCast<phxBvTreeShape>(shape)) return ShapeTriangles(tree->GetChild(), depth + 1);
  // Boxes and hulls end here, and so do the translate and transform wrappers, whose child is not
  // examined: a placed shape counts 10 whatever it holds.
  return 10;
}

}  // namespace

uint32_t CountShapeTriangles(phxShape* shape) { return ShapeTriangles(shape, 0); }

uint32_t CountCollisionTriangles(NiAVObject* object) {
  // Each link may be absent (object, collision object of the right type, body), and a null is
  // carried along until the result becomes 0.
  auto* collision = object != nullptr ? NiDynamicCast<phxCollisionObject>(object->GetCollisionObject()) : nullptr;
  phxRigidBody* body = collision != nullptr ? collision->GetRigidBody() : nullptr;
  return body != nullptr ? CountShapeTriangles(body->GetShapeWrapper()) : 0;
}

void CountCollisionElements(NiAVObject* node, CollisionElementCounts* counts) {
  if (counts == nullptr) return;
  *counts = CollisionElementCounts();
  // The counts were cleared just before, so a null node leaves zeros rather than a previous
  // result.
  CountObject(node, *counts);
}
