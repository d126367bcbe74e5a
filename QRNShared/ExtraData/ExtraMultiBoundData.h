#pragma once
// ExtraMultiBoundData (extra type 95): owns the size of a multibound or room
// marker reference. Two differ when their half-extents do (or only one has data).

#include <memory>

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/ExtraData/QXExtraData.h"

class ExtraMultiBoundData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraMultiBoundData;
  explicit ExtraMultiBoundData(std::unique_ptr<MultiBoundMarkerData> data = nullptr)
      : QXExtraData(kExtraMultiBoundData), m_data(std::move(data)) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const MultiBoundMarkerData* theirs = static_cast<const ExtraMultiBoundData*>(other)->m_data.get();
    if (m_data == nullptr) {
      return theirs != nullptr;
    }
    return m_data->IsNotEqual(theirs);
  }
  MultiBoundMarkerData* GetData() const { return m_data.get(); }
  // Takes data over; the record held before is freed.
  void SetData(std::unique_ptr<MultiBoundMarkerData> data) { m_data = std::move(data); }

 private:
  std::unique_ptr<MultiBoundMarkerData> m_data;
};
