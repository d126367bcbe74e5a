/*
 * Carries a region's map name through load, save, clone and blend, where a blend replaces the
 * whole name or leaves it.
 */
#include "QRNShared/Regions/QRNRegionDataMap.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/Regions/QRNRegionChunkIDs.h"

QRNRegionDataMap::QRNRegionDataMap() { m_name.SetText(kDefaultMapName); }

void QRNRegionDataMap::SaveData() const {
  // The header goes first: loading starts a block at RDAT and gives RDMP to the block started
  // last.
  SaveHeader();
  m_name.Save(kRDMP, true, false);
}

std::unique_ptr<QRNRegionData> QRNRegionDataMap::Clone() const {
  auto copy = std::make_unique<QRNRegionDataMap>();
  copy->CopyHeaderFrom(*this);
  copy->m_name = m_name;
  return copy;
}

void QRNRegionDataMap::TakeContent(const QRNRegionData& other) {
  m_name = static_cast<const QRNRegionDataMap&>(other).m_name;
}

void QRNRegionDataMap::CombineContent(const QRNRegionData& other, uint8_t priorityBefore) {
  // A tie keeps the present name: 50 against 50 changes nothing, 60 against 50 takes the other's.
  if (other.GetPriority() > priorityBefore) TakeContent(other);
}

bool QRNRegionDataMap::LoadData(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kRDMP) return false;
  m_name.Load(file);
  return true;
}
