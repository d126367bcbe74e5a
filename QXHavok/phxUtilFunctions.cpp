/*
 * Gathers helpers that work across scene objects, their collision wrappers and the kit objects
 * behind them. The scene searches come in two kinds: some stop at the first match, while the
 * collecting and flag-setting ones visit the whole tree through UtilWalkTree. Conversions go
 * through the shared unit and rotation functions, so scene and physics values stay consistent.
 * Shrinking runs in three stages, in which the kit makes new shapes, the wrappers holding the old
 * ones are recorded, and only then are the shapes swapped. The one piece of state kept here is the
 * stairs callback.
 */
#include "QXHavok/phxUtilFunctions.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkRotationQuaternion.h"
#include "Platform/Havok/hkpCachingShapePhantom.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpShapeShrinker.h"
#include "Platform/Havok/hkpWorld.h"
#include "QXCore/IAssertionHandler.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCachingShapePhantom.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxConstraint.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"

namespace {
// Process-wide and null until SetMaterialIsStairsCallback runs; while it is null each material
// counts as not stairs and each query warns.
phxMaterialStairsCallback g_utilStairsCallback = nullptr;

// Null when the object is null, has no collision object or has one of another kind. The kind test
// must come before the static cast, as a scene object may carry a collision object that is not a
// phxCollisionObject.
phxCollisionObject* UtilCollisionObjectOf(NiAVObject* object) {
  NiCollisionObject* collision = object != nullptr ? object->GetCollisionObject() : nullptr;
  return collision != nullptr && collision->IsKindOf(&phxCollisionObject::ms_RTTI) ? static_cast<phxCollisionObject*>(collision)
                                                                                      : nullptr;
}

template <class Visit>
void UtilWalkTree(NiAVObject* object, const Visit& visit) {
  // Ends the recursion and also covers empty child slots, so the loop below can pass on what GetAt
  // returns without a test. The visit comes before the children, which gives the parent-first
  // order the collectors depend on.
  if (object == nullptr) return;
  visit(object);
  if (NiNode* node = object->IsNode())
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) UtilWalkTree(node->GetAt(i), visit);
}
}  // namespace

bool phxUtilFunctions::GetMaterialIsStairs(uint32_t material) {
  if (g_utilStairsCallback == nullptr) {
    ReportWarning(WarningCategory::Havok, "phxUtilFunctions::GetMaterialIsStairs() callback function is NULL! ");
    return false;
  }
  return g_utilStairsCallback(material);
}

void phxUtilFunctions::SetMaterialIsStairsCallback(phxMaterialStairsCallback callback) {
  // Passing null takes the callback away again, and queries go back to the warning and false.
  g_utilStairsCallback = callback;
  // The collision display's stairs colouring asks the same question.
  SetMaterialStairsCallback(callback);
}

void phxUtilFunctions::ColourAndAttachDebugGeometry(NiAVObject* geometry, NiNode* parent, uint32_t material,
                                                    const NiColorA& colour) {
  SetupCollisionDisplay(geometry, parent, material, colour);
}

NiCollisionObject* phxUtilFunctions::FindCollisionObject(NiAVObject* object) {
  if (object == nullptr) return nullptr;
  // Accepts a collision object of any kind, unlike FindCollisionObjectWithin, which passes over
  // those that are not phxCollisionObject. An object's own one hides those of its children.
  if (NiCollisionObject* own = object->GetCollisionObject()) return own;
  if (NiNode* node = object->IsNode())
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
      if (NiCollisionObject* found = FindCollisionObject(node->GetAt(i))) return found;
  return nullptr;
}

phxCollisionObject* phxUtilFunctions::FindCollisionObjectWithin(NiAVObject* object, uint32_t maxDepth) {
  // Holds the objects still to be looked at, each with its depth below the start. With maxDepth 1
  // and a root with children A and B, the root is looked at, then B, then A; their children are
  // not pushed because depth 1 has reached the limit.
  std::vector<std::pair<NiAVObject*, uint32_t>> stack;
  if (object != nullptr) stack.emplace_back(object, 0);
  while (!stack.empty()) {
    // This must be a copy and not a reference, because pop_back destroys the element it was taken
    // from.
    const auto [current, depth] = stack.back();
    stack.pop_back();
    if (phxCollisionObject* found = UtilCollisionObjectOf(current)) return found;
    NiNode* node = current->IsNode();
    if (node == nullptr || depth >= maxDepth) continue;
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
      if (NiAVObject* child = node->GetAt(i)) stack.emplace_back(child, depth + 1);
  }
  return nullptr;
}

