#pragma once
// QRNRegionDataSoundEditor: a region's sound block in the editor, with its
// page in the region window (tab "音效", dialog template 3233). UI thread only.

#include <cstdint>

#include "Mondrel/Regions/QRNTRegionDataEditor.h"
#include "QRNShared/Regions/QRNRegionDataSound.h"

class QRNRegionDataSoundEditor : public QRNTRegionDataEditor<QRNRegionDataSound, QRNRegionDataSoundEditor> {
 public:
  static constexpr uint32_t kDataType = QRNRegionData::kSound;
  static constexpr QRNRegionDataEditorPage::Controls kControls{2188, 2189, 2190, 2191};

  static int GetPageDialogID() { return 3233; }
  // The tab title.
  static const char* GetPageTitle() { return "音效"; }
};
