/*
 * Plays a modifier form against the modifier clock. Apply stamps the start time when none is set
 * yet, and later Apply calls and IsFinished work from that same stamp. Until the start time is
 * above kNotStarted, IsFinished stays false.
 */
#include "QRNShared/QRNForms/World/ImageSpaceModifierInstanceForm.h"

#include <cstdio>

#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"
#include "QXShader/ImageSpaceManager.h"

const NiRTTI ImageSpaceModifierInstanceForm::ms_RTTI("ImageSpaceModifierInstanceForm",
                                                     &ImageSpaceModifierInstance::ms_RTTI);

ImageSpaceModifierInstanceForm::~ImageSpaceModifierInstanceForm() {
  m_spExtra = nullptr;
  // Without this step the manager's pointers to this instance would outlive it.
  ImageSpaceManager::ForgetInstance(this);
  ReleaseTarget();
}

bool ImageSpaceModifierInstanceForm::IsFinished() const {
  // The comparison is strict: started at 10 with a duration of 2, the effect still counts as
  // playing at 12 and is finished just after.
  return m_modifier != nullptr && m_modifier->IsAnimatable() && m_startTime > QRNImageSpaceModifier::kNotStarted &&
         m_modifier->GetDuration() < QRNImageSpaceModifier::GetCurrentTime() - m_startTime;
}

void ImageSpaceModifierInstanceForm::Apply() {
  if ((GetStrength() <= 0.0f && m_secondStrength <= 0.0f) || m_modifier == nullptr) return;
  if (m_startTime <= QRNImageSpaceModifier::kNotStarted) m_startTime = QRNImageSpaceModifier::GetCurrentTime();
  m_modifier->Apply(m_startTime, GetStrength(), GetTarget());
}

void ImageSpaceModifierInstanceForm::GetDebugText(char* buffer, uint32_t size) const {
  // With a size of 0 there is no room even for the terminator; longer texts are cut to fit by
  // snprintf.
  if (buffer == nullptr || size == 0) return;
  const char* modifier = m_modifier != nullptr ? m_modifier->GetFormEditorID() : "(NULL)";
  if (m_secondForm != nullptr) {
    std::snprintf(buffer, size, "B %s %s", modifier, m_secondForm->GetFormEditorID());
  } else {
    std::snprintf(buffer, size, "%s %s Str: %1.3f ", GetMarkerFlag() ? "W" : " ", modifier, double(GetStrength()));
  }
}
