#pragma once
// VLTVoiceType: a voice type. This is the part the built-in forms and the
// dialogue tools need; the record is kept as read until the class reads its
// own sub-records, so the flag word is set only by code.

#include <cstdint>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class VLTVoiceType : public QRNPlaceholderForm {
 public:
  static constexpr uint16_t kAllowDefaultDialogue = 0x1;
  static constexpr uint16_t kFemale = 0x2;

  VLTVoiceType() : QRNPlaceholderForm(kFormTypeVTYP) {}

  uint16_t GetVoiceFlags() const { return m_voiceFlags; }
  void SetVoiceFlags(uint16_t flags) { m_voiceFlags = flags; }
  bool AllowsDefaultDialogue() const { return (m_voiceFlags & kAllowDefaultDialogue) != 0; }

 private:
  uint16_t m_voiceFlags = 0;
};
