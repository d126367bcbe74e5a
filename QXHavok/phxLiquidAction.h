#pragma once
// phxLiquidAction: a body that moves as if in a liquid (phxUnaryAction over
// the engine's hkLiquidAction). Once per world update it works out a force:
// a push along its node's -Z axis that fades by 0.9 a step, a damping of
// the body's velocity, a flock term with the other liquid actions of its
// node (apart within one radius, together out to two), and, once the body
// touched a steep static or terrain surface, a pull to that surface with
// gravity nearly cancelled. The kit action applies the force every
// simulation step.
//
// Its record (24 bytes): u32 user data and u32 entity slot (zeros), push
// (5000.0), reserved (15.0), radius (64.0, scene units), neighbour strength
// (15.0); the four floats in the stream's byte order. Clones scale nothing.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXHavok/phxUnaryAction.h"

class NiAVObject;
class hkLiquidAction;

struct phxLiquidActionCinfo : phxActionCinfo {
  float m_push = 5000.0f;
  float m_reserved = 15.0f;
  float m_radius = 64.0f;
  float m_neighbourStrength = 15.0f;
};

class phxLiquidAction : public phxUnaryAction {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static constexpr uint32_t kCinfoSize = 24;
  phxLiquidAction() = default;
  // Leaves its node's group (the group goes with its last member).
  ~phxLiquidAction() override;
  static NiObject* CreateObject() { return new phxLiquidAction(); }

  hkLiquidAction* GetLiquidAction() const;
  uint32_t GetCinfoSize() const override { return kCinfoSize; }
  void CreateHavokObject(void* cinfo) override;
  // The force of the coming steps from the body's state now (seconds: the update's physics time).
  void StepAction(float seconds) override;
  // Joins node's liquid group (null does nothing; a new node leaves the old group).
  void SetNode(NiAVObject* node);
  // The parent node of the scene object whose collision object holds the body, or null.
  NiAVObject* FindOwnerNode() const;

  NiAVObject* GetOwnerNode() const { return m_ownerNode; }
  float GetPush() const { return m_push; }
  float GetRadius() const { return m_radius; }
  float GetNeighbourStrength() const { return m_neighbourStrength; }
  // The recorded wall contact (scene units; zero while none) and its normal.
  const NiPoint3& GetWallContactPoint() const { return m_wallContactPoint; }
  const NiPoint3& GetWallNormal() const { return m_wallNormal; }

  // The step's constants.
  static constexpr float kGravity = 9.81f;
  static constexpr float kBuoyancy = 0.99f;
  static constexpr float kDampingWithWall = 1.0f;
  static constexpr float kDampingWithoutWall = 1.0f;
  static constexpr float kNeighbourFalloff = 0.15f;
  static constexpr float kLeastWeight = -0.5f;
  static constexpr float kGreatestWeight = 1.0f;
  static constexpr float kPushDecay = 0.9f;
  static constexpr float kWallNormalLimit = 0.5f;

 protected:
  phxActionCinfo* NewCinfo() const override { return MakeScrapCinfo<phxLiquidActionCinfo>(); }
  void FillCinfo(phxActionCinfo& info) const override;
  void ReadFields(NiStream& stream, phxActionCinfo& info, bool swapped) override;
  void WriteFields(NiStream& stream, const phxActionCinfo& info, bool swapped) const override;
  phxAction* NewWrapper() const override { return new phxLiquidAction(); }
  void CopyRecord(const phxActionCinfo& from, phxActionCinfo& to) const override {
    CopyRecordAs<phxLiquidActionCinfo>(from, to);
  }

 private:
  // Step 4: records the first steep static or terrain contact of the body.
  void FindWallContact(const hkpEntity* body, hkVector4& velocity);
  NiAVObject* m_ownerNode = nullptr;
  float m_radius = 0.0f;
  float m_neighbourStrength = 0.0f;
  float m_push = 0.0f;
  float m_reserved = 0.0f;
  NiPoint3 m_wallContactPoint = NiPoint3(0.0f, 0.0f, 0.0f);
  NiPoint3 m_wallNormal = NiPoint3(0.0f, 0.0f, 0.0f);
};
