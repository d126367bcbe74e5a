/*
 * Makes the editor's own block for a kind of region data, decides which regions pass the view
 * filter, and labels the region window's tabs. Install registers the factory with the base manager
 * and swaps the manager of a data handler that already exists. After that, Create turns a kind
 * number into a block, while the filter reads the show flag kept by the editor class of each kind.
 */
#include "Mondrel/Regions/QRNRegionDataManagerEditor.h"

#include "Mondrel/Regions/QRNRegionDataGrassEditor.h"
#include "Mondrel/Regions/QRNRegionDataLandscapeEditor.h"
#include "Mondrel/Regions/QRNRegionDataMapEditor.h"
#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"
#include "Mondrel/Regions/QRNRegionDataSoundEditor.h"
#include "Mondrel/Regions/QRNRegionDataWeatherEditor.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionData.h"

namespace {

// Serves both as the maker that SetMaker stores and as the direct source of the replacement
// manager in Install.
std::unique_ptr<QRNRegionDataManager> MakeEditorManager() { return std::make_unique<QRNRegionDataManagerEditor>(); }

// An unknown kind counts as hidden, so a block of such a kind cannot make its region pass the
// filter. A new kind needs a case here as well as in Create.
bool IsKindShown(uint32_t kind) {
  switch (kind) {
    case QRNRegionData::kObjects:
      return QRNRegionDataObjectsEditor::IsShown();
    case QRNRegionData::kWeather:
      return QRNRegionDataWeatherEditor::IsShown();
    case QRNRegionData::kMap:
      return QRNRegionDataMapEditor::IsShown();
    case QRNRegionData::kLandscape:
      return QRNRegionDataLandscapeEditor::IsShown();
    case QRNRegionData::kGrass:
      return QRNRegionDataGrassEditor::IsShown();
    case QRNRegionData::kSound:
      return QRNRegionDataSoundEditor::IsShown();
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<QRNRegionData> QRNRegionDataManagerEditor::Create(uint32_t kind) const {
  switch (kind) {
    case QRNRegionData::kObjects:
      return std::make_unique<QRNRegionDataObjectsEditor>();
    case QRNRegionData::kWeather:
      return std::make_unique<QRNRegionDataWeatherEditor>();
    case QRNRegionData::kMap:
      return std::make_unique<QRNRegionDataMapEditor>();
    case QRNRegionData::kLandscape:
      return std::make_unique<QRNRegionDataLandscapeEditor>();
    case QRNRegionData::kGrass:
      return std::make_unique<QRNRegionDataGrassEditor>();
    case QRNRegionData::kSound:
      return std::make_unique<QRNRegionDataSoundEditor>();
    default:
      return nullptr;
  }
}

bool QRNRegionDataManagerEditor::ShowsRegion(const QRNRegion* region, bool includeEmpty) const {
  return RegionPassesDataFilter(region, includeEmpty);
}

bool QRNRegionDataManagerEditor::RegionPassesDataFilter(const QRNRegion* region, bool showWithoutData) {
  if (region == nullptr) return false;
  const QRNRegionDataList& list = region->GetDataList();
  // The flag covers only an empty list. A region holding just weather data, with weather hidden,
  // fails the filter even when showWithoutData is set.
  if (showWithoutData && list.GetCount() == 0) return true;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    const QRNRegionData* data = list.GetAt(i);
    if (data != nullptr && IsKindShown(data->GetDataType())) return true;
  }
  return false;
}

void QRNRegionDataManagerEditor::FillRegionDataTabs(HWND tabs) {
  if (tabs == nullptr) return;
  // Read before the tabs are deleted, since deleting them loses the selection. The answer is -1
  // when no tab is selected, and then nothing is selected again.
  const int selected = int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
  SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
  const char* titles[8] = {"常规",
                           QRNRegionDataObjectsEditor::GetPageTitle(0),
                           QRNRegionDataObjectsEditor::GetPageTitle(1),
                           QRNRegionDataWeatherEditor::GetPageTitle(),
                           QRNRegionDataMapEditor::GetPageTitle(),
                           QRNRegionDataLandscapeEditor::GetPageTitle(),
                           QRNRegionDataGrassEditor::GetPageTitle(),
                           QRNRegionDataSoundEditor::GetPageTitle()};
  // The position in titles is the tab index, and objects data takes two of the eight tabs, so the
  // order of the array fixes which tab has which number.
  for (int i = 0; i < 8; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(titles[i]);
    SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
  }
  // TCM_SETCURSEL sends no selection notification, so restoring the tab does not trigger a page
  // change.
  if (selected >= 0) SendMessageA(tabs, TCM_SETCURSEL, WPARAM(selected), 0);
}

void QRNRegionDataManagerEditor::Install() {
  // The maker is set first so that managers made later are the editor's too; the line below deals
  // with a handler that is already there.
  QRNRegionDataManager::SetMaker(&MakeEditorManager);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->SetRegionDataManager(MakeEditorManager());
}
