#pragma once
// QRNImageSpace: an image space. This is the part the built-in forms and the
// form-ID list window need; the record is kept as read until the class reads
// its own sub-records.

#include "QRNShared/QRNForms/QRNTKeptRecordForm.h"

class QRNImageSpace : public QRNListedKeptRecordForm {
 public:
  QRNImageSpace() : QRNListedKeptRecordForm(kFormTypeIMGS) {}
};
