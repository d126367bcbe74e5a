#pragma once
// VLTVoiceType: a voice type. This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class VLTVoiceType : public QRNPlaceholderForm {
 public:
  VLTVoiceType() : QRNPlaceholderForm(kFormTypeVTYP) {}
};
