#pragma once
// QRNWordOfPower: a word of power (form type 118, record WOOP), the named
// word a shout's stage is spoken with, and its translation. UI thread.
//
// Record: EDID, VMAD (BeginRecord), FULL, TNAM (the translation, a localized
// string), each only when set. Loading also accepts OBND; a word has nothing
// to resolve, so it is initialised once loaded.

#include <cstdint>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/misc/LocalizedString.h"

class QRNWordOfPower : public QRNForm, public QRNFullName {
 public:
  static constexpr int kDialogResource = 404;
  static constexpr int kTranslationControl = 1061;
  // The longest translation the dialog takes, in bytes.
  static constexpr int kMaxTranslationLength = 255;

  QRNWordOfPower();

  // False when the current record is not a WOOP.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  using DialogFunctions = QRNTFormDialogFunctions<QRNWordOfPower, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  const VLTLocalizedString& GetTranslation() const { return m_translation; }
  // A tagged translation keeps its string-table tag.
  void SetTranslation(const char* text) { m_translation.SetText(text); }

 private:
  static inline DialogFunctions s_dialogFunctions;

  VLTLocalizedString m_translation;
};
