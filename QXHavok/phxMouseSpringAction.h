#pragma once
// phxMouseSpringAction: the wrapper of the kit's mouse spring, which pulls a
// point of one rigid body towards a target point (the mouse). It keeps its
// body's wrapper-less kit body alive only through the caller: the body must
// stay while the spring is in a world. UI thread.

#include <memory>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Havok/hkpMouseSpringAction.h"
#include "QXHavok/phxSerializable.h"

class phxWorld;

class phxMouseSpringAction : public phxSerializable {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  explicit phxMouseSpringAction(const hkpMouseSpringActionCinfo& info);
  // Leaves its world first.
  ~phxMouseSpringAction() override;

  hkpMouseSpringAction* GetAction() const { return m_action.get(); }
  // Moves the spring into world (null: out of the one it is in).
  void SetWorld(phxWorld* world);
  phxWorld* GetWorld() const { return m_world; }
  bool RemoveFromWorld() override;
  // The target in world units; the body is woken when it moved by more than 0.001 on any axis.
  void SetMousePosition(const NiPoint3& worldPoint);

 private:
  std::unique_ptr<hkpMouseSpringAction> m_action;
  phxWorld* m_world = nullptr;
};
