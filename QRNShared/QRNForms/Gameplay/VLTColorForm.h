#pragma once
// VLTColorForm: a colour form (form type 133, record CLFM), a named colour
// other forms pick from lists (hair colours): a full name, one colour packed
// 0x00BBGGRR and a playable flag. UI thread.
//
// Record: EDID, VMAD (BeginRecord), FULL (when named), CNAM (u32 colour) and
// FNAM (u32 flags), both always; loading also accepts OBND.

#include <cstdint>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTColorForm : public QRNForm, public QRNFullName {
 public:
  static constexpr uint32_t kFlagPlayable = 0x1;
  // The controls of its dialog (resource 5521).
  static constexpr int kDialogResource = 5521;
  static constexpr int kPlayableBox = 1204;

  VLTColorForm();

  // ---- Form slots ----
  // Colour and flags 0.
  void InitFormData() override;
  void FreeFormData() override { InitFormData(); }
  // False when the current record is not a CLFM.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  bool BuildsRecordOnAnyThread() const override { return true; }
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTColorForm, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  // ---- Fields ----
  uint32_t GetColorValue() const { return m_color; }
  void SetColorValue(uint32_t color) { m_color = color; }
  uint32_t GetColorFlags() const { return m_flags; }
  void SetColorFlags(uint32_t flags) { m_flags = flags; }
  bool IsPlayable() const { return (m_flags & kFlagPlayable) != 0; }

  // The colour of a colour form; false (color untouched) for anything else.
  static bool GetColor(const QRNForm* form, uint32_t* color);
  // The colour, or fallback when form is no colour form.
  static uint32_t GetColorOr(const QRNForm* form, uint32_t fallback);

 private:
  static inline DialogFunctions s_dialogFunctions;

  uint32_t m_color = 0;
  uint32_t m_flags = 0;
};
