#pragma once
// QRNGlobal: a global variable (form type 9, record GLOB), a named number of
// the game that scripts, conditions and other forms read. The value is always
// a float; the type letter says whether it is meant as a short ('s'), a long
// ('l') or a float ('f'), which governs how the editor shows and rounds it.
// Form flag 0x40 marks it constant. UI thread.
//
// Record: EDID, FNAM (the type letter, 1 byte), FLTV (the value, float);
// loading also accepts VMAD and OBND.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class QRNGlobal : public QRNForm {
 public:
  static constexpr char kTypeShort = 's';
  static constexpr char kTypeLong = 'l';
  static constexpr char kTypeFloat = 'f';
  // Form flag: the global is constant (it travels in the record header).
  static constexpr uint32_t kFlagConstant = 0x40;
  // The controls of its dialog (resource 192).
  static constexpr int kDialogResource = 192;
  static constexpr int kShortRadio = 1033;
  static constexpr int kLongRadio = 1034;
  static constexpr int kFloatRadio = 1035;
  static constexpr int kValueEdit = 1029;
  static constexpr int kConstantBox = 5118;

  QRNGlobal();

  // ---- Form slots ----
  void InitFormData() override;
  // False when the current record is not a GLOB; a record without FNAM
  // loads as a short. The float is byte-reversed for the other byte order.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Its record is built from its own members.
  bool BuildsRecordOnAnyThread() const override { return true; }
  void CopyForm(QRNForm* source) override;
  // False only for another global with the same components, type and value.
  bool IsDifferentForm(QRNForm* other) override;
  // The dialog: filled and handled by the editor's code (reading it back and
  // closing it are the base's).
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;

  // The editor's dialog code of the slots above, installed once at start-up.
  using DialogFunctions = QRNTFormDialogFunctions<QRNGlobal, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions);

  // ---- Fields ----
  char GetValueType() const { return m_type; }
  void SetValueType(char type) { m_type = type; }
  float GetValue() const { return m_value; }
  void SetValue(float value) { m_value = value; }
  bool IsConstant() const { return (GetFlags() & kFlagConstant) != 0; }
  void SetConstant(bool constant) { SetFlagBit6(constant); }

  // The value of a global variable form; 0 for null or a form that is no
  // QRNGlobal.
  static float GetValueOf(const QRNForm* form) {
    const auto* global = dynamic_cast<const QRNGlobal*>(form);
    return global != nullptr ? global->GetValue() : 0.0f;
  }

 private:
  char m_type = kTypeShort;
  float m_value = 0.0f;
};
