/*
 * Keeps a plain reference pointer, null when the caller passes none, and selects the template's
 * kWord comparison.
 */
#pragma once
// ExtraRandomTeleportMarker (extra type 58): the marker reference.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraRandomTeleportMarker : public ExtraValueData<kExtraRandomTeleportMarker, QRNObjectREFR*, ExtraCompare::kWord> {
 public:
  explicit ExtraRandomTeleportMarker(QRNObjectREFR* value = nullptr) : ExtraValueData(value) {}
};
