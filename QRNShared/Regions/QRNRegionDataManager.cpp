/*
 * Builds region blocks from their kind number and feeds a record's sub-records to them, one per
 * call. An RDAT makes a block, hands it to the region's list and remembers it; a later data
 * sub-record is passed on only when the remembered block has the matching kind. The remembered
 * pointer does not own the block. BeginRegion has to run before the same region is loaded again,
 * or data ahead of its first RDAT would still go to the old block.
 */
#include "QRNShared/Regions/QRNRegionDataManager.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionChunkIDs.h"
#include "QRNShared/Regions/QRNRegionDataGrass.h"
#include "QRNShared/Regions/QRNRegionDataLandscape.h"
#include "QRNShared/Regions/QRNRegionDataMap.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"
#include "QRNShared/Regions/QRNRegionDataSound.h"
#include "QRNShared/Regions/QRNRegionDataWeather.h"

namespace {

// The kind number alone vouches for the static_cast, so a class must not return a kind that
// belongs to another class.
template <class Data>
Data* AsKind(QRNRegionData* data, uint32_t kind) {
  return data != nullptr && data->GetDataType() == kind ? static_cast<Data*>(data) : nullptr;
}

}  // namespace

bool QRNRegionDataManager::ShowsRegion(const QRNRegion* region, bool) const { return region != nullptr; }

// LoadData makes its blocks through this virtual, so a derived manager that also makes kind 2 gets
// RDOT data loaded with no change to the routing.
std::unique_ptr<QRNRegionData> QRNRegionDataManager::Create(uint32_t kind) const {
  switch (kind) {
    case QRNRegionData::kWeather: return std::make_unique<QRNRegionDataWeather>();
    case QRNRegionData::kMap: return std::make_unique<QRNRegionDataMap>();
    case QRNRegionData::kLandscape: return std::make_unique<QRNRegionDataLandscape>();
    case QRNRegionData::kGrass: return std::make_unique<QRNRegionDataGrass>();
    case QRNRegionData::kSound: return std::make_unique<QRNRegionDataSound>();
    default: return nullptr;
  }
}

std::unique_ptr<QRNRegionDataManager> QRNRegionDataManager::Make() {
  return s_maker != nullptr ? s_maker() : std::make_unique<QRNRegionDataManager>();
}

QRNRegionDataObjects* QRNRegionDataManager::AsObjects(QRNRegionData* data) {
  return AsKind<QRNRegionDataObjects>(data, QRNRegionData::kObjects);
}
QRNRegionDataWeather* QRNRegionDataManager::AsWeather(QRNRegionData* data) {
  return AsKind<QRNRegionDataWeather>(data, QRNRegionData::kWeather);
}
QRNRegionDataMap* QRNRegionDataManager::AsMap(QRNRegionData* data) {
  return AsKind<QRNRegionDataMap>(data, QRNRegionData::kMap);
}
QRNRegionDataLandscape* QRNRegionDataManager::AsLandscape(QRNRegionData* data) {
  return AsKind<QRNRegionDataLandscape>(data, QRNRegionData::kLandscape);
}
QRNRegionDataGrass* QRNRegionDataManager::AsGrass(QRNRegionData* data) {
  return AsKind<QRNRegionDataGrass>(data, QRNRegionData::kGrass);
}
QRNRegionDataSound* QRNRegionDataManager::AsSound(QRNRegionData* data) {
  return AsKind<QRNRegionDataSound>(data, QRNRegionData::kSound);
}

void QRNRegionDataManager::BeginRegion(QRNRegion* region) {
  m_currentRegion = region;
  m_currentData = nullptr;
}

bool QRNRegionDataManager::LoadData(QRNFile* file, QRNRegion* region) {
  if (file == nullptr || region == nullptr) return false;
  // This notices a change of region only; the same region loaded twice in a row counts as one run.
  if (region != m_currentRegion) BeginRegion(region);
  const uint32_t code = file->GetChunkType();
  if (code == kRDAT) {
    // Cleared before the checks, so that after a short header or an unknown kind the following
    // sub-records are dropped instead of going to the previous block.
    m_currentData = nullptr;
    const uint8_t* header = file->GetChunkPointer();
    if (header == nullptr || file->GetChunkSize() < QRNRegionData::kHeaderSize) return true;
    std::unique_ptr<QRNRegionData> data = Create(QRNRecordBuffer::GetUInt32(header, file->NeedsByteSwap()));
    if (data == nullptr) return true;
    // The kind fills bytes 0 to 3 in the file's byte order; override (byte 4) and priority (byte
    // 5) are single bytes and need no swap.
    data->SetOverride(header[4] != 0);
    data->SetPriority(header[5]);
    m_currentData = region->GetDataList().PushBack(std::move(data));
    return true;
  }
  if (code == kRDOT) {
    // The As helpers give null for no block as well as for a wrong kind; the sub-record is then
    // skipped and the result is still true.
    if (QRNRegionDataObjects* objects = AsObjects(m_currentData)) objects->LoadData(file, region);
  } else if (code == kRDWT) {
    if (QRNRegionDataWeather* weather = AsWeather(m_currentData)) weather->LoadData(file, region);
  } else if (code == kRDMP) {
    if (QRNRegionDataMap* map = AsMap(m_currentData)) map->LoadData(file);
  } else if (code == kRDGS) {
    if (QRNRegionDataGrass* grass = AsGrass(m_currentData)) grass->LoadData(file, region);
  } else if (code == kRDSA || code == kRDMO || code == kRDSD || code == kRDMD) {
    if (QRNRegionDataSound* sound = AsSound(m_currentData)) sound->LoadData(file);
  } else if (code == kICON || code == kRDLN) {
    if (QRNRegionDataLandscape* landscape = AsLandscape(m_currentData)) landscape->LoadData(file);
  }
  return true;
}
