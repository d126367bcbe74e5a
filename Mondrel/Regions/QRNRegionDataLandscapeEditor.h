#pragma once
// QRNRegionDataLandscapeEditor: a region's landscape block in the editor, with its
// page in the region window (tab "Landscape", dialog template 3214). UI thread only.

#include <cstdint>

#include "Mondrel/Regions/QRNTRegionDataEditor.h"
#include "QRNShared/Regions/QRNRegionDataLandscape.h"

class QRNRegionDataLandscapeEditor : public QRNTRegionDataEditor<QRNRegionDataLandscape, QRNRegionDataLandscapeEditor> {
 public:
  static constexpr uint32_t kDataType = QRNRegionData::kLandscape;
  static constexpr QRNRegionDataEditorPage::Controls kControls{2117, 2118, 2119, 2120};
  // The landscape page keeps the focus where it is when the region has no landscape block.
  static constexpr bool kFocusEnableWhenEmpty = false;

  static int GetPageDialogID() { return 3214; }
  // The tab title.
  static const char* GetPageTitle() { return "Landscape"; }
};
