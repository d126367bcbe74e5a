#pragma once
// QRNRegionDataWeatherEditor: a region's weather block in the editor, with
// its page in the region window (tab "天气", dialog template 251): the
// weather list component on the page's list, combo and add button. The
// page writes the list back when it is cleared, and the region counts as
// altered only when the list really changed. UI thread only.

#include <cstdint>

#include "Mondrel/Regions/QRNTRegionDataEditor.h"
#include "QRNShared/Regions/QRNRegionDataWeather.h"

class QRNRegionDataWeatherEditor : public QRNTRegionDataEditor<QRNRegionDataWeather, QRNRegionDataWeatherEditor> {
 public:
  static constexpr uint32_t kDataType = QRNRegionData::kWeather;
  static constexpr QRNRegionDataEditorPage::Controls kControls{1062, 2028, 2029, 2030};

  bool HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;

  static int GetPageDialogID() { return 251; }
  // The tab title.
  static const char* GetPageTitle() { return "天气"; }
  // The common page procedure; WM_SYSKEYDOWN goes to the region window as well.
  static INT_PTR PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static bool LoadPage(HWND page, QRNRegionData* data);
  static void ClearPage(HWND page);
};
