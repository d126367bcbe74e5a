#pragma once
// ExtraPortal (extra type 116): the portal's scene object, counted while the
// extra holds it (assignment counts the new object before dropping the old).
// It keeps one room object per side. Two extras never count as different.

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"
#include "QXMain/QXPortal.h"

class ExtraPortal : public ExtraValueData<kExtraPortal, NiPointer<QXPortal>, ExtraCompare::kNever> {
 public:
  explicit ExtraPortal(QXPortal* portal = nullptr) : ExtraValueData(NiPointer<QXPortal>(portal)) {}
};
