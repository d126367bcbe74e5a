#pragma once
// phxDefaultCharacterControllerHandler: the default character controller
// handler, a singleton made at physics start-up and deleted at shutdown: a
// height clamp, a step vector for climbs too high to walk, and a pitch and
// roll filter that eases the tilt towards the ground's slope.

#include "QXHavok/phxCharacterControllerHandler.h"

class phxDefaultCharacterControllerHandler : public phxCharacterControllerHandler {
 public:
  // Registers the singleton (a second one is reported and not registered).
  phxDefaultCharacterControllerHandler();
  ~phxDefaultCharacterControllerHandler() override;
  phxDefaultCharacterControllerHandler(const phxDefaultCharacterControllerHandler&) = delete;
  phxDefaultCharacterControllerHandler& operator=(const phxDefaultCharacterControllerHandler&) = delete;
  static phxDefaultCharacterControllerHandler* GetSingletonOrNull();

  // At most half the full height; a non-positive height is the default
  // height; the same height again does nothing. A change saves the current
  // shape (when none is saved yet), switches to shape 0, and marks the
  // height changed (state 2).
  void SetHeight(phxCharacterController& controller, float height) override;
  void Slot2(phxCharacterController&) override {}
  void Slot3(phxCharacterController&) override {}
  int32_t Slot4(phxCharacterController&) override { return -1; }
  // out = normalised direction x scale when the climb to target (z) is more
  // than 0.9 of the full height; otherwise out is left.
  void GetStepVector(phxCharacterController& controller, const hkVector4& target, float scale, hkVector4& out) override;
  void Slot6(phxCharacterController&) override {}
  bool Slot7(phxCharacterController&) override { return true; }
  hkVector4 FilterTilt(phxCharacterController& controller) override;
  void Slot9(phxCharacterController&) override {}
  bool Slot10(phxCharacterController&) override { return false; }

  // The largest tilt the filter follows (radians).
  static void SetTiltLimit(float radians) { s_tiltLimit = radians; }
  static float GetTiltLimit() { return s_tiltLimit; }

 private:
  inline static float s_tiltLimit = 0.7853982f;
};
