#pragma once
// ExtraPatrolRefData (extra type 107): owns the patrol data of a patrol
// marker reference. Both null: equal; one null: different; else the
// records' comparison.

#include <memory>

#include "QRNShared/AI/PatrolPointData.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

class ExtraPatrolRefData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraPatrolRefData;
  explicit ExtraPatrolRefData(std::unique_ptr<PatrolPointData> record)
      : QXExtraData(kExtraPatrolRefData), m_record(std::move(record)) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const PatrolPointData* theirs = static_cast<const ExtraPatrolRefData*>(other)->m_record.get();
    if (m_record == nullptr || theirs == nullptr) return m_record.get() != theirs;
    return m_record->IsDifferent(*theirs);
  }
  PatrolPointData* GetRecord() const { return m_record.get(); }

 private:
  std::unique_ptr<PatrolPointData> m_record;
};
