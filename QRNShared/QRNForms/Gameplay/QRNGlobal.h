#pragma once
// QRNGlobal: a global variable. This is the part the built-in forms and the
// condition lists need; the record is kept as read until the class reads its
// own sub-records, so the value is set only by code.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNGlobal : public QRNPlaceholderForm {
 public:
  QRNGlobal() : QRNPlaceholderForm(kFormTypeGLOB) {}

  float GetValue() const { return m_value; }
  void SetValue(float value) { m_value = value; }
  // The value of a global variable form; 0 for null or a form that is no
  // QRNGlobal (a global whose record is still kept as read).
  static float GetValueOf(const QRNForm* form) {
    const auto* global = dynamic_cast<const QRNGlobal*>(form);
    return global != nullptr ? global->GetValue() : 0.0f;
  }

 private:
  float m_value = 0.0f;
};
