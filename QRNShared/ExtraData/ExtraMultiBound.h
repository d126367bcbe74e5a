#pragma once
// ExtraMultiBound (extra type 94): the multibound node of a multibound
// reference, counted while the extra holds it. Saved as an empty XMBP; a
// loaded XMBP makes the extra without a node, which the reference's 3D gives
// it. Two extras never count as different.

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"
#include "QXMain/QXMultiBoundNode.h"

class ExtraMultiBound : public ExtraValueData<kExtraMultiBound, NiPointer<QXMultiBoundNode>, ExtraCompare::kNever> {
 public:
  explicit ExtraMultiBound(QXMultiBoundNode* node = nullptr) : ExtraValueData(NiPointer<QXMultiBoundNode>(node)) {}
};
