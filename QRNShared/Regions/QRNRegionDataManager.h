#pragma once
// QRNRegionDataManager: makes region data blocks by kind and routes a region
// record's data sub-records to the block they belong to. The data handler
// owns one; the editor installs its own maker (objects blocks exist only in
// the editor). An RDAT starts a block; the following data sub-records go to
// it when they are of its kind; data before the first RDAT, or after an RDAT
// of an unknown kind, is ignored. UI thread only.

#include <cstdint>
#include <memory>

class QRNFile;
class QRNRegion;
class QRNRegionData;
class QRNRegionDataGrass;
class QRNRegionDataLandscape;
class QRNRegionDataMap;
class QRNRegionDataObjects;
class QRNRegionDataSound;
class QRNRegionDataWeather;

class QRNRegionDataManager {
 public:
  // What the data handler makes its manager with.
  using Maker = std::unique_ptr<QRNRegionDataManager> (*)();

  QRNRegionDataManager() = default;
  virtual ~QRNRegionDataManager() = default;
  QRNRegionDataManager(const QRNRegionDataManager&) = delete;
  QRNRegionDataManager& operator=(const QRNRegionDataManager&) = delete;

  // The region of the last LoadData call.
  QRNRegion* GetCurrentRegion() const { return m_currentRegion; }
  // A new block of kinds 3 to 7 with its defaults; null for any other (kind 2 included).
  virtual std::unique_ptr<QRNRegionData> Create(uint32_t kind) const;
  // Whether the region window shows region (average colours count only
  // those): every region here.
  virtual bool ShowsRegion(const QRNRegion* region, bool includeEmpty) const;
  // The data when it is of that kind, else null.
  static QRNRegionDataObjects* AsObjects(QRNRegionData* data);
  static QRNRegionDataWeather* AsWeather(QRNRegionData* data);
  static QRNRegionDataMap* AsMap(QRNRegionData* data);
  static QRNRegionDataLandscape* AsLandscape(QRNRegionData* data);
  static QRNRegionDataGrass* AsGrass(QRNRegionData* data);
  static QRNRegionDataSound* AsSound(QRNRegionData* data);

  // Before a region's sub-records are handed over: no current block.
  void BeginRegion(QRNRegion* region);
  // Routes the file's current sub-record for region; false for a null file or region.
  bool LoadData(QRNFile* file, QRNRegion* region);

  // The maker the data handler uses (the base manager when none is installed).
  static void SetMaker(Maker maker) { s_maker = maker; }
  static std::unique_ptr<QRNRegionDataManager> Make();

 private:
  static inline Maker s_maker = nullptr;

  QRNRegion* m_currentRegion = nullptr;
  QRNRegionData* m_currentData = nullptr;
};
