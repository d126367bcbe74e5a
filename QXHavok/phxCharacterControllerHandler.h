#pragma once
// phxCharacterControllerHandler: the callback interface a character
// controller calls into (ten operations, in slot order). The default
// handler (phxDefaultCharacterControllerHandler) implements them.

#include "Platform/Havok/hkpWorld.h"

class phxCharacterController;

class phxCharacterControllerHandler {
 public:
  virtual ~phxCharacterControllerHandler() = default;
  // 1. The requested height (scene units).
  virtual void SetHeight(phxCharacterController& controller, float height) = 0;
  virtual void Slot2(phxCharacterController& controller) = 0;
  virtual void Slot3(phxCharacterController& controller) = 0;
  virtual int32_t Slot4(phxCharacterController& controller) = 0;
  // 5. The step towards target: written to out only when the climb is too high.
  virtual void GetStepVector(phxCharacterController& controller, const hkVector4& target, float scale, hkVector4& out) = 0;
  virtual void Slot6(phxCharacterController& controller) = 0;
  virtual bool Slot7(phxCharacterController& controller) = 0;
  // 8. Filters the controller's pitch and roll; the support vector in its frame.
  virtual hkVector4 FilterTilt(phxCharacterController& controller) = 0;
  virtual void Slot9(phxCharacterController& controller) = 0;
  virtual bool Slot10(phxCharacterController& controller) = 0;
};
