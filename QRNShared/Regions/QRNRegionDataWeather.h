#pragma once
// QRNRegionDataWeather: a region's weather data (kind 3): the weathers the
// region may have with their chances, saved as RDAT and RDWT (12-byte
// entries, read and written by the weather list). UI thread only.

#include <cstdint>
#include <memory>

#include "QRNShared/QRNForms/World/QRNWeatherList.h"
#include "QRNShared/Regions/QRNRegionData.h"

class QRNFile;

class QRNRegionDataWeather : public QRNRegionData {
 public:
  QRNRegionDataWeather();
  // Destroys the snapshot and then the weather list.
  ~QRNRegionDataWeather() override;

  uint32_t GetDataType() const override { return kWeather; }
  void SaveData() const override;
  std::unique_ptr<QRNRegionData> Clone() const override;
  // The list holds a weather.
  bool IsValid() const override { return m_weathers.GetCount() != 0; }

  // Reads RDWT for region; warnings of the list's reader are summed up in
  // one MASTERFILE warning naming the region.
  bool LoadData(QRNFile* file, QRNRegion* region);
  QRNWeatherList& GetWeatherList() { return m_weathers; }
  const QRNWeatherList& GetWeatherList() const { return m_weathers; }
  // What the editor's page loaded, to tell a real change on leaving; never saved.
  QRNWeatherList& GetSnapshotList() { return m_snapshot; }
  // Weather-list reads in progress, process-wide.
  static int32_t GetLoadsInProgress();

 protected:
  void TakeContent(const QRNRegionData& other) override;
  void CombineContent(const QRNRegionData& other, uint8_t priorityBefore) override;

 private:
  QRNWeatherList m_weathers;
  QRNWeatherList m_snapshot;
};
