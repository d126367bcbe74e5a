#pragma once
// VLTListForm: a form list. This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class VLTListForm : public QRNPlaceholderForm {
 public:
  VLTListForm() : QRNPlaceholderForm(kFormTypeFLST) {}
};
