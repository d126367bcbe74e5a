#pragma once
// ExtraOcclusionPlaneRefData (extra type 114): owns the record of the four
// neighbouring occlusion planes (handles; form IDs as read until resolved).
// Both null: equal; one null: different; else the four handles.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

#include <memory>

struct OcclusionPlaneRecord {
  ExtraRefHandle m_neighbours[4];
};

class ExtraOcclusionPlaneRefData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraOcclusionPlaneRefData;
  explicit ExtraOcclusionPlaneRefData(std::unique_ptr<OcclusionPlaneRecord> record)
      : QXExtraData(kExtraOcclusionPlaneRefData), m_record(std::move(record)) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const OcclusionPlaneRecord* theirs = static_cast<const ExtraOcclusionPlaneRefData*>(other)->m_record.get();
    if (m_record == nullptr || theirs == nullptr) return m_record.get() != theirs;
    for (int index = 0; index < 4; ++index) {
      if (!(m_record->m_neighbours[index] == theirs->m_neighbours[index])) return true;
    }
    return false;
  }
  OcclusionPlaneRecord* GetRecord() const { return m_record.get(); }

 private:
  std::unique_ptr<OcclusionPlaneRecord> m_record;
};
