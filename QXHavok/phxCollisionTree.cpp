/*
 * Runs one numbered operation over the collision objects of a scene tree; the phxWorld methods
 * here are mostly front ends that fill in the parameters and start a walk. Walk tests the physics
 * flag on the starting node and stores the operation number, then ApplyToCollisionTree looks the
 * function up in g_operations and calls it for each phxCollisionObject it meets. One
 * phxCollisionTreeParams is shared by reference through the whole walk, so an operation can leave
 * values for later objects or end the walk by clearing m_recurse. What m_first and m_second mean
 * depends on the operation.
 */
#include "QXHavok/phxCollisionTree.h"

#include <array>
#include <bit>

#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxRigidBodyT.h"
#include "QXHavok/phxWorldObject.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/QXXFlags.h"

namespace {

void Add(phxCollisionObject* object, phxCollisionTreeParams& params) {
  phxRigidBody* body = object->GetRigidBody();
  if (body != nullptr) {
    // Only the walk's first object is marked keyframed.
    uint16_t flags = object->GetFlags();
    // Later objects lose kNotifyFlag, but their kSetLocalFlag stays as it was.
    flags = (params.m_first & 1) != 0 ? uint16_t(flags | phxCollisionObject::kNotifyFlag | phxCollisionObject::kSetLocalFlag)
                                      : uint16_t(flags & ~phxCollisionObject::kNotifyFlag);
    object->SetFlags(flags);
    // One group for the walk: the first object decides, later ones join it.
    uint32_t group = uint32_t(params.m_second);
    // With m_second 0, a first body whose info is 0x00050008 has group 5, and every later body of
    // the walk is put in group 5. If its group is 0, the fixed group of its layer is used, or a
    // fresh number from NextGroup when the layer has none. Without a filter the group stays 0 and
    // the next body decides again.
    if (group == 0) {
      const uint32_t info = body->GetCollisionFilterInfo();
      group = phxCollisionFilter::GroupOf(info);
      if (group == 0) {
        phxCollisionFilter* filter = phxCollisionFilter::Get();
        if (filter != nullptr) {
          group = filter->GetFixedGroup(phxCollisionFilter::LayerOf(info));
          if (group == 0) group = filter->NextGroup();
        }
      }
      params.m_second = group;
    }
    // Also done for bodies already in the world. For new ones it comes before SetWorld, so they
    // enter with their final group.
    body->SetCollisionGroup(group);
    phxWorld* world = params.m_world;
    if (world != nullptr && !world->ContainsObject(object)) {
      // The order matters: the flag is set first so that the node update below already sees it,
      // and the body is placed at its node before it enters the world.
      object->SetUpdateFlag(params.m_flag);
      if (NiAVObject* node = object->GetSceneObject()) node->Update(0.0f);
      world->PlaceAtNode(object);
      // Out of any other world first; a keyed blended body is left to its
      // blend object. The world shows its display node when its display is on.
      body->SetWorld(world);
    }
  }
  // Outside the body check, so a first object without a kit body uses up the keyframed mark as
  // well, and m_count counts it too.
  params.m_first &= ~uintptr_t(1);
  ++params.m_count;
}

void Remove(phxCollisionObject* object, phxCollisionTreeParams& params) {
  object->SetFlags(uint16_t(object->GetFlags() | phxCollisionObject::kSyncOnUpdateFlag));
  if (params.m_world != nullptr) params.m_world->RemoveObject(object);
}

void MarkReset(phxCollisionObject* object, phxCollisionTreeParams&) { object->SetUpdateFlag(true); }

void SetActiveFlag(phxCollisionObject* object, phxCollisionTreeParams& params) {
  const uint16_t flags = object->GetFlags();
  object->SetFlags(params.m_first != 0 ? uint16_t(flags | phxCollisionObject::kActiveFlag)
                                       : uint16_t(flags & ~phxCollisionObject::kActiveFlag));
}

void Detach(phxCollisionObject* object, phxCollisionTreeParams&) {
  if (NiAVObject* node = object->GetSceneObject()) node->SetCollisionObject(nullptr);
}

void SetMotionType(phxCollisionObject* object, phxCollisionTreeParams& params) {
  if (phxRigidBody* body = object->GetRigidBody()) body->SetMotionType(hkpMotionType(params.m_first));
}

void SetGroupOperation(phxCollisionObject* object, phxCollisionTreeParams& params) {
  phxRigidBody* body = object->GetRigidBody();
  if (body == nullptr) return;
  body->SetCollisionGroup(uint32_t(params.m_first));
}

void CountActive(phxCollisionObject* object, phxCollisionTreeParams& params) {
  phxRigidBody* body = object->GetRigidBody();
  if (body == nullptr) return;
  if (body->GetBody()->isActive()) ++params.m_first;
  // Ends the walk at the first object with a kit body, so a walk adds at most one to m_first
  // however many bodies the tree has. Objects without one let the search go on.
  params.m_recurse = false;
}

void SetLayer(phxCollisionObject* object, phxCollisionTreeParams& params) {
  phxRigidBody* body = object->GetRigidBody();
  if (body == nullptr) return;
  const uint32_t info = body->GetCollisionFilterInfo();
  const uint32_t layer = phxCollisionFilter::LayerOf(info);
  // m_second is the new layer and m_first the layer a body must have now, where 0 accepts any
  // layer.
  const uint32_t wanted = uint32_t(params.m_second), onlyIf = uint32_t(params.m_first);
  if (wanted == layer || (onlyIf != 0 && onlyIf != layer)) return;
  // Only the layer bits change: info 0x00050108 with wanted 32 becomes 0x00050120, which keeps
  // part 1 and group 5.
  body->SetCollisionFilterInfo((info & ~phxCollisionFilter::kLayerMask) | (wanted & phxCollisionFilter::kLayerMask));
}

void KeyframeFixed(phxCollisionObject* object, phxCollisionTreeParams&) {
  // Takes the held body even without a kit body, since such a body is to be made keyframed too.
  // Bodies with any other motion type than fixed are left alone.
  phxRigidBody* body = object->GetPhysicsObject();
  if (body == nullptr) return;
  if (body->GetBody() == nullptr || body->GetMotionType() == hkpMotionType::MOTION_FIXED)
    body->SetMotionType(hkpMotionType::MOTION_KEYFRAMED);
}

void Move(phxCollisionObject* object, phxCollisionTreeParams& params) {
  phxRigidBody* body = object->GetRigidBody();
  // m_first carries the address of the caller's vector, which must stay valid until the walk ends.
  // Every body in the tree gets the same shift.
  const auto* shift = reinterpret_cast<const hkVector4*>(params.m_first);
  if (body == nullptr || shift == nullptr) return;
  // In the owner's frame: a body at an offset from its owner keeps the offset.
  const hkVector4 at = body->GetPosition();
  body->SetPosition({at.x + shift->x, at.y + shift->y, at.z + shift->z, 0.0f});
}

void SetBodyActive(phxCollisionObject* object, phxCollisionTreeParams& params) {
  if (phxRigidBody* body = object->GetRigidBody()) body->SetActive(params.m_first != 0);
}

void SetDebugDisplayOperation(phxCollisionObject* object, phxCollisionTreeParams& params) {
  phxWorld::SetObjectDebugDisplay(object, params.m_first != 0);
}

// Switches a blend object's blending (its always-blend flag); other objects are left alone.
void TreeSetBlending(phxCollisionObject* object, phxCollisionTreeParams& params) {
  if (!object->IsKindOf(&phxBlendCollisionObject::ms_RTTI)) return;
  const uint16_t flags = object->GetFlags();
  object->SetFlags(params.m_first != 0 ? uint16_t(flags | phxBlendCollisionObject::kAlwaysBlendFlag)
                                       : uint16_t(flags & ~phxBlendCollisionObject::kAlwaysBlendFlag));
}

// Sets or clears the no-collision bit, and has the body's world ask its filter again.
void SetCollisionEnabled(phxCollisionObject* object, phxCollisionTreeParams& params) {
  phxRigidBody* body = object->GetRigidBody();
  if (body == nullptr) return;
  body->SetCollisionEnabled(params.m_first != 0);
}

// The low 32 bits of m_first are the bit pattern of a float, not a number to convert: 0.5 is
// passed as 0x3F000000. Callers have to pack it with a bit cast; SetFriction expects the same.
void SetRestitution(phxCollisionObject* object, phxCollisionTreeParams& params) {
  if (phxRigidBody* body = object->GetRigidBody())
    body->GetBody()->setRestitution(std::bit_cast<float>(uint32_t(params.m_first)));
}

void SetFriction(phxCollisionObject* object, phxCollisionTreeParams& params) {
  if (phxRigidBody* body = object->GetRigidBody())
    body->GetBody()->setFriction(std::bit_cast<float>(uint32_t(params.m_first)));
}

void SetObjectFlag40(phxCollisionObject* object, phxCollisionTreeParams& params) {
  phxRigidBody* body = object->GetPhysicsObject();
  if (body == nullptr) return;
  const uint16_t flags = body->GetObjectFlags();
  body->SetObjectFlags(params.m_first != 0 ? uint16_t(flags | 0x40) : uint16_t(flags & ~0x40));
}

// Leaves fixed bodies fixed, where SetMotionType changes every body that has a kit body.
void SetMovingMotionType(phxCollisionObject* object, phxCollisionTreeParams& params) {
  phxRigidBody* body = object->GetRigidBody();
  if (body != nullptr && body->GetMotionType() != hkpMotionType::MOTION_FIXED)
    body->SetMotionType(hkpMotionType(params.m_first));
}

// An entry's position is its operation number, so the order must match the constants in
// phxCollisionTree. A new operation needs its entry at the same index; a missing one at the end
// would be null and do nothing.
constexpr std::array<phxCollisionTreeOperation, phxCollisionTree::kOperationCount> kBuiltOperations = {
    &Add,        &Remove,        &MarkReset,   &SetActiveFlag,  &Detach,         &SetMotionType, &SetDebugDisplayOperation,
    &SetGroupOperation, &CountActive, &SetLayer, &KeyframeFixed, &Move,        &SetBodyActive,  &TreeSetBlending,
    &SetCollisionEnabled, &SetRestitution, &SetFriction, &SetObjectFlag40, &SetMovingMotionType};

std::array<phxCollisionTreeOperation, phxCollisionTree::kOperationCount> g_operations = kBuiltOperations;

// Runs operation over the tree under node with the parameters (recursing while they say so).
bool Walk(NiAVObject* node, phxCollisionTreeParams& params, uint32_t operation, bool force) {
  if (node == nullptr || (!force && !phxCollisionTree::HasPhysicsFlag(node))) return false;
  params.m_operation = operation;
  phxCollisionTree::ApplyToCollisionTree(node, params);
  return true;
}

}  // namespace

