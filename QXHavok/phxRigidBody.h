#pragma once
// phxRigidBody: a rigid body of the physics kit, an entity wrapper, counted.
// It is made from its construction record (loaded from a model file, built
// by cloning) or directly from the kit's construction info.
//
// The record's model-file layout (240 bytes, little-endian, studio versions
// above 76): the entity part (phxWorldObject.h, 28 bytes), 4 padding bytes,
// then the kit's part: u32 filter info, u32 shape slot, u32 local-frame slot
// (both written 0), i8 collision response, a pad byte, u16 contact-point
// callback delay, f32 x4 position, rotation quaternion (x, y, z, w), linear
// and angular velocity, f32 x12 inertia rows, f32 x4 centre of mass, f32
// mass, linear and angular damping, gravity and time factor, friction,
// rolling friction, restitution, maximum linear and angular velocity,
// allowed penetration depth, then the bytes motion type, enable
// deactivation, solver deactivation, quality type, auto-remove level,
// response modifier flags, shape keys in contact points, force collide onto
// PPU, and 12 padding bytes. Older files keep 224 bytes in other layouts
// (ConvertOldRecord). The block: the shape's link id, the record, a u32
// count of linked objects and their link ids, the flag word (u16; u32 up to
// version 75).

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/phxWorldObject.h"

class NiNode;
class phxCollisionObject;

struct phxRigidBodyCinfo : phxEntityCinfo {
  uint32_t m_kitFilterInfo = 0;
  int8_t m_kitCollisionResponse = 1;
  uint16_t m_kitContactPointCallbackDelay = 0xFFFF;
  float m_position[4] = {0, 0, 0, 0};
  float m_rotation[4] = {0, 0, 0, 1};
  float m_linearVelocity[4] = {0, 0, 0, 0};
  float m_angularVelocity[4] = {0, 0, 0, 0};
  float m_inertiaTensor[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  float m_centerOfMass[4] = {0, 0, 0, 0};
  float m_mass = 1.0f;
  float m_linearDamping = 0.0f;
  float m_angularDamping = 0.05f;
  float m_gravityFactor = 1.0f;
  float m_timeFactor = 1.0f;
  float m_friction = 0.5f;
  float m_rollingFriction = 0.0f;
  float m_restitution = 0.4f;
  float m_maxLinearVelocity = 100.0f;
  float m_maxAngularVelocity = 31.4159f;
  float m_allowedPenetrationDepth = -1.0f;
  int8_t m_motionType = 1;
  uint8_t m_enableDeactivation = 1;
  uint8_t m_solverDeactivation = 2;
  int8_t m_qualityType = -1;
  uint8_t m_autoRemoveLevel = 0;
  uint8_t m_responseModifierFlags = 0;
  uint8_t m_numShapeKeysInContactPointProperties = 0;
  uint8_t m_forceCollideOntoPpu = 0;
};

class NiAVObject;

class phxRigidBody : public phxEntity {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // Empty, for the model stream and clones: the record creates the kit body.
  phxRigidBody();
  explicit phxRigidBody(const hkpRigidBodyCinfo& info);
  ~phxRigidBody() override;
  // Rigid-body wrappers alive now.
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  static NiObject* CreateObject();

  static constexpr uint32_t kCinfoSize = 240;
  static constexpr uint32_t kOldCinfoSize = 224;
  static const char* const kInvalidMotionTypeMessage;
  static const char* const kOldRecordWarning;
  // Flag-word bits: only fixed constraints follow into worlds; kept out of
  // worlds; clones are dynamic.
  static constexpr uint16_t kOnlyFixedConstraintsFollow = 0x4;
  static constexpr uint16_t kStaysOutOfWorlds = 0x40;
  static constexpr uint16_t kClonesDynamic = 0x200;
  // The filter-info bit of bodies made at a scale.
  static constexpr uint32_t kScaledBit = 0x2000;

  // Sets the motion type through the kit, under the body's world's write
  // lock; false without a kit body or when it already has the type. Refused
  // (false): a keyframed or fixed body without mass made dynamic, and a
  // fixed body a constraint chain holds made keyframed.
  bool SetMotionType(hkpMotionType type);
  // Whether a constraint chain's kit action works on the body.
  bool IsHeldByConstraintChain() const;
  // The kit body's motion type; fixed without a kit body.
  hkpMotionType GetMotionType() const {
    return m_body != nullptr ? m_body->getMotionType() : hkpMotionType::MOTION_FIXED;
  }
  // The kit body, or null while the wrapper has none (loaded but not linked,
  // or its record named no shape).
  hkpRigidBody* GetBody() const { return m_body.get(); }

