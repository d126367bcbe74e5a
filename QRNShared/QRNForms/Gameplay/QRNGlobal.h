#pragma once
// QRNGlobal: a global variable. This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNGlobal : public QRNPlaceholderForm {
 public:
  QRNGlobal() : QRNPlaceholderForm(kFormTypeGLOB) {}
};
