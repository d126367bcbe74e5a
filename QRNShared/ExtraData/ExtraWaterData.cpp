// Comparison of the water data extra (see ExtraWaterData.h).

#include "QRNShared/ExtraData/ExtraWaterData.h"

#include <cstring>

bool ExtraWaterData::IsNotEqual(const QXExtraData* other) const {
  const QXCurrent* theirs = static_cast<const ExtraWaterData*>(other)->GetCurrent();
  const QXCurrent* mine = GetCurrent();
  // With a current on one side only the extras differ; with none on either side they are equal.
  if (mine == nullptr || theirs == nullptr) return (mine == nullptr) != (theirs == nullptr);
  if (mine->GetUsed() != theirs->GetUsed()) return true;
  // Two currents with no used units are equal whatever their buffers are, so the buffers are
  // looked at only for a nonzero count.
  if (mine->GetUsed() == 0) return false;
  if (mine->GetBuffer() == nullptr || theirs->GetBuffer() == nullptr) return mine->GetBuffer() != theirs->GetBuffer();
  return std::memcmp(mine->GetBuffer(), theirs->GetBuffer(), mine->GetUsed() * sizeof(QXCurrentVector)) != 0;
}
