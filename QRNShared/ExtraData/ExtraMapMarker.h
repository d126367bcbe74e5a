#pragma once
// ExtraMapMarker (extra type 44): owns the map marker data of a map marker
// reference. Two differ when their names, flags or types do.

#include <memory>

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/MapMarkerData.h"
#include "QRNShared/ExtraData/QXExtraData.h"

class ExtraMapMarker : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraMapMarker;
  explicit ExtraMapMarker(std::unique_ptr<MapMarkerData> data = std::make_unique<MapMarkerData>())
      : QXExtraData(kExtraMapMarker), m_data(std::move(data)) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const MapMarkerData* theirs = static_cast<const ExtraMapMarker*>(other)->m_data.get();
    if (m_data == nullptr || theirs == nullptr) {
      return m_data.get() != theirs;
    }
    return m_data->IsNotEqual(*theirs);
  }
  MapMarkerData* GetData() const { return m_data.get(); }
  // Takes data over; the record held before is destroyed and freed.
  void SetData(std::unique_ptr<MapMarkerData> data) { m_data = std::move(data); }

 private:
  std::unique_ptr<MapMarkerData> m_data;
};