void phxUtilFunctions::CollectRigidBodies(NiAVObject* object, std::vector<hkpEntity*>& out) {
  UtilWalkTree(object, [&out](NiAVObject* current) {
    phxCollisionObject* collision = UtilCollisionObjectOf(current);
    // Bodies are appended as met: entries already in out stay, and nothing is checked for
    // duplicates.
    if (collision != nullptr && collision->GetRigidBody() != nullptr) out.push_back(collision->GetRigidBody()->GetBody());
  });
}

void phxUtilFunctions::CollectRagdollBodiesAndConstraints(NiAVObject* root, std::vector<hkpRigidBody*>& bodies,
                                                          std::vector<hkpConstraintInstance*>& constraints,
                                                          std::vector<phxCollisionObject*>* owners) {
  UtilWalkTree(root, [&](NiAVObject* current) {
    phxCollisionObject* collision = UtilCollisionObjectOf(current);
    phxRigidBody* wrapper = collision != nullptr ? collision->GetRigidBody() : nullptr;
    if (wrapper == nullptr) return;
    hkpRigidBody* body = wrapper->GetBody();
    // A body already listed ends the visit before its owner and constraints are added. This keeps
    // owners in step with bodies, index for index, provided both lists start at equal length.
    // Bodies the caller passes in count as listed too, so their constraints are not gathered.
    if (std::find(bodies.begin(), bodies.end(), body) != bodies.end()) return;
    bodies.push_back(body);
    if (owners != nullptr) owners->push_back(collision);
    for (uint32_t i = 0; i < wrapper->GetLinkedCount(); ++i) {
      // The linked list of a body can hold other things than constraints, such as actions, so each
      // entry is tested by type and the others are skipped.
      auto* constraint = NiDynamicCast<phxConstraint>(static_cast<NiObject*>(wrapper->GetLinkedAt(i)));
      hkpConstraintInstance* instance = constraint != nullptr ? constraint->GetConstraintInstance() : nullptr;
      // A constraint between two bodies can be linked from both. It is taken at the first body,
      // and this search drops it at the second.
      if (instance != nullptr && std::find(constraints.begin(), constraints.end(), instance) == constraints.end())
        constraints.push_back(instance);
    }
  });
}

void phxUtilFunctions::SetCollisionFlag20(bool on, NiAVObject* object) {
  UtilWalkTree(object, [on](NiAVObject* current) {
    if (phxCollisionObject* collision = UtilCollisionObjectOf(current)) {
      const uint16_t flags = collision->GetFlags();
      // Only bit 0x20 changes: flags 0x31 become 0x11 when it is cleared and 0x31 again when it is
      // set. The casts bring the int result of the bit operators back to 16 bits.
      collision->SetFlags(on ? uint16_t(flags | kCollisionFlag20) : uint16_t(flags & ~kCollisionFlag20));
    }
  });
}

NiPointer<NiAVObject> phxUtilFunctions::GetSceneObjectFromCollidable(const hkpEntity* collidable) {
  if (collidable == nullptr || collidable->getWorld() == nullptr) return nullptr;
  // The kit world's user data holds the address of its phxWorld, and that is the only way back
  // from a kit body to its wrapper here. A kit world with zero there gives null.
  auto* world = reinterpret_cast<phxWorld*>(collidable->getWorld()->m_userData);
  phxCollisionObject* object = world != nullptr ? world->FindObjectFor(collidable) : nullptr;
  return object != nullptr ? object->GetSceneObject() : nullptr;
}

bool phxUtilFunctions::CastRayAgainstOverlaps(hkpCachingShapePhantom& phantom, const phxPhantomRayInput& input,
                                              phxPhantomRayOutput& output, phxWorld* world) {
  // Held until the function returns, so the overlaps cannot be changed by a writer in the middle
  // of the cast.
  phxWorldLock lock(world, phxWorldLock::kRead);
  return CastRayThroughPhantom(phantom, input, output);
}

void phxUtilFunctions::QsTransformToTransform(NiTransform& out, const hkQsTransform& transform) {
  // The quaternion is normalised first, as one that is not of unit length would put scale or skew
  // into the matrix.
  KitRotationToMatrix(out.m_Rotate, hkRotationFromQuaternion(hkQuatNormalized(transform.m_rotation)));
  ConvertPhysicsToWorldUnits(out.m_Translate, transform.m_translation);
  // The scene transform has one uniform scale, so y and z are lost: a kit scale of (2, 3, 4)
  // becomes 2 and does not survive a round trip.
  out.m_fScale = transform.m_scale.x;
}

