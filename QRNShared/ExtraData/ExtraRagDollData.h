#pragma once
// ExtraRagDollData (extra type 20): owns the ragdoll record of a dead actor's
// reference. Both null: equal; one null: different; else the records' own
// comparison.

#include <memory>

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QRNShared/misc/RagDollData.h"

class ExtraRagDollData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraRagDollData;
  explicit ExtraRagDollData(std::unique_ptr<RagDollData> record = nullptr)
      : QXExtraData(kExtraRagDollData), m_record(std::move(record)) {}
  ~ExtraRagDollData() override {
    if (m_record != nullptr) m_record->Destroy();
  }
  bool IsNotEqual(const QXExtraData* other) const override {
    const RagDollData* theirs = static_cast<const ExtraRagDollData*>(other)->m_record.get();
    if (m_record == nullptr) return theirs != nullptr;
    if (theirs == nullptr) return true;
    return m_record->IsNotEqual(*theirs);
  }
  RagDollData* GetRecord() const { return m_record.get(); }

 private:
  std::unique_ptr<RagDollData> m_record;
};
