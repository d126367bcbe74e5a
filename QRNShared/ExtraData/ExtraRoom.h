#pragma once
// ExtraRoom (extra type 117): the room's scene object, counted while the
// extra holds it (assignment counts the new object before dropping the old).
// Two extras never count as different.

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"
#include "QXMain/QXMultiBoundRoom.h"

class ExtraRoom : public ExtraValueData<kExtraRoom, NiPointer<QXMultiBoundRoom>, ExtraCompare::kNever> {
 public:
  explicit ExtraRoom(QXMultiBoundRoom* room = nullptr) : ExtraValueData(NiPointer<QXMultiBoundRoom>(room)) {}
};
