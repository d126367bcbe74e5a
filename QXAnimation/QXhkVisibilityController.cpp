/*
 * Turns one float of a generator output into the target's culled flag, doing nothing while no
 * target is held.
 */
#include "QXAnimation/QXhkVisibilityController.h"

#include "Platform/Havok/hkbGeneratorOutput.h"
#include "QXMain/MessageHandler.h"

void QXhkVisibilityController::Update(const hkbGeneratorOutput& output) {
  if (m_target == nullptr) return;
  float value = 0.0f;
  if (m_floatTrackIndex < output.m_floatSlots.size()) {
    value = output.m_floatSlots[m_floatTrackIndex];
  } else {
    ReportWarning(WarningCategory::Animation, "FloatTrack source index out of range.");
  }
  // The test is exact: 0.01 already shows the target.
  const bool hidden = value == 0.0f;
  if (m_target->GetAppCulled() != hidden) m_target->SetAppCulled(hidden);
}
