#pragma once
// ExtraTeleport (extra type 43): owns the teleport data of a door reference.

#include <memory>

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QRNShared/ExtraData/TeleportData.h"

class ExtraTeleport : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraTeleport;
  explicit ExtraTeleport(std::unique_ptr<TeleportData> data = std::make_unique<TeleportData>())
      : QXExtraData(kExtraTeleport), m_data(std::move(data)) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const TeleportData* theirs = static_cast<const ExtraTeleport*>(other)->m_data.get();
    if (m_data == nullptr || theirs == nullptr) {
      return m_data.get() != theirs;
    }
    return m_data->IsNotEqual(*theirs);
  }
  TeleportData* GetData() const { return m_data.get(); }
  // Takes data over; the record held before is destroyed and freed.
  void SetData(std::unique_ptr<TeleportData> data) { m_data = std::move(data); }

 private:
  std::unique_ptr<TeleportData> m_data;
};
