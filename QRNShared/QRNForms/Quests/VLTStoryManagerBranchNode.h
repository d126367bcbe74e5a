#pragma once
// VLTStoryManagerBranchNode: a branch node of the story manager. This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class VLTStoryManagerBranchNode : public QRNPlaceholderForm {
 public:
  VLTStoryManagerBranchNode() : QRNPlaceholderForm(kFormTypeSMBN) {}
};
