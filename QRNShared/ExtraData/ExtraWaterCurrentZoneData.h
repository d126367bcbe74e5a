#pragma once
// ExtraWaterCurrentZoneData (extra type 173): what a water current zone
// marker does to the water around it. The map takes each affected water
// reference (by handle value) to the action of that water's QXCurrent the
// zone drives; between loading and resolution the keys are the waters' form
// IDs and the values the actions' numbers. The zone may also name one
// affected cell with its action (before resolution the cell's form ID and
// the number plus 1). Two vectors, saved as XCVL and XCVR, start at zero.
// Two zones differ when a component of either vector differs.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXTScatterTable.h"

#include <cstdint>

class QRNObjectCELL;
struct QXCurrentAction;

// Affected water (handle value) to action.
struct CurrentZoneMap : public QXTScatterTable<uint32_t, QXCurrentAction*> {};

class ExtraWaterCurrentZoneData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraWaterCurrentZoneData;
  // An empty map, no affected cell, action 0, both vectors zero.
  ExtraWaterCurrentZoneData() : QXExtraData(kExtraWaterCurrentZoneData) {}

  bool IsNotEqual(const QXExtraData* other) const override {
    const auto* theirs = static_cast<const ExtraWaterCurrentZoneData*>(other);
    return !SameVector(m_vectorL, theirs->m_vectorL) || !SameVector(m_vectorR, theirs->m_vectorR);
  }

  CurrentZoneMap& GetMap() { return m_map; }
  const CurrentZoneMap& GetMap() const { return m_map; }

  QRNObjectCELL* m_cell = nullptr;
  QXCurrentAction* m_cellAction = nullptr;
  QRNPoint3 m_vectorL;  // saved as XCVL
  QRNPoint3 m_vectorR;  // saved as XCVR

 private:
  static bool SameVector(const QRNPoint3& a, const QRNPoint3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  CurrentZoneMap m_map;
};
