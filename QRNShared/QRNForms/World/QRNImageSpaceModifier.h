#pragma once
// QRNImageSpaceModifier: an image-space modifier. This is the part the
// built-in forms and the form-ID list window need; the record is kept as read
// until the class reads its own sub-records.

#include "QRNShared/QRNForms/QRNTKeptRecordForm.h"

class QRNImageSpaceModifier : public QRNListedKeptRecordForm {
 public:
  QRNImageSpaceModifier() : QRNListedKeptRecordForm(kFormTypeIMAD) {}
};