phxCollisionTreeOperation phxCollisionTree::GetOperation(uint32_t operation) {
  return operation < kOperationCount ? g_operations[operation] : nullptr;
}

// A null function switches the operation off: the walk still visits the nodes but calls nothing.
// The change lasts until ResetOperations copies the built table back.
void phxCollisionTree::SetOperation(uint32_t operation, phxCollisionTreeOperation function) {
  if (operation < kOperationCount) g_operations[operation] = function;
}

void phxCollisionTree::ResetOperations() { g_operations = kBuiltOperations; }

bool phxCollisionTree::HasPhysicsFlag(const NiAVObject* node) {
  const QXXFlags* flags = node != nullptr ? QXXFlags::FindIn(node) : nullptr;
  return flags != nullptr && flags->HasFlags(QXXFlags::HAVOK);
}

void phxCollisionTree::ApplyToCollisionTree(NiAVObject* node, phxCollisionTreeParams& params) {
  if (node == nullptr) return;
  // Looked up again at every node, so a change of m_operation during the walk applies from the
  // next node on.
  const phxCollisionTreeOperation operation = GetOperation(params.m_operation);
  // Keeps the node while an operation (detaching) lets go of its collision.
  NiPointer<NiAVObject> hold(node);
  if (NiCollisionObject* collision = node->GetCollisionObject();
      operation != nullptr && collision != nullptr && collision->IsKindOf(&phxCollisionObject::ms_RTTI)) {
    // Holds the object during the call, because Detach makes the node let go of it while the
    // operation is still running.
    NiPointer<phxCollisionObject> object = static_cast<phxCollisionObject*>(collision);
    operation(object, params);
  }
  // Tested after the operation, so that the operation itself can stop the descent. The loop tests
  // it again, which also skips the remaining siblings at every level above.
  if (!params.m_recurse) return;
  if (NiNode* parent = node->IsNode()) {
    for (uint32_t i = 0; i < parent->GetArrayCount() && params.m_recurse; ++i) ApplyToCollisionTree(parent->GetAt(i), params);
  }
}

