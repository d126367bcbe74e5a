#pragma once
// phxNiCollisionObject: the base of the physics collision objects. It ties a
// scene node to one physics wrapper (a rigid body or a phantom, given by the
// subclass) and carries the flag bits that steer how the two follow each
// other. Counts its live instances for the memory reports.

#include <atomic>
#include <cstdint>

#include "Platform/Gamebryo/NiCollisionObject.h"
#include "Platform/Gamebryo/NiPoint3.h"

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

  // The calling thread's sync mode: 1 the physics moves no nodes, 2 nodes
  // move no bodies, 3 neither; anything else both (a thread that never sets it).
  static void SetThreadSyncMode(int32_t mode) { t_syncMode = mode; }
  static int32_t GetThreadSyncMode() { return t_syncMode; }
  // Whether the calling thread lets the physics move nodes.
  static bool ThreadMovesNodes() { return t_syncMode != 1 && t_syncMode != 3; }

 protected:
  explicit phxNiCollisionObject(uint16_t flags) : m_flags(flags) { ++ms_liveCount; }
  uint16_t m_flags;

 private:
  inline static std::atomic<uint32_t> ms_liveCount{0};
  inline static thread_local int32_t t_syncMode = 0;
};
