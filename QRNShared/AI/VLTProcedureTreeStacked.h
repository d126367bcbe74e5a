#pragma once
// VLTProcedureTreeStacked ("Stacked"): runs the first child whose conditions hold.

#include "QRNShared/AI/VLTProcedureTreeBranch.h"
#include "QRNShared/AI/VLTTypedItem.h"

class VLTProcedureTreeStacked final : public VLTTypedItem<VLTProcedureTreeStacked, VLTProcedureTreeBranch> {
 public:
  static constexpr const char* kName = "Stacked";
};
