#pragma once
// QRNImageSpace: an image space. This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNImageSpace : public QRNPlaceholderForm {
 public:
  QRNImageSpace() : QRNPlaceholderForm(kFormTypeIMGS) {}
};
