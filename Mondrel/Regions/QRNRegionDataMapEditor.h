#pragma once
// QRNRegionDataMapEditor: a region's map block in the editor, with its
// page in the region window (tab "Map", dialog template 256). UI thread only.

#include <cstdint>

#include "Mondrel/Regions/QRNTRegionDataEditor.h"
#include "QRNShared/Regions/QRNRegionDataMap.h"

class QRNRegionDataMapEditor : public QRNTRegionDataEditor<QRNRegionDataMap, QRNRegionDataMapEditor> {
 public:
  static constexpr uint32_t kDataType = QRNRegionData::kMap;
  static constexpr QRNRegionDataEditorPage::Controls kControls{2023, 2025, 2026, 2027};

  static int GetPageDialogID() { return 256; }
  // The tab title.
  static const char* GetPageTitle() { return "Map"; }
};
