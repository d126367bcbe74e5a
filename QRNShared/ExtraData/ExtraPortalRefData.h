#pragma once
// ExtraPortalRefData (extra type 115): owns the record of the references on
// the two sides of a portal (handles; form IDs as read until resolved). Both
// null: equal; one null: different; else the two handles.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

#include <memory>

struct PortalSidesRecord {
  ExtraRefHandle m_sides[2];
};

class ExtraPortalRefData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraPortalRefData;
  explicit ExtraPortalRefData(std::unique_ptr<PortalSidesRecord> record)
      : QXExtraData(kExtraPortalRefData), m_record(std::move(record)) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const PortalSidesRecord* theirs = static_cast<const ExtraPortalRefData*>(other)->m_record.get();
    if (m_record == nullptr || theirs == nullptr) return m_record.get() != theirs;
    return !(m_record->m_sides[0] == theirs->m_sides[0]) || !(m_record->m_sides[1] == theirs->m_sides[1]);
  }
  PortalSidesRecord* GetRecord() const { return m_record.get(); }

 private:
  std::unique_ptr<PortalSidesRecord> m_record;
};
