#pragma once
// VLTProcedureTreeSequence ("Sequence"): runs its children one after another.

#include "QRNShared/AI/VLTProcedureTreeBranch.h"
#include "QRNShared/AI/VLTTypedItem.h"

class VLTProcedureTreeSequence final : public VLTTypedItem<VLTProcedureTreeSequence, VLTProcedureTreeBranch> {
 public:
  static constexpr const char* kName = "Sequence";
};