  // Motion types 1, 2, 3 and 6 move; 4, 5 and 7 do not; any other value is
  // reported ("Motion Type not in known valid set.") and does not.
  static bool IsDynamicMotionType(int32_t motionType);
  static const char* GetMotionTypeName(int32_t motionType);
  static const char* GetQualityTypeName(int32_t quality);

  // The record's layouts and fix-ups, for the stream and for clones.
  // Reads the 224-byte layout of a file of the studio version into record.
  static void ConvertOldRecord(const uint8_t* bytes, uint32_t version, phxRigidBodyCinfo& record);
  // Motion types of files up to version 58, and their enable-deactivation byte.
  static int8_t ConvertOldMotionType(int8_t old);
  // The load's fix-ups after the record is read (versions below 80, speed
  // limit, massless bodies by layer).
  static void FixLoadedRecord(phxRigidBodyCinfo& record, uint32_t version);
  // Sizes the record for a body made at scale (centre of mass, inertia, mass).
  static void ScaleRecord(phxRigidBodyCinfo& record, float scale);
  // The clamps and the quality choice made as the kit body is created.
  static void ClampRecord(phxRigidBodyCinfo& record);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  // The world object's registration, then every linked object's.
  bool RegisterStreamables(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  // Fills clone (made by CreateClone under the creation lock) from this body.
  virtual void CopyToClone(phxRigidBody* clone, NiCloningProcess& process);
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  uint32_t GetCinfoSize() const override { return kCinfoSize; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;
  // Writes the kit body's values into record.
  void FillCinfo(phxRigidBodyCinfo& record) const;
  using phxWorldObject::FillCinfo;

  // The entries attached to the body (objects that hang on it and follow it);
  // counted references, released when the list is emptied.
  void AddAttachedEntry(NiObject* entry);

  // The constraints that belong to the body and follow it into and out of
  // worlds, each held by a reference; AddLinked ignores other objects and null.
  void AddLinked(NiObject* wrapper);
  // Takes every linked object out of its world and lets go of them.
  void ClearLinked();
  // ClearLinked on the rigid body of every collision object under node.
  static void ClearLinkedInTree(NiAVObject* node);
  uint32_t GetLinkedCount() const { return uint32_t(m_linkedObjects.size()); }
  phxSerializable* GetLinkedAt(uint32_t index) const { return m_linkedObjects[index]; }
  uint32_t GetAttachedEntryCount() const { return uint32_t(m_attachedEntries.size()); }
  void ClearAttachedEntries() { m_attachedEntries.clear(); }

  // The mass (0 without a body) and the centre of mass in the world.
  float GetMass() const { return m_body != nullptr ? m_body->getMass() : 0.0f; }
  // Builds the body's collision display (its shape in the display colour)
  // under node, or under a new node when null; the node that holds it.
  virtual NiPointer<NiNode> CreateDisplayNode(NiNode* node);
  // CreateDisplayNode under node, when the body has a shape (an offset body draws at its offset).
  NiPointer<NiNode> BuildDebugDisplay(NiNode* node) override;
  // The body's place and turn in the owner's frame (physics units; zero and
  // no turn without a body).
  virtual hkVector4 GetPosition() const;
  virtual hkQuaternion GetRotation() const;
  // Puts the body's owner's frame at position, rotation or both (physics
  // units), under the world's write lock; nothing without a body.
  virtual void SetPosition(const hkVector4& position);
  virtual void SetRotation(const hkQuaternion& rotation);
  virtual void SetPositionAndRotation(const hkVector4& position, const hkQuaternion& rotation);
  // The centre of mass in the owner's frame (zero without a body).
  virtual hkVector4 GetCenterOfMassLocal() const;
  // Switches the kit's warnings about bodies placed or made at odd
  // transforms on or off (clones are made with them off).
  virtual void SetKitWarningsEnabled(bool enabled);
  static constexpr int32_t kKitWarningIds[4] = {int32_t(0xF043D534), int32_t(0xF02E32E1), int32_t(0xF02E32E2),
                                                int32_t(0xF02132DF)};

  // ---- worlds ----
  // Moves the body into world through the collision object that holds it.
  // A fully keyed blended body (both gains 1, not on layer 33, unless
  // keyframed bipeds are added) and a body that stays out of worlds only
  // leave the world they are in; either way the blend object keeps world as
  // the one its body belongs to, and moves a keyed body of a biped layer
  // (8, 32) into it. Bodies that went in, or dynamic ones
  // already in, bring their linked objects along. True when the body went in
  // (or was kept out on purpose).
  bool SetWorld(phxWorld* world) override;
  // The world object's move in, the linked objects following; the blend
  // object keeps world.
  bool AddToWorld(phxWorld* world) override;
  // The box of the body's shape where it stands, grown by 0.001.
  hkAabb GetWorldAabb() const;

  void SetKitName(const char* name) override {
    if (m_body != nullptr) m_body->setName(name);
  }
  // Activates the kit body (true) or lets the kit deactivate it (false); nothing without one.
  void SetActive(bool active);
  // Sets the velocities that carry the body to position (world units) and
  // rotation within the frame's physics step; at the target it only stops
  // velocities above 0.001; with no step (or outside any world) it is placed.
  void MoveToTransform(const NiPoint3& position, const hkQuaternion& rotation);
  // The kit body's place and turn for an owner's frame at position and
  // rotation (physics units); the same for a plain body.
  virtual void OwnerToBodyFrame(hkVector4& position, hkQuaternion& rotation) const;
  // Blends the velocities by blend (0 keeps them, 1 takes the new ones)
  // towards those reaching target (physics units) and rotation in
  // 1 / inverseStep seconds, clamped to the speed limits, gravity offset.
  void BlendTowardsTransform(const hkVector4& target, const hkQuaternion& rotation, float inverseStep, float blend);

 private:
  friend class phxRigidBodyT;
  std::unique_ptr<hkpRigidBody> m_body;
  // Link ids read with the block, resolved by the link.
  uint32_t m_linkedCount = 0;
  std::vector<NiPointer<NiObject>> m_attachedEntries;
  std::vector<NiPointer<phxSerializable>> m_linkedObjects;

 public:
  // The wrapper's flag bits; kActive (set at creation) lets the simulation move the body.
  static constexpr uint8_t kActive = 0x4;
  uint8_t GetFlags() const { return m_flags; }
  // Clearing kActive freezes the body; setting it wakes it.
  void SetActiveFlag(bool active);
  // The kit body's velocity (physics units per second).
  hkVector4 GetVelocity() const { return m_body->getLinearVelocity(); }
  void SetVelocity(const hkVector4& velocity) { m_body->setLinearVelocity(velocity); }
  // The speed limit (physics units per second).
  float GetSpeedLimit() const { return m_body->getMaxLinearVelocity(); }
  void SetSpeedLimit(float limit) { m_body->setMaxLinearVelocity(limit); }
  // Whether the kit moves the body now (awake and not frozen).
  bool IsActive() const { return m_body->isActive(); }
  // The motion-state transform (physics units, from the world's origin).
  hkTransform GetMotionStateTransform() const { return m_body->getMotionStateTransform(); }
  // The body's transform in its owner's frame (physics units); the kit
  // body's own for a plain body. SetTransform puts the owner's frame there.
  virtual hkTransform GetTransform() const { return m_body->getMotionStateTransform(); }
  virtual void SetTransform(const hkTransform& transform) { m_body->setTransform(transform); }
  virtual hkVector4 GetCenterOfMass() const { return m_body->getCenterOfMassInWorld(); }

  // The collision object that holds the body (set by it; null while none does).
  phxCollisionObject* GetCollisionOwner() const { return m_collisionOwner; }
  void SetCollisionOwner(phxCollisionObject* owner) { m_collisionOwner = owner; }

 protected:
  hkpPropertyList* GetKitProperties() const override { return m_body != nullptr ? &m_body->getProperties() : nullptr; }
  hkpWorld* GetKitWorld() const override { return m_body != nullptr ? m_body->getWorld() : nullptr; }
  const btCollisionObject* GetKitCollidable() const override {
    return m_body != nullptr ? m_body->getCollidable() : nullptr;
  }
  uint32_t GetKitFilterInfo() const override { return m_body != nullptr ? m_body->getCollisionFilterInfo() : 0; }
  void SetKitFilterInfo(uint32_t info) override;
  bool HasKitObject() const override { return m_body != nullptr; }
  // A body goes into a world through the collision object that holds it.
  bool IsInWorld(const phxWorld& world) const override;
  bool EnterWorld(phxWorld& world) override;
  void RefilterIn(phxWorld& world) override;

 public:
  // Out of the world it is in or waits to enter; whether there was one.
  bool RemoveFromWorld() override;

 private:
  uint8_t m_flags = kActive;
  inline static std::atomic<uint32_t> ms_liveCount{0};
  phxCollisionObject* m_collisionOwner = nullptr;
};

using phxRigidBodyPtr = NiPointer<phxRigidBody>;
