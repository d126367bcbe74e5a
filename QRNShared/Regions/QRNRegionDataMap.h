#pragma once
// QRNRegionDataMap: a region's map data (kind 4): the region's name on the
// world map, saved as RDAT and RDMP (a localized string). UI thread only.

#include <cstdint>
#include <memory>

#include "QRNShared/Regions/QRNRegionData.h"
#include "QRNShared/misc/LocalizedString.h"

class QRNFile;

class QRNRegionDataMap : public QRNRegionData {
 public:
  // The map name a new map block starts with.
  static constexpr const char* kDefaultMapName = "Default Region Name";

  QRNRegionDataMap();
  uint32_t GetDataType() const override { return kMap; }
  void SaveData() const override;
  std::unique_ptr<QRNRegionData> Clone() const override;
  bool IsValid() const override { return true; }

  // Reads RDMP; false for any other sub-record.
  bool LoadData(QRNFile* file);
  VLTLocalizedString& GetMapName() { return m_name; }
  const VLTLocalizedString& GetMapName() const { return m_name; }

 protected:
  void TakeContent(const QRNRegionData& other) override;
  void CombineContent(const QRNRegionData& other, uint8_t priorityBefore) override;
  // An ignored other leaves a map block as it is, even an ignored one.
  bool OtherIgnoredFirst() const override { return true; }

 private:
  VLTLocalizedString m_name;
};
