#pragma once
// phxUtilFunctions: the physics wrappers' toolbox: the stairs-material
// query, colouring and attaching debug geometry, searches for collision
// objects and bodies in scene graphs, the scene object behind a kit body, a
// ray cast against the bodies a phantom overlaps, and conversions between
// the scene transform and the kit's position-rotation-scale transform,
// and the shrinking of a shape tree by its convex radius.
// Stateless (the callbacks are process-wide, set at start-up); the thread
// that owns the physics world of the call.

#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Havok/hkQsTransform.h"
#include "QXHavok/phxCollisionDisplay.h"

class NiAVObject;
class NiNode;
class hkpEntity;
class hkpConstraintInstance;
class hkpRigidBody;
class hkpCachingShapePhantom;
class phxCollisionObject;
class phxShape;
struct phxPhantomRayInput;
struct phxPhantomRayOutput;

class phxUtilFunctions {
 public:
  // The stairs callback's answer; without one the HAVOK warning
  // "phxUtilFunctions::GetMaterialIsStairs() callback function is NULL! " and false.
  static bool GetMaterialIsStairs(uint32_t material);
  static void SetMaterialIsStairsCallback(phxMaterialStairsCallback callback);
  // Colours the geometry (by material unless the display mode is 1), hands
  // it to the display callback and attaches it to parent when given.
  static void ColourAndAttachDebugGeometry(NiAVObject* geometry, NiNode* parent, uint32_t material, const NiColorA& colour);

  // The object's own collision object, else (for a node) the first of its
  // children's, depth first in child order; null for none.
  static NiCollisionObject* FindCollisionObject(NiAVObject* object);
  // The first phxCollisionObject met at most maxDepth levels below object
  // (0: the object only), children pushed so the last is looked at first.
  static phxCollisionObject* FindCollisionObjectWithin(NiAVObject* object, uint32_t maxDepth);
  // Appends the kit body of every collision object with a body in the tree.
  static void CollectRigidBodies(NiAVObject* object, std::vector<hkpEntity*>& out);
  // The kit rigid bodies of the collision objects in the tree and the kit
  // constraints of those bodies' constraint wrappers, each once, in scene
  // order (the node, then its children in order; a body's constraints after
  // it). owners (or null) receives the collision object of each body.
  static void CollectRagdollBodiesAndConstraints(NiAVObject* root, std::vector<hkpRigidBody*>& bodies,
                                                 std::vector<hkpConstraintInstance*>& constraints,
                                                 std::vector<phxCollisionObject*>* owners = nullptr);
  // The collision filter word of the collision object's body (0 without one).
  static uint32_t GetRigidBodyFilterInfo(const phxCollisionObject* object);
  // Stores the word on the body and has its world filter it again.
  static void SetRigidBodyFilterInfo(phxCollisionObject* object, uint32_t info);
  // Sets or clears collision-object flag 0x20 over the tree.
  static void SetCollisionFlag20(bool on, NiAVObject* object);
  static constexpr uint16_t kCollisionFlag20 = 0x20;
  // The scene object of the collision object holding the kit body (found
  // through the phxWorld the body is in), or null.
  static NiPointer<NiAVObject> GetSceneObjectFromCollidable(const hkpEntity* collidable);
  // A ray against the bodies the phantom overlaps, honouring the collision
  // filter: true with the nearest hit in output; output untouched without one.
  // Takes the read lock of world when given.
  static bool CastRayAgainstOverlaps(hkpCachingShapePhantom& phantom, const phxPhantomRayInput& input,
                                     phxPhantomRayOutput& output, class phxWorld* world);

  // Takes the convex radius out of the wrapper's kit shape tree (the kit's
  // shape shrinker; optimise drops hull points made to coincide) and gives
  // every wrapper in the tree whose kit shape was replaced its replacement:
  // children first, in key order; MOPP and mesh trees are left whole. A
  // wrapper shrunk before is not shrunk again. The number of wrappers that
  // took a replacement. Runs while a model links, before its bodies exist.
  static uint32_t ShrinkShape(phxShape* wrapper, bool optimise);

  // Scene transform (rotation, world units, uniform scale) from the kit's
  // position-rotation-scale transform (physics units; the first scale component).
  static void QsTransformToTransform(NiTransform& out, const hkQsTransform& transform);
  // The other way: normalised quaternion, translation / 69.99125 (w 0), the
  // scale in all four components.
  static void TransformToQsTransform(hkQsTransform& out, const NiTransform& transform);
};
