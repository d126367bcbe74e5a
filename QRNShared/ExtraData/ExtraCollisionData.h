#pragma once
// ExtraCollisionData (extra type 110): owns the collision record, whose first
// word is the collision layer. Both null: equal; one null: different; else
// the layers are compared.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>
#include <memory>

struct CollisionRecord {
  static constexpr uint32_t kDefaultLayer = 22;
  uint32_t m_layer = kDefaultLayer;
};

class ExtraCollisionData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraCollisionData;
  explicit ExtraCollisionData(std::unique_ptr<CollisionRecord> record)
      : QXExtraData(kExtraCollisionData), m_record(std::move(record)) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const CollisionRecord* theirs = static_cast<const ExtraCollisionData*>(other)->m_record.get();
    if (m_record == nullptr || theirs == nullptr) return m_record.get() != theirs;
    return m_record->m_layer != theirs->m_layer;
  }
  CollisionRecord* GetRecord() const { return m_record.get(); }

 private:
  std::unique_ptr<CollisionRecord> m_record;
};
