#pragma once
// QXIRagdollDriver: what an animated character offers for its ragdoll: put
// it into and take it out of the physics world, place it at the animation's
// pose, switch its joints between locked and unlocked bones, ease it out of
// what it overlaps and set how the model's other bodies move. Implemented by
// QXhkbAnimationGraph; called on the thread of the graph's owner.

#include <cstdint>

class phxWorld;

class QXIRagdollDriver {
 public:
  virtual ~QXIRagdollDriver() = default;
  // The character has a ragdoll driver and the driver a ragdoll.
  virtual bool HasRagdoll() const = 0;
  // Whether the ragdoll is in a world afterwards.
  virtual bool AddRagdollToWorld() = 0;
  // Whether the ragdoll is in no world afterwards.
  virtual bool RemoveRagdollFromWorld() = 0;
  // The physics world the ragdoll lives in (not counted), or null.
  virtual void SetWorld(phxWorld* world) = 0;
  // The ragdoll driver's own state back to its start.
  virtual void ResetRagdoll() = 0;
  // Places the ragdoll's bodies at the character's current pose.
  virtual void SnapRagdollToPose() = 0;
  // Takes up the joints the model's bodies hold now where they differ from the ragdoll's.
  virtual void RefreshRagdollConstraints() = 0;
  // The motion type (the kit's numbers) of the model's bodies that are not the ragdoll's.
  virtual void SetOtherBodiesMotionType(int32_t motionType) = 0;
  virtual void RemoveOtherBodiesFromWorld() = 0;
  // Marks the ragdoll's collision objects as driven by the ragdoll in a world (or not).
  virtual void UpdateRagdollCollisionObjects(bool inWorld) = 0;
  // Lets the ragdoll push out of what it overlaps over duration seconds.
  virtual void EaseRagdollPenetration(float duration) = 0;
  // Switches to the project's locked (true) or unlocked ragdoll setup.
  virtual void SetLockedBones(bool locked) = 0;
  // Joints in the world and enabled as their bodies' motion types ask.
  virtual void UpdateRagdollConstraintStates() = 0;
};