bool phxWorld::AddCollisionTree(NiAVObject* node, bool recurse, bool keyframed, uint32_t group, bool force) {
  if (node == nullptr || (!force && !phxCollisionTree::HasPhysicsFlag(node))) return false;
  m_collisionAdded = true;
  // Runs before the add walk, so that fixed bodies are already keyframed when they enter the
  // world.
  if (phxCollisionTree::KeyframesNewTrees()) {
    phxCollisionTreeParams keyframe;
    Walk(node, keyframe, phxCollisionTree::kKeyframeFixed, true);
  }
  phxCollisionTreeParams params;
  params.m_world = this;
  params.m_recurse = recurse;
  // Without a collision object on the starting node nothing is marked, so the mark cannot slip to
  // an object further down.
  params.m_first = keyframed && node->GetCollisionObject() != nullptr ? 1 : 0;
  // A group other than 0 is given to every body of the tree in place of its own; 0 lets the first
  // body decide.
  params.m_second = group;
  params.m_flag = true;
  return Walk(node, params, phxCollisionTree::kAdd, true);
}

// Changes kActiveFlag on the collision objects, while SetCollisionTreeBodiesActive calls SetActive
// on the bodies themselves.
bool phxWorld::SetCollisionTreeActive(NiAVObject* node, bool active, bool recurse, bool force) {
  phxCollisionTreeParams params;
  params.m_recurse = recurse;
  params.m_first = active ? 1 : 0;
  return Walk(node, params, phxCollisionTree::kSetActiveFlag, force);
}

