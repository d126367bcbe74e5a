/*
 * Shows and stores the map name of a region's map block. LoadPage makes a block current and copies
 * its name into the edit, HandlePageMessage takes the text back when the edit loses the focus, and
 * ClearPage empties and disables the controls.
 */
#include "Mondrel/Regions/QRNRegionDataMapEditor.h"

#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Window.h"

bool QRNRegionDataMapEditor::LoadPage(HWND page, QRNRegionData* data) {
  auto* block = dynamic_cast<QRNRegionDataMapEditor*>(data);
  // Data of another class is refused before anything on the page changes.
  if (block == nullptr) return false;
  SetCurrentData(block);
  block->HandlePageMessage(page, WM_INITDIALOG, 0, 0);
  QRNRegionDataEditorPage::LoadCommonControls(kControls, page, *block);
  SetDlgItemTextA(page, kNameEdit, block->GetMapName().GetText());
  EnableWindow(GetDlgItem(page, kNameEdit), TRUE);
  RegionWindowContext::RefreshRegionWindow();
  ShowWindow(page, SW_SHOW);
  UpdateWindow(page);
  return true;
}

void QRNRegionDataMapEditor::ClearPage(HWND page) {
  SetCurrentData(nullptr);
  QRNRegionDataEditorPage::ClearCommonControls(kControls, page);
  SetDlgItemTextA(page, kNameEdit, "");
  EnableWindow(GetDlgItem(page, kNameEdit), FALSE);
}

bool QRNRegionDataMapEditor::HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (QRNRegionDataEditorPage::HandleShowAndDestroy(GetDescriptor(), page, message, true)) return true;
  // The block is deleted when its enable box is unticked: nothing below runs then.
  if (QRNRegionDataEditorPage::HandleCommonControls(GetDescriptor(), *this, page, message, wParam, lParam, nullptr)) {
    return true;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kNameEdit && HIWORD(wParam) == EN_KILLFOCUS) {
    // A longer text is cut to what the buffer holds.
    char text[kNameBuffer] = {};
    GetDlgItemTextA(page, kNameEdit, text, kNameBuffer);
    // Leaving the edit with the same text must not check out the region. The buffer of 259 leaves
    // room for 258 characters and the terminator.
    if (GetMapName().EqualsText(text)) return true;
    GetMapName().Assign(VLTLocalizedString(text));
    QRNRegionDataEditorPage::CheckOutRegion(true);
    return true;
  }
  return false;
}
