#pragma once
// ExtraOcclusionShape (extra type 109): the occlusion shape (plane or box) of
// an occlusion marker reference, counted while the extra holds it. Two
// extras never count as different.

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"
#include "QXMain/QXOcclusionShape.h"

class ExtraOcclusionShape
    : public ExtraValueData<kExtraOcclusionShape, NiPointer<QXOcclusionShape>, ExtraCompare::kNever> {
 public:
  explicit ExtraOcclusionShape(QXOcclusionShape* shape = nullptr)
      : ExtraValueData(NiPointer<QXOcclusionShape>(shape)) {}
};
