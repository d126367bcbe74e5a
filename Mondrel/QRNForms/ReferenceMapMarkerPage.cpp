/*
 * Connects one check box to the reference's map-marker data and leaves the remaining controls to
 * that data object. Checking the box creates the data, clearing it drops the data, and both redraw
 * the page through ShowData. Other messages, and the final Read, are passed to the data if there
 * is any.
 */
#include "Mondrel/QRNForms/ReferenceMapMarkerPage.h"

#include <memory>

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/MapMarkerData.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

using namespace ReferencePageControls;

namespace {

void ShowData(QRNObjectREFR* reference, HWND window) {
  MapMarkerData* data = reference->GetExtraDataList().GetMapMarker();
  Check(window, ReferenceMapMarkerPage::kMarkerBox, data != nullptr);
  if (data != nullptr) {
    data->LoadDialog(window);
    data->EnableDialog(window, true);
  } else {
    // Enabling is a member of the data, so a temporary blank object is used to disable the
    // controls when the reference has none.
    MapMarkerData blank;
    blank.EnableDialog(window, false);
  }
}

}  // namespace

void ReferenceMapMarkerPage::Fill(QRNObjectREFR* reference, HWND window) { ShowData(reference, window); }

bool ReferenceMapMarkerPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                           LPARAM lParam, INT_PTR* result) {
  ExtraDataList& extra = reference->GetExtraDataList();
  if (IsCommand(message, wParam, kMarkerBox, BN_CLICKED)) {
    if (IsChecked(window, kMarkerBox)) {
      // Data that is already there is kept, so its contents are not reset to defaults.
      if (extra.GetMapMarker() == nullptr) extra.SetMapMarker(std::make_unique<MapMarkerData>());
    } else {
      extra.SetMapMarker(nullptr);
    }
    ShowData(reference, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  MapMarkerData* data = extra.GetMapMarker();
  return data != nullptr && data->HandleDialogMessage(window, message, wParam, lParam, result);
}

void ReferenceMapMarkerPage::Read(QRNObjectREFR* reference, HWND window) {
  if (MapMarkerData* data = reference->GetExtraDataList().GetMapMarker()) data->SaveDialog(window);
}
