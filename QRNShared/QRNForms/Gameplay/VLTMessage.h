#pragma once
// VLTMessage: a message. This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class VLTMessage : public QRNPlaceholderForm {
 public:
  VLTMessage() : QRNPlaceholderForm(kFormTypeMESG) {}
};
