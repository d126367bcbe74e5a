#pragma once
// QRNImageSpaceModifier: an image-space modifier. This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNImageSpaceModifier : public QRNPlaceholderForm {
 public:
  QRNImageSpaceModifier() : QRNPlaceholderForm(kFormTypeIMAD) {}
};
