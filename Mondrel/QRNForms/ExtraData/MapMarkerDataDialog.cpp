/*
 * Moves a map marker's name, type and flags between MapMarkerData and the controls of its dialog
 * page. Install hands the four page functions to MapMarkerData, and all state lives in the data
 * and the window. Load fills the controls, and HandleMessage writes type, visible and travel
 * changes to the data as they happen. Save reads those controls again together with the name and
 * the hidden box, so the page must be loaded before it is saved.
 */
#include "Mondrel/QRNForms/ExtraData/MapMarkerDataDialog.h"

#include "QRNShared/ExtraData/MapMarkerData.h"

namespace {
// A box the window lacks reads as unchecked.
bool IsMarkerBoxChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
}  // namespace

void MapMarkerDataDialog::Install() {
  MapMarkerData::DialogFunctions functions;
  functions.m_load = &Load;
  functions.m_handleMessage = &HandleMessage;
  functions.m_save = &Save;
  functions.m_enable = &Enable;
  MapMarkerData::SetDialogFunctions(functions);
}

void MapMarkerDataDialog::Load(MapMarkerData* data, HWND window) {
  data->GetFullName().LoadDialog(window);
  HWND combo = GetDlgItem(window, MapMarkerData::kTypeCombo);
  if (combo != nullptr) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (uint32_t i = 0; i < MapMarkerData::kTypeCount; ++i) {
      const LRESULT row =
          SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(MapMarkerData::GetTypeName(i)));
      // The type number travels as item data because a sorting combo box may put the text at a row
      // other than i; readers must fetch the item data and not use the row as the type.
      SendMessageA(combo, CB_SETITEMDATA, WPARAM(row), LPARAM(i));
      if (i == data->GetType()) {
        SendMessageA(combo, CB_SETCURSEL, WPARAM(row), 0);
      }
    }
  }
  // A marker that can be travelled to counts as visible, so the data is corrected before the boxes
  // are set from it. The disabled box keeps the user from breaking that rule; the travel box
  // handler applies the same rule.
  if (data->CanTravelTo()) {
    data->SetVisible(true);
    if (HWND visible = GetDlgItem(window, MapMarkerData::kVisibleBox)) EnableWindow(visible, FALSE);
  }
  CheckDlgButton(window, MapMarkerData::kVisibleBox, data->IsVisible() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, MapMarkerData::kTravelBox, data->CanTravelTo() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, MapMarkerData::kHiddenBox,
                 (data->GetFlags() & MapMarkerData::kFlagHiddenFromShowAll) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

bool MapMarkerDataDialog::HandleMessage(MapMarkerData* data, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  // The name component sees each message first, and what it handles never reaches the marker's own
  // controls.
  if (data->GetFullName().HandleComponentDialogMessage(window, message, wParam, lParam, result)) {
    return true;
  }
  if (message != WM_COMMAND) {
    return false;
  }
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && id == MapMarkerData::kVisibleBox) {
    data->SetVisible(IsMarkerBoxChecked(window, MapMarkerData::kVisibleBox));
    return true;
  }
  if (code == BN_CLICKED && id == MapMarkerData::kTravelBox) {
    data->SetCanTravelTo(IsMarkerBoxChecked(window, MapMarkerData::kTravelBox));
    HWND visible = GetDlgItem(window, MapMarkerData::kVisibleBox);
    // Ticking travel forces visible on and locks its box. Unticking it unlocks the box but leaves
    // the visible state as it was.
    if (data->CanTravelTo()) {
      data->SetVisible(true);
      CheckDlgButton(window, MapMarkerData::kVisibleBox, BST_CHECKED);
      if (visible != nullptr) EnableWindow(visible, FALSE);
    } else if (visible != nullptr) {
      EnableWindow(visible, TRUE);
    }
    return true;
  }
  if (code == CBN_SELCHANGE && id == MapMarkerData::kTypeCombo) {
    HWND combo = GetDlgItem(window, MapMarkerData::kTypeCombo);
    const LRESULT row = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 without a selection, and the stored type then stays.
    if (row >= 0) {
      data->SetType(uint16_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(row), 0) & 0xFF));
    }
    return true;
  }
  return false;
}

void MapMarkerDataDialog::Save(MapMarkerData* data, HWND window) {
  data->GetFullName().GetComponentDialog(window);
  if (HWND combo = GetDlgItem(window, MapMarkerData::kTypeCombo)) {
    const LRESULT row = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (row >= 0) {
      data->SetType(uint16_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(row), 0) & 0xFF));
    }
  }
  // A disabled box still reports its check mark, so a travel marker's locked visible box reads as
  // checked here.
  data->SetVisible(IsMarkerBoxChecked(window, MapMarkerData::kVisibleBox));
  data->SetCanTravelTo(IsMarkerBoxChecked(window, MapMarkerData::kTravelBox));
  const uint8_t hidden = MapMarkerData::kFlagHiddenFromShowAll;
  // Sets or clears the hidden bit alone; the other flag bits are taken from the data as it stands
  // at this point.
  data->SetFlags(IsMarkerBoxChecked(window, MapMarkerData::kHiddenBox) ? uint8_t(data->GetFlags() | hidden)
                                                                       : uint8_t(data->GetFlags() & ~hidden));
}

void MapMarkerDataDialog::Enable(MapMarkerData*, HWND window, bool enable) {
  for (int id : {MapMarkerData::kNameField, MapMarkerData::kTypeCombo, MapMarkerData::kVisibleBox,
                 MapMarkerData::kTravelBox}) {
    if (HWND control = GetDlgItem(window, id)) EnableWindow(control, enable ? TRUE : FALSE);
  }
}
