#pragma once
// ExtraCell3D (extra type 2): the cell's 3D root node, counted while the
// extra holds it (assignment counts the new node before dropping the old).
// Two extras never count as different.

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraCell3D : public ExtraValueData<kExtraCell3D, NiPointer<NiNode>, ExtraCompare::kNever> {
 public:
  explicit ExtraCell3D(NiNode* node = nullptr) : ExtraValueData(NiPointer<NiNode>(node)) {}
};
