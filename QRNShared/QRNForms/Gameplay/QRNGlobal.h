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

class QRNGlobal : public QRNForm {
 public:
  static constexpr char kTypeShort = 's';
  static constexpr char kTypeLong = 'l';
  static constexpr char kTypeFloat = 'f';
  // Form flag: the global is constant (it travels in the record header).
  static constexpr uint32_t kFlagConstant = 0x40;

  QRNGlobal();

  // ---- Form slots ----
  void InitFormData() override;
  // False when the current record is not a GLOB; a record without FNAM
  // loads as a short. The float is byte-reversed for the other byte order.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void CopyForm(QRNForm* source) override;
  // False only for another global with the same components, type and value.
  bool IsDifferentForm(QRNForm* other) override;

  // ---- Fields ----
  char GetValueType() const { return m_type; }
  void SetValueType(char type) { m_type = type; }
  float GetValue() const { return m_value; }
  void SetValue(float value) { m_value = value; }
  bool IsConstant() const { return (GetFlags() & kFlagConstant) != 0; }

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
