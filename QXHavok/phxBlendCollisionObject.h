#pragma once
// phxBlendCollisionObject: the collision object of a node whose body is moved
// partly by the node's animation and partly by the simulation. Each update
// blends the body's transform towards the node's world transform by the heir
// gain, writes the blend back into the node and drives the body towards it
// with a key-frame step. Gain 1 keys the body to the node, gain 0 leaves it
// to the simulation.

#include <atomic>
#include <cstdint>

#include "QXHavok/phxCollisionObject.h"

class phxWorld;

class phxBlendCollisionObject : public phxCollisionObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  phxBlendCollisionObject();
  // Set on owner's collision slot.
  explicit phxBlendCollisionObject(NiAVObject* owner);
  ~phxBlendCollisionObject() override;
  static NiObject* CreateObject();
  // Objects alive now.
  static int32_t GetLiveCount() { return s_liveCount.load(); }

  // Write the blended position back into the node; blend always.
  static constexpr uint16_t kBlendPosFlag = 0x0100;
  static constexpr uint16_t kAlwaysBlendFlag = 0x0200;
  static constexpr uint16_t kKeyedOnceFlag = 0x0040;
  static constexpr uint16_t kSceneUpdateFlag = 0x0020;
  // Motion states: dynamic, key-framed, none forced yet.
  static constexpr int32_t kStateDynamic = 1;
  static constexpr int32_t kStateKeyframed = 4;
  static constexpr int32_t kStateNone = 8;

  float GetHeirGain() const { return m_heirGain; }
  void SetHeirGain(float gain) { m_heirGain = gain; }
  float GetVelocityGain() const { return m_velocityGain; }
  void SetVelocityGain(float gain) { m_velocityGain = gain; }
  int32_t GetMotionState() const { return m_motionState; }
  phxWorld* GetStoredWorld() const { return m_storedWorld; }
  void SetStoredWorld(phxWorld* world) { m_storedWorld = world; }
  int32_t GetUpdateDepth() const { return m_updateDepth; }
  // The gains a link gives a body with this collision filter info (bits 8-12 index the table).
  static void GainsForFilterInfo(uint32_t filterInfo, float& heirGain, float& velocityGain);

  // The block: phxCollisionObject's, then the heir and velocity gains (f32).
  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Copies the gains and stored world after the collision object's members.
  void CopyBlendMembers(phxBlendCollisionObject* clone, NiCloningProcess& process);
  // The whole clone copy into a new object of this class or a subclass: the
  // members, the flags, the body (cloned once per process) and the blend settings.
  void FillClone(phxBlendCollisionObject* clone, NiCloningProcess& process);

  // The per-frame update with the scene's update flags (bit 0x2000 marks a scene update).
  void UpdateFromSceneNode(uint32_t updateFlags);
  // The world runs the blend after each step (UpdateFromSceneNode): a scene
  // update only brings the node's world transform up to date.
  void UpdateFromScene(uint32_t updateFlags) override;
  void UpdateSceneNode();
  void Blend();
  // Sets body's (or the linked body's) motion type and the gains for it.
  void SetMotion(hkpMotionType type, NiObject* body, bool activate);
  // Moves the body into the stored world, out of any other it is in, when
  // its layer is a blended one (8, 32 or 33).
  void RefreshInWorld();
  void BeginBlendUpdate();
  void EndBlendUpdate();
  // The body follows the node: placed at its world transform.
  void UpdateKeyframed();

  // The world the node's units are converted through (null: the origin is the scene's).
  void SetConversionWorld(const phxWorld* world) { m_conversionWorld = world; }
  // The physics time step of the frame (seconds; 0.016 before the first frame).
  static void SetFrameTimeStep(float seconds) { s_timeStep = seconds; }
  static float GetFrameTimeStep() { return s_timeStep; }

 private:
  bool IsBodyMarked() const;
  // Sets the body's motion type unless it already has it (any dynamic type counts for dynamic).
  void SetBodyMotion(hkpMotionType type);
  hkTransform NodeToPhysics(const NiTransform& transform) const;
  NiTransform PhysicsToNode(const hkTransform& transform, float scale) const;
  void PlaceNode(const NiTransform& world);
  void CopyBodyToNode();

  float m_heirGain = 0.0f;
  float m_velocityGain = 1.0f;
  int32_t m_motionState = kStateNone;
  phxWorld* m_storedWorld = nullptr;
  int32_t m_updateDepth = 0;
  const phxWorld* m_conversionWorld = nullptr;
  static std::atomic<int32_t> s_liveCount;
  inline static float s_timeStep = 0.016f;
};
