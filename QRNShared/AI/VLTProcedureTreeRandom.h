#pragma once
// VLTProcedureTreeRandom ("Random"): runs its children in an order drawn
// when its exec state is made: every child leaves its place (for two or
// more children one cycle through all of them).

#include "QRNShared/AI/VLTProcedureTreeBranch.h"
#include "QRNShared/AI/VLTTypedItem.h"

class QXRandomNumberGenerator;

class VLTProcedureTreeRandom final : public VLTTypedItem<VLTProcedureTreeRandom, VLTProcedureTreeBranch> {
 public:
  static constexpr const char* kName = "Random";

  // The "Random" exec state with a fresh order over the children.
  IProcedureTreeExecState* CreateExecState() const override;

  // The generator of the orders, made unseeded on first use (it seeds
  // itself from the clock on its first draw; tests seed it).
  static QXRandomNumberGenerator& GetRandomGenerator();
};
