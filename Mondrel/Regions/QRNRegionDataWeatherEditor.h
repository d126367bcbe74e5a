#pragma once
// QRNRegionDataWeatherEditor: a region's weather block in the editor, with its
// page in the region window (tab "天气", dialog template 251). UI thread only.

#include <cstdint>

#include "Mondrel/Regions/QRNTRegionDataEditor.h"
#include "QRNShared/Regions/QRNRegionDataWeather.h"

class QRNRegionDataWeatherEditor : public QRNTRegionDataEditor<QRNRegionDataWeather, QRNRegionDataWeatherEditor> {
 public:
  static constexpr uint32_t kDataType = QRNRegionData::kWeather;
  static constexpr QRNRegionDataEditorPage::Controls kControls{1062, 2028, 2029, 2030};

  static int GetPageDialogID() { return 251; }
  // The tab title.
  static const char* GetPageTitle() { return "天气"; }
};
