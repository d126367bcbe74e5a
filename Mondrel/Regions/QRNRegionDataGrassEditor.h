#pragma once
// QRNRegionDataGrassEditor: a region's grass block in the editor, with its
// page in the region window (tab "Grass", dialog template 3220). UI thread only.

#include <cstdint>

#include "Mondrel/Regions/QRNTRegionDataEditor.h"
#include "QRNShared/Regions/QRNRegionDataGrass.h"

class QRNRegionDataGrassEditor : public QRNTRegionDataEditor<QRNRegionDataGrass, QRNRegionDataGrassEditor> {
 public:
  static constexpr uint32_t kDataType = QRNRegionData::kGrass;
  static constexpr QRNRegionDataEditorPage::Controls kControls{2127, 2128, 2129, 2130};

  static int GetPageDialogID() { return 3220; }
  // The tab title.
  static const char* GetPageTitle() { return "Grass"; }
};
