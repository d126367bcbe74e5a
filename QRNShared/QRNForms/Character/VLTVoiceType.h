#pragma once
// VLTVoiceType: a voice type (form type 98, record VTYP): a set of recorded
// dialogue voices with two flags (0x1 allow default dialogue, 0x2 female).
// Actors and talking activators name one. UI thread only.
//
// Record: EDID, VMAD; DNAM 1 (flags), always.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTVoiceType : public QRNForm {
 public:
  static constexpr uint16_t kAllowDefaultDialogue = 0x1;
  static constexpr uint16_t kFemale = 0x2;
  // Dialog 344.
  static constexpr int kDialogResource = 344;
  static constexpr int kDefaultDialogueBox = 2664;
  static constexpr int kSexCombo = 5091;

  VLTVoiceType();

  // False unless the current record is a VTYP.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { QRNForm::CloseFormDialog(window); }
  using DialogFunctions = QRNTFormDialogFunctions<VLTVoiceType, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  uint16_t GetVoiceFlags() const { return m_voiceFlags; }
  void SetVoiceFlags(uint16_t flags) { m_voiceFlags = uint8_t(flags); }
  bool AllowsDefaultDialogue() const { return (m_voiceFlags & kAllowDefaultDialogue) != 0; }
  bool IsFemale() const { return (m_voiceFlags & kFemale) != 0; }
  // 1 female; any other value male.
  void SetSex(uint32_t sex) {
    m_voiceFlags = sex == 1 ? uint8_t(m_voiceFlags | kFemale) : uint8_t(m_voiceFlags & ~kFemale);
  }

  // The race of the first NPC (data handler order) that takes no traits from
  // a template, speaks with this voice type and whose race has lip-sync
  // targets; null when none does.
  QRNForm* FindLipSyncRace() const;

 private:
  static inline DialogFunctions s_dialogFunctions;
  uint8_t m_voiceFlags = 0;
};
