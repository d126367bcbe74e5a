#pragma once
// phxBinaryAction: the base of the two-body action wrappers
// (hkpBinaryAction). Its block: the link ids of body A's and body B's
// wrappers (weak: the bodies list their actions), then the record, whose
// header is the user data word, the two entity slots and a reserved word.
// Without body B the action works against the world.

#include "QXHavok/phxAction.h"

class hkpBinaryAction;

class phxBinaryAction : public phxAction {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static const char* const kNoBodyAMessage;

  hkpBinaryAction* GetBinaryAction() const;
  hkpEntity* GetEntityA() const;
  hkpEntity* GetEntityB() const;
  // The wrapper of entity A for 'A' or 'a', of entity B for any other letter, or null.
  phxRigidBody* GetBody(char side) const;
  // Kit setters (ignored while the kit action is in a world).
  virtual void SetEntityA(hkpEntity* entity);
  virtual void SetEntityB(hkpEntity* entity);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Body B's wrapper goes into world first; the action follows when body B
  // has no wrapper or its wrapper was moved in by that call. Null: out.
  bool MoveToWorld(phxWorld* world) override;

 protected:
  phxBinaryAction() = default;
  uint32_t GetHeaderWords() const override { return 4; }
  // Body A's clone (reported when the record has no body A) and body B's
  // clone, made now when it has none yet.
  void MapEntities(phxActionCinfo& info, NiCloningProcess& process) override;
  // The base part of the fill from the kit action: user data and both entities.
  void FillBinaryCinfo(phxActionCinfo& info) const;
};
