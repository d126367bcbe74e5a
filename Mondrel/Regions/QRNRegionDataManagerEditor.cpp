#include "Mondrel/Regions/QRNRegionDataManagerEditor.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Regions/QRNRegionData.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"

namespace {

std::unique_ptr<QRNRegionDataManager> MakeEditorManager() { return std::make_unique<QRNRegionDataManagerEditor>(); }

}  // namespace

std::unique_ptr<QRNRegionData> QRNRegionDataManagerEditor::Create(uint32_t kind) const {
  if (kind == QRNRegionData::kObjects) return std::make_unique<QRNRegionDataObjects>();
  return QRNRegionDataManager::Create(kind);
}

bool QRNRegionDataManagerEditor::ShowsRegion(const QRNRegion* region, bool) const {
  return IsShownInView(region, 0);  // no particular kind of data
}

bool QRNRegionDataManagerEditor::IsShownInView(const QRNRegion* region, uint32_t) { return region != nullptr; }

void QRNRegionDataManagerEditor::Install() {
  QRNRegionDataManager::SetMaker(&MakeEditorManager);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->SetRegionDataManager(MakeEditorManager());
}
