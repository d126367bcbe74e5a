/*
 * Connects the weather list component to the region window's weather page. LoadPage copies the
 * block's list to a snapshot before showing it, and ClearPage reads the page back and compares the
 * two, so edits reach the block at clearing and the region is checked out only for a difference.
 * Messages in between go to the common controls first, then to the list.
 */
#include "Mondrel/Regions/QRNRegionDataWeatherEditor.h"

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Window.h"

// Returning 0 after forwarding leaves the dialog manager to do its default handling of the key
// too.
INT_PTR QRNRegionDataWeatherEditor::PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSKEYDOWN && RegionWindowContext::GetTopLevelWindow() != nullptr) {
    SendMessageA(RegionWindowContext::GetTopLevelWindow(), message, wParam, lParam);
    return 0;
  }
  return QRNTRegionDataEditor::PageDialogProc(window, message, wParam, lParam);
}

bool QRNRegionDataWeatherEditor::LoadPage(HWND page, QRNRegionData* data) {
  auto* block = dynamic_cast<QRNRegionDataWeatherEditor*>(data);
  if (block == nullptr) return false;
  SetCurrentData(block);
  block->HandlePageMessage(page, WM_INITDIALOG, 0, 0);
  block->GetSnapshotList().Copy(block->GetWeatherList(), false);
  QRNRegionDataEditorPage::LoadCommonControls(kControls, page, *block);
  QRNDialog::CreateExtraList(page);
  block->GetWeatherList().SetupColumns(page);
  block->GetWeatherList().LoadDialog(page);
  RegionWindowContext::RefreshRegionWindow();
  ShowWindow(page, SW_SHOW);
  UpdateWindow(page);
  return true;
}

void QRNRegionDataWeatherEditor::ClearPage(HWND page) {
  QRNRegionDataEditorPage::ClearCommonControls(kControls, page);
  auto* block = dynamic_cast<QRNRegionDataWeatherEditor*>(GetCurrentData());
  if (block == nullptr) return;
  QRNDialog::DestroyExtraList(page);
  QRNWeatherList& list = block->GetWeatherList();
  // The page must be read back before the comparison, and before ClearDialog empties it.
  list.GetDialog(page);
  if (list.Compare(&block->GetSnapshotList())) {
    block->GetSnapshotList().Copy(list, false);
    QRNRegionDataEditorPage::CheckOutRegion(true);
  }
  list.ClearDialog(page);
  // Comes last because the block was found through the current data.
  SetCurrentData(nullptr);
}

bool QRNRegionDataWeatherEditor::HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (QRNRegionDataEditorPage::HandleShowAndDestroy(GetDescriptor(), page, message, true)) return true;
  // The block is deleted when its enable box is unticked: nothing below runs then.
  if (QRNRegionDataEditorPage::HandleCommonControls(GetDescriptor(), *this, page, message, wParam, lParam, nullptr)) {
    return true;
  }
  INT_PTR result = 0;
  if (!GetWeatherList().HandleDialogMessage(page, message, wParam, lParam, &result)) return false;
  // A zero result leaves DWLP_MSGRESULT as it was, though the message still counts as handled.
  if (result != 0) SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
  return true;
}