bool phxWorld::SetCollisionTreeBodiesActive(NiAVObject* node, bool active, bool recurse, bool force) {
  phxCollisionTreeParams params;
  params.m_recurse = recurse;
  params.m_first = active ? 1 : 0;
  return Walk(node, params, phxCollisionTree::kSetBodyActive, force);
}

bool phxWorld::DetachCollisionTree(NiAVObject* node, bool recurse, bool force) {
  phxCollisionTreeParams params;
  params.m_recurse = recurse;
  return Walk(node, params, phxCollisionTree::kDetach, force);
}

bool phxWorld::SetCollisionTreeMotionType(NiAVObject* node, hkpMotionType motion, bool recurse, bool force,
                                          bool second) {
  phxCollisionTreeParams params;
  params.m_recurse = recurse;
  // The enum value travels as an integer and is cast back to hkpMotionType by the operation.
  params.m_first = uintptr_t(motion);
  params.m_second = second ? 1 : 0;
  return Walk(node, params, phxCollisionTree::kSetMotionType, force);
}

// The caller sets m_operation itself, and no physics flag is asked for, unlike in Walk. An
// operation number without a function skips the walk altogether.
void phxWorld::ApplyCollisionOperation(NiAVObject* node, phxCollisionTreeParams& params) {
  if (phxCollisionTree::GetOperation(params.m_operation) != nullptr) phxCollisionTree::ApplyToCollisionTree(node, params);
}

// Returns true only when a moving body was accepted for the target, which includes source and
// target being the same node. The target's tree is added to this world in either case, once it has
// passed the checks at the top.
bool phxWorld::MoveCollisionToTarget(NiAVObject* source, NiAVObject* target) {
  if (source == nullptr || target == nullptr || !phxCollisionTree::HasPhysicsFlag(target)) return false;
  NiCollisionObject* collision = source->GetCollisionObject();
  // Keeps the collision object alive between the moment source lets go of it and the moment target
  // takes it.
  NiPointer<phxCollisionObject> object = collision != nullptr && collision->IsKindOf(&phxCollisionObject::ms_RTTI)
                                             ? static_cast<phxCollisionObject*>(collision)
                                             : nullptr;
  // Only a moving body is carried over; fixed and keyframed ones stay with their node.
  phxRigidBody* body = object != nullptr ? object->GetRigidBody() : nullptr;
  const bool dynamic = body != nullptr && body->GetMotionType() != hkpMotionType::MOTION_KEYFRAMED &&
                       body->GetMotionType() != hkpMotionType::MOTION_FIXED;
  bool moved = false;
  // The target keeps a collision object of its own: nothing is moved onto it.
  const bool targetFree = target->GetCollisionObject() == nullptr || target->GetCollisionObject() == collision;
  if (dynamic && targetFree) {
    m_collisionAdded = true;
    moved = true;
    if (source != target) {
      LockForWrite();
      // The body sits at an offset from its new node, so it stays where it is.
      NiPointer<phxRigidBodyT> offsetBody = NiDynamicCast<phxRigidBodyT>(body);
      if (offsetBody == nullptr) {
        offsetBody = phxRigidBodyT::ConvertFrom(*body);
        // Clears the old body's owner link and drops this object's hold on it, so from here on
        // offsetBody is used and body is not.
        object->SetPhysicsObject(offsetBody);
      }
      // Brings the target's world transform up to date first, since the owner frame is computed
      // from it on the next line.
      target->Update(0.0f);
      offsetBody->SetOwnerFrame(ToPhysicsTransform(target->GetWorldTransform()));
      // Records the body's present place as the last one seen, so that the change of node does not
      // look like movement made by a step.
      object->SetLastTransform(offsetBody->GetTransform());
      source->SetCollisionObject(nullptr);
      target->SetCollisionObject(object);
      UnlockWrite();
    }
  }
  if (phxCollisionTree::KeyframesNewTrees()) {
    phxCollisionTreeParams keyframe;
    Walk(target, keyframe, phxCollisionTree::kKeyframeFixed, true);
  }
  phxCollisionTreeParams params;
  params.m_world = this;
  params.m_first = dynamic ? 1 : 0;
  params.m_flag = true;
  Walk(target, params, phxCollisionTree::kAdd, true);
  return moved;
}