void phxUtilFunctions::TransformToQsTransform(hkQsTransform& out, const NiTransform& transform) {
  hkRotation rotation;
  ConvertRotationToPhysics(rotation, transform.m_Rotate);
  out.m_rotation = hkQuatNormalized(hkQuaternionFromRotation(rotation));
  // Divides by the unit factor: 139.9825 world units become 2 physics units.
  out.m_translation = ConvertWorldToPhysicsUnits(transform.m_Translate);
  out.m_scale = {transform.m_fScale, transform.m_fScale, transform.m_fScale, transform.m_fScale};
}

namespace {

// One wrapper met while shrinking: the wrapper, the replacement it takes
// and the kit shape it held.
struct ShapeShrinkingHelperInfo {
  ShapeShrinkingHelperInfo(phxShape* wrapper, std::shared_ptr<hkpShape> replacement, std::shared_ptr<hkpShape> oldShape)
      : m_wrapper(wrapper), m_replacement(std::move(replacement)), m_oldShape(std::move(oldShape)) {
    // Tests the members and not the parameters, because the shared pointers passed in are empty
    // once they have been moved from.
    if (m_wrapper == nullptr || m_replacement == nullptr || m_oldShape == nullptr)
      ReportAssertionFailure(__FILE__, __LINE__, "Shape Shrinking helper info passed unexpected NULL shape!");
  }
  NiPointer<phxShape> m_wrapper;
  std::shared_ptr<hkpShape> m_replacement;
  // Keeps the old shape alive while the wrappers are switched over, until the records are
  // destroyed.
  std::shared_ptr<hkpShape> m_oldShape;
};

// Children first, in key order; trees and meshes are not entered.
void CollectShrunkWrappers(phxShape* wrapper, const std::vector<hkpShapeShrinker::ShapePair>& pairs,
                           std::vector<ShapeShrinkingHelperInfo>& records) {
  if (wrapper == nullptr) return;
  const std::shared_ptr<hkpShape> shape = wrapper->GetKitShape();
  if (shape == nullptr) return;
  const hkpShape::ShapeType type = shape->getType();
  if (type == hkpShape::kMoppBvTree || type == hkpShape::kTriangleMesh || type == hkpShape::kCompressedMesh) return;
  // Going down before the match below puts a child's record ahead of its parent's. ShrinkShape
  // relies on this order, since a parent must be given its new shape after its children have
  // theirs.
  for (uint32_t i = 0; i < wrapper->GetChildShapeWrapperCount(); ++i)
    CollectShrunkWrappers(wrapper->GetChildShapeWrapper(i), pairs, records);
  for (const hkpShapeShrinker::ShapePair& pair : pairs) {
    // Matched by identity, not by content: two wrappers that share one kit shape each get a record
    // with the same replacement, while an equal but separate shape does not match.
    if (pair.originalShape == shape) {
      records.emplace_back(wrapper, pair.newShape, shape);
      break;
    }
  }
}

}  // namespace

uint32_t phxUtilFunctions::ShrinkShape(phxShape* wrapper, bool optimise) {
  // The shrunk mark keeps the radius from being taken out twice from the same wrapper.
  if (wrapper == nullptr || wrapper->WasShrunk() || wrapper->GetKitShape() == nullptr) return 0;
  // 1. The kit shrinks the tree into new shapes.
  std::vector<hkpShapeShrinker::ShapePair> pairs;
  hkpShapeShrinker::shrinkByConvexRadius(wrapper->GetKitShape(), &pairs, optimise);
  if (pairs.empty()) return 0;
  // 2. The wrappers holding replaced shapes, children first.
  std::vector<ShapeShrinkingHelperInfo> records;
  CollectShrunkWrappers(wrapper, pairs, records);
  // 3. Each takes its replacement (the list of a wrapper holds its children's new shapes).
  uint32_t replaced = 0;
  for (ShapeShrinkingHelperInfo& record : records) {
    // Only a wrapper that accepts its replacement is marked and counted. For a list of two boxes
    // where all three shapes were replaced and accepted, the order is box, box, list and the
    // result is 3.
    if (record.m_wrapper->ReplaceKitShape(record.m_replacement)) {
      record.m_wrapper->SetShrunk();
      ++replaced;
    }
  }
  return replaced;
}

uint32_t phxUtilFunctions::GetRigidBodyFilterInfo(const phxCollisionObject* object) {
  const phxRigidBody* body = object != nullptr ? object->GetPhysicsObject() : nullptr;
  // A result of 0 can mean no body or a body whose word is 0, so it cannot serve as a test for a
  // body.
  return body != nullptr ? body->GetCollisionFilterInfo() : 0u;
}

void phxUtilFunctions::SetRigidBodyFilterInfo(phxCollisionObject* object, uint32_t info) {
  if (phxRigidBody* body = object != nullptr ? object->GetPhysicsObject() : nullptr) body->SetCollisionFilterInfo(info);
}
