/*
 * Makes the exec state and fills its order list with child indexes, shuffled by one generator that
 * all items of this class share.
 */
#include "QRNShared/AI/VLTProcedureTreeRandom.h"

#include "QRNShared/AI/VLTProcedureTreeBranchExecStates.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXRandomNumberGenerator.h"

#include <utility>

QXRandomNumberGenerator& VLTProcedureTreeRandom::GetRandomGenerator() {
  static QXRandomNumberGenerator generator;
  return generator;
}

IProcedureTreeExecState* VLTProcedureTreeRandom::CreateExecState() const {
  IProcedureTreeExecState* made = CreateExecStateByName(GetName());
  auto* state = dynamic_cast<VLTProcedureTreeRandomExecState*>(made);
  if (state == nullptr) {
    if (made != nullptr) ReportAssertionFailure(kProcedureTreeSource, __LINE__, kProcedureTreeCastFailed);
    return made;
  }
  const uint32_t count = GetChildCount();
  QXTArray<uint32_t>& order = state->GetOrder();
  order.SetSize(count);
  for (uint32_t i = 0; i < count; ++i) order[i] = i;
  // j is drawn below i, never i itself: no child keeps its place.
  for (uint32_t i = count > 0 ? count - 1 : 0; i >= 1; --i) {
    // With three children and draws of 0 and 0 the order goes 0 1 2, then 2 1 0, then 1 2 0. The
    // loop ends at 1 because slot 0 has nothing below it to swap with.
    const uint32_t j = GetRandomGenerator().GetRandom(i);
    std::swap(order[i], order[j]);
  }
  return made;
}
