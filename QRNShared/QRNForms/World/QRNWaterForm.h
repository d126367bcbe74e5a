#pragma once
// QRNWaterForm: a water type. This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNWaterForm : public QRNPlaceholderForm {
 public:
  QRNWaterForm() : QRNPlaceholderForm(kFormTypeWATR) {}
};
