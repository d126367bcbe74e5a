/*
 * Keeps the weather list of a region and moves it between objects and files. Clone, TakeContent
 * and CombineContent pass the weathers through the list's Copy, and LoadData reads them from a
 * file while borrowing the shared warning count. The snapshot list takes no part in saving,
 * cloning or merging.
 */
#include "QRNShared/Regions/QRNRegionDataWeather.h"

#include <atomic>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionChunkIDs.h"
#include "QXMain/MessageHandler.h"

namespace {

// Above zero exactly while LoadData is inside a list read; shared by all objects of the class.
std::atomic<int32_t> s_loadsInProgress{0};

// The dialog ids of a region's weather list.
void SetRegionListIds(QRNWeatherList& list) {
  list.m_uiWeatherListID = 2033;
  list.m_uiComboBoxID = 1020;
  list.m_uiAddButtonID = 1235;
  list.m_uiPopupID = 3113;
  list.m_deleteCommandID = 251;
}

}  // namespace

QRNRegionDataWeather::QRNRegionDataWeather() { SetRegionListIds(m_weathers); }

QRNRegionDataWeather::~QRNRegionDataWeather() {
  m_snapshot.Clear();
  m_weathers.Clear();
}

int32_t QRNRegionDataWeather::GetLoadsInProgress() { return s_loadsInProgress.load(); }

void QRNRegionDataWeather::SaveData() const {
  SaveHeader();
  m_weathers.Save(kRDWT);
}

std::unique_ptr<QRNRegionData> QRNRegionDataWeather::Clone() const {
  auto copy = std::make_unique<QRNRegionDataWeather>();
  copy->CopyHeaderFrom(*this);
  copy->m_weathers.Copy(m_weathers, false);
  return copy;
}

void QRNRegionDataWeather::TakeContent(const QRNRegionData& other) {
  // The cast is unchecked, so the caller must pass weather data.
  m_weathers.Copy(static_cast<const QRNRegionDataWeather&>(other).m_weathers, false);
}

void QRNRegionDataWeather::CombineContent(const QRNRegionData& other, uint8_t) {
  m_weathers.Copy(static_cast<const QRNRegionDataWeather&>(other).m_weathers, true);
}

bool QRNRegionDataWeather::LoadData(QRNFile* file, QRNRegion* region) {
  const uint32_t saved = GetWarningCount();
  // Counting from zero isolates this read's warnings. With 3 saved and 2 raised by the read, the
  // count is set to 5 and one summary warning follows.
  SetWarningCount(0);
  ++s_loadsInProgress;
  m_weathers.Load(file, region);
  if (--s_loadsInProgress < 0) s_loadsInProgress = 0;
  const uint32_t warnings = GetWarningCount();
  SetWarningCount(saved + warnings);
  if (warnings != 0) {
    ReportWarning(WarningCategory::MasterFile, "Warnings were encountered while loading weather list chunk from region %s",
                  region != nullptr ? region->GetFormEditorID() : "");
  }
  // Warnings do not make the load fail.
  return true;
}
