#pragma once
// phxUnaryAction: the base of the one-body action wrappers (hkpUnaryAction).
// Its block: the link id of the body's wrapper (weak: the body lists its
// actions), then the record. Before the kit action joins a world its target
// body is brought in.

#include "QXHavok/phxAction.h"

class hkpUnaryAction;

class phxUnaryAction : public phxAction {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static const char* const kTargetNotInWorldWarning;
  static constexpr int32_t kTargetNotInWorldWarningId = 0x234F24FC;

  hkpUnaryAction* GetUnaryAction() const;
  // The kit action's entity (null without one).
  hkpEntity* GetEntity() const;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // The target is brought into world first (EnsureTargetInWorld).
  void PrepareToEnter(phxWorld* world) override { EnsureTargetInWorld(world); }
  // When the entity's wrapper is in no world and world is not batching
  // adds: moves it in and, unless it carries flag 0x10 or 0x20, warns
  // (kit warning kTargetNotInWorldWarningId) and adds it again.
  void EnsureTargetInWorld(phxWorld* world);

 protected:
  phxUnaryAction() = default;
  uint32_t GetHeaderWords() const override { return 2; }
  void MapEntities(phxActionCinfo& info, NiCloningProcess& process) override;
  // The base part of the fill from the kit action: user data and entity.
  void FillUnaryCinfo(phxActionCinfo& info) const;
};

// Moves a body wrapper into world: through its collision object when it has
// one, else its kit body directly. Whether the body is in the world after.
bool phxMoveBodyToWorld(phxRigidBody* body, phxWorld* world);
// Whether the body's kit body is in some world.
bool phxIsBodyInWorld(const phxRigidBody* body);
