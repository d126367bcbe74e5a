#pragma once
// phxNiCollisionObject: the base of the physics collision objects. It ties a
// scene node to one physics wrapper (a rigid body or a phantom, given by the
// subclass) and carries the flag bits that steer how the two follow each
// other. Counts its live instances for the memory reports.

#include <atomic>
#include <cstdint>

#include "Platform/Gamebryo/NiCollisionObject.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Havok/hkTransform.h"
#include "Platform/Havok/hkpRigidBody.h"

class NiAVObject;
class NiNode;
class phxWorld;
class phxWorldObject;

class phxNiCollisionObject : public NiCollisionObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  ~phxNiCollisionObject() override { --ms_liveCount; }
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  // Flag bits: synchronise on updates (bActive), notify, set the local
  // transform (bSetLocal), the debug display exists, the body reaches its
  // node through velocities (bUseVel, while bReset is clear), teleport the
  // body to the node next (bReset), sync on scene updates at all
  // (bSyncOnUpdate, set on every object read from a file), targeted by the
  // animation (bAnimTargeted).
  static constexpr uint16_t kActiveFlag = 0x1;
  static constexpr uint16_t kNotifyFlag = 0x4;
  static constexpr uint16_t kSetLocalFlag = 0x8;
  static constexpr uint16_t kDebugDisplayFlag = 0x10;
  static constexpr uint16_t kUseVelocityFlag = 0x20;
  static constexpr uint16_t kResetFlag = 0x40;
  static constexpr uint16_t kSyncOnUpdateFlag = 0x80;
  static constexpr uint16_t kAnimTargetedFlag = 0x400;
  // A new object's flags: bActive, bReset and bSyncOnUpdate.
  static constexpr uint16_t kNewObjectFlags = kActiveFlag | kResetFlag | kSyncOnUpdateFlag;
  uint16_t GetFlags() const { return m_flags; }
  void SetFlags(uint16_t flags) { m_flags = flags; }

  // The physics wrapper held, or null.
  virtual phxWorldObject* GetWorldObject() const = 0;
  // The body's velocity in world units per second (zero without a moving body).
  virtual NiPoint3 GetVelocity() const { return NiPoint3(0.0f, 0.0f, 0.0f); }
  // Whether the physics follows the node rather than the node the physics:
  // true without a wrapper or kit object, for a kit object that is no
  // entity, and for keyframed and fixed bodies.
  virtual bool IsFixedOrKeyframed() const;

  // The block: the kit's scene-object link, the u16 flags, the wrapper's
  // link (the subclass resolves it). Loading sets bSyncOnUpdate. Equal
  // objects have equal flags and equal wrappers, or none.
  void LoadBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  // The debug text: "phxNiCollisionObject", the wrapper's address, the flag
  // bits, "bKeyframe" and "bFaceDown" (the node's world rotation turns its
  // up axis below the horizon; false without a node).
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // ---- scene updates ----
  // The scene update of the node: the flag 0x20 takes the update's 0x2000;
  // with bSyncOnUpdate (and a thread that syncs at all) bReset pushes the
  // node into the physics once (velocities cleared first), else with
  // bActive the physics follows a fixed or keyframed node and the node a
  // moving body. Otherwise the node's world transform is recomputed.
  void UpdateFromScene(uint32_t updateFlags) override;
  // The node takes the physics object's place; the physics object the node's.
  virtual void UpdateNodeFromPhysics() = 0;
  virtual void UpdatePhysicsFromNode() = 0;
  // Zeroes the body's velocities that exceed 0.001 on any axis.
  virtual void ClearVelocities() = 0;
  // Gives body (this object's own body when it is no rigid body) the motion
  // type and sets bSetLocal exactly when it becomes dynamic; activate wakes
  // a body made dynamic.
  virtual void SetMotionType(hkpMotionType motion, NiObject* body, bool activate) = 0;
  // Whether the notify callback is told of this object's moves.
  virtual bool ShouldNotifyOwner() const { return true; }
  // Puts the node at transform (world units; its scale kept): its local
  // transform too when bSetLocal is set. Unless comparing is off, a node
  // within 0.01 in translation and 0.001 in rotation is left alone; else
  // with bNotify the notify callback hears the mask (kChangedPosition,
  // kChangedRotation).
  void SetNodeWorldTransform(const NiTransform& transform);
  static constexpr uint32_t kChangedPosition = 0x1;
  static constexpr uint32_t kChangedRotation = 0x2;
  // The changed bits from one world transform to another: the translation
  // beyond 0.01 units on an axis, a rotation entry beyond 0.001.
  static uint32_t TransformChange(const NiTransform& from, const NiTransform& to);
  // The local transform that puts node at world under its parent (its own
  // local scale kept).
  static NiTransform LocalForWorld(const NiAVObject& node, const NiTransform& world);
  using NotifyCallback = void (*)(phxNiCollisionObject* object, uint32_t changed);
  static void SetNotifyCallback(NotifyCallback callback) { s_notify = callback; }
  static NotifyCallback GetNotifyCallback() { return s_notify; }
  // Comparing off: every move counts as both kinds of change.
  static void SetCompareOff(bool off) { s_compareOff = off; }
  static bool IsCompareOff() { return s_compareOff; }

  // Shows the physics object's collision as a "phxColDisp" node under the
  // node (under its parent for a leaf), built once; hiding takes it away.
  // A physics object on the GROUND layer (17) shows none.
  virtual void SetDebugDisplay(bool show);
  static constexpr const char* kDebugDisplayNodeName = "phxColDisp";
  static constexpr uint32_t kGroundLayer = 17;
  // A new "phxColDisp" node with object's collision (BuildDebugDisplay),
  // sized against parent's world scale and drawn as editor geometry; null
  // when the object builds nothing.
  static NiPointer<NiNode> MakeDebugDisplayNode(phxWorldObject* object, NiNode* parent);

  // The kit's link to the node, then, with "bWONameSync:Havok" on, the
  // physics object takes the node's name.
  void SetSceneObject(NiAVObject* node) override;
  // The physics object takes the node's name when "bWONameSync:Havok" is on.
  void SyncName();

  // SetMotionType (motion, null, activate) on the collision objects of node
  // and every node below it.
  static void SetMotionTypeInTree(hkpMotionType motion, NiAVObject* node, bool activate);
  // Takes the collision object off node and every node below it.
  static void RemoveCollisionInTree(NiAVObject* node);
  // The node's physics object lets collisions through (true) or none.
  static void SetNodeCollisionEnabled(NiAVObject* node, bool enabled);

  // The calling thread's sync mode: 1 the physics moves no nodes, 2 nodes
  // move no bodies, 3 neither; anything else both (a thread that never sets it).
  static void SetThreadSyncMode(int32_t mode) { t_syncMode = mode; }
  static int32_t GetThreadSyncMode() { return t_syncMode; }
  // Whether the calling thread lets the physics move nodes.
  static bool ThreadMovesNodes() { return t_syncMode != 1 && t_syncMode != 3; }

 protected:
  explicit phxNiCollisionObject(uint16_t flags) : m_flags(flags) { ++ms_liveCount; }
  // The node's transform in the physics' units and back, through the world
  // the physics object is in (its origin may be shifted), plainly outside one.
  hkTransform NodeToPhysics(const NiTransform& transform) const;
  // The world whose origin the conversions use, or null.
  phxWorld* GetConversionWorld() const;
  NiTransform PhysicsToNode(const hkTransform& transform, float scale) const;
  uint16_t m_flags;

 private:
  inline static NotifyCallback s_notify = nullptr;
  inline static bool s_compareOff = false;
  inline static std::atomic<uint32_t> ms_liveCount{0};
  inline static thread_local int32_t t_syncMode = 0;
};
