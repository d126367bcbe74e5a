#pragma once
// QRNEyes: eyes of a race or NPC (form type 13, record EYES): a name, an eye
// texture and three flags (0x1 playable, 0x2 not usable by males, 0x4 not
// usable by females). UI thread only.
//
// Record: EDID, VMAD; FULL; ICON (the texture); DATA 1 (flags), always.

#include <cstdint>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class QRNEyes : public QRNForm, public QRNFullName, public QRNTexture {
 public:
  static constexpr uint8_t kFlagPlayable = 0x1;
  static constexpr uint8_t kFlagNotMale = 0x2;
  static constexpr uint8_t kFlagNotFemale = 0x4;
  // Dialog 3228.
  static constexpr int kDialogResource = 3228;
  static constexpr int kPlayableBox = 1204;
  static constexpr int kMaleBox = 1085;
  static constexpr int kFemaleBox = 1086;

  QRNEyes();

  void InitFormData() override { m_eyeFlags = 0; }
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { QRNForm::CloseFormDialog(window); }
  using DialogFunctions = QRNTFormDialogFunctions<QRNEyes, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  const char* GetFullName() const override { return QRNFullName::GetFullName(); }

  uint8_t GetEyeFlags() const { return m_eyeFlags; }
  void SetEyeFlags(uint8_t flags) { m_eyeFlags = flags; }
  bool IsPlayable() const { return (m_eyeFlags & kFlagPlayable) != 0; }
  bool CanBeMale() const { return (m_eyeFlags & kFlagNotMale) == 0; }
  bool CanBeFemale() const { return (m_eyeFlags & kFlagNotFemale) == 0; }
  void SetPlayable(bool playable) { SetBit(kFlagPlayable, playable); }
  void SetCanBeMale(bool allowed) { SetBit(kFlagNotMale, !allowed); }
  void SetCanBeFemale(bool allowed) { SetBit(kFlagNotFemale, !allowed); }

 private:
  void SetBit(uint8_t bit, bool set) { m_eyeFlags = set ? uint8_t(m_eyeFlags | bit) : uint8_t(m_eyeFlags & ~bit); }
  static inline DialogFunctions s_dialogFunctions;
  uint8_t m_eyeFlags = 0;
};
