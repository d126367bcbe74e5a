/*
 * Registers one handler in a file-level pointer and works on the controller passed to each call,
 * which is where the height, roll and pitch are stored. SetHeight records a new height and marks
 * it as changed, while FilterTilt moves the stored roll and pitch part of the way to their targets
 * on each call. The tilt limit is static, so one value serves every controller.
 */
#include "QXHavok/phxDefaultCharacterControllerHandler.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiAssert.h"
#include "QXHavok/phxCharacterController.h"

namespace {
phxDefaultCharacterControllerHandler* g_phxDefaultHandler = nullptr;
}  // namespace

phxDefaultCharacterControllerHandler::phxDefaultCharacterControllerHandler() {
  if (g_phxDefaultHandler != nullptr) {
    NiAssert::Report(__FILE__, __LINE__, "QXTSingletonSDMBase is already initialized");
    return;
  }
  g_phxDefaultHandler = this;
}

phxDefaultCharacterControllerHandler::~phxDefaultCharacterControllerHandler() {
  // A second instance never took the pointer, so its destruction must leave the registered one in
  // place.
  if (g_phxDefaultHandler == this) g_phxDefaultHandler = nullptr;
}

phxDefaultCharacterControllerHandler* phxDefaultCharacterControllerHandler::GetSingletonOrNull() {
  return g_phxDefaultHandler;
}

void phxDefaultCharacterControllerHandler::SetHeight(phxCharacterController& controller, float height) {
  float h = std::min(height, controller.m_fullHeight * 0.5f);
  // The negated test also catches NaN. The default height skips the clamp above: with a full
  // height of 2, a request of 1.5 gives 1, but a request of -1 gives the default height whatever
  // its size.
  if (!(h > 0.0f)) h = controller.m_defaultHeight;
  if (h == controller.m_height) return;
  // Index 2 stands for no saved shape. Without this test a second height change would overwrite
  // the saved index with that of the shape switched to here.
  if (controller.m_savedShapeIndex == 2) {
    controller.m_savedShapeIndex = controller.GetCurrentShapeIndex();
    controller.SwitchShape(0);
  }
  controller.m_height = h;
  controller.m_heightState = 2;
}

void phxDefaultCharacterControllerHandler::GetStepVector(phxCharacterController& controller, const hkVector4& target,
                                                         float scale, hkVector4& out) {
  hkVector4 position;
  controller.GetPosition(position, false);
  // With a full height of 2 the rise must pass 1.8. Below that out is not written, so the caller
  // needs to have given it a value.
  if (!(0.9f * controller.m_fullHeight < target.z - position.z)) return;
  const hkVector4& d = controller.m_direction;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A zero direction cannot be normalised, and dividing by its length would put NaN in out.
  if (length <= 0.0f) {
    out = {0.0f, 0.0f, 0.0f, 0.0f};
    return;
  }
  out = {d.x / length * scale, d.y / length * scale, d.z / length * scale, 0.0f};
}

hkVector4 phxDefaultCharacterControllerHandler::FilterTilt(phxCharacterController& controller) {
  // 1. The support vector in the controller's frame.
  const hkVector4 v = controller.ToControllerFrame(controller.GetSupportVector());
  // 2.
  const float limit = s_tiltLimit;
  const uint32_t flags = controller.m_flags;
  const bool keep = (flags & phxCharacterController::kKeepTiltFlag) != 0;
  // 3. Roll.
  if ((flags & phxCharacterController::kRollFilterFlag) != 0) {
    // With a limit of 0.8 and v.x at -1 the target is 0.8; from a roll of 0 and a rate of 0.25 the
    // next line gives 0.2.
    const float target = std::clamp(-v.x, -limit, limit);
    if (target != controller.m_roll) controller.m_roll += (target - controller.m_roll) * controller.m_tiltRate;
  } else if (!keep && controller.m_roll != 0.0f) {
    // With the filter off the roll decays towards zero by the same rate, unless the keep flag
    // freezes it.
    controller.m_roll -= controller.m_roll * controller.m_tiltRate;
  }
  // 4. Pitch.
  if ((flags & phxCharacterController::kPitchFilterFlag) != 0) {
    const float target = std::clamp(v.y, -limit, limit);
    controller.m_pitch += (target - controller.m_pitch) * controller.m_tiltRate;
    return {v.y, v.y, v.y, v.y};
  }
  if (!keep && controller.m_pitch != 0.0f) controller.m_pitch -= controller.m_pitch * controller.m_tiltRate;
  return v;
}
