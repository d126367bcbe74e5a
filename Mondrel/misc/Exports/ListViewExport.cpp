// Exporting a list view to a tab-delimited text file (see ControlWrappers.h).

#include <cstdio>
#include <string>

#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DataDialog/FileDetailsDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/VersionControl/VersionControlWindow.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFile.h"

namespace {

// The window that answers the list's display-info requests: an Object Window,
// the Cell View, the file-details window, the version-control window or an
// open form dialog.
HWND FindExportOwner(HWND list) {
  // The walk starts at the parent and goes outwards, so the nearest window of a known kind wins.
  for (HWND window = GetParent(list); window != nullptr; window = GetParent(window)) {
    if (IsObjectWindow(window) || window == GetCellViewWindow() || window == GetFileDetailsWindow() ||
        window == VersionControlWindow::GetWindow() ||
        QRNDialog::GetOpenFormDialogs().Contains(window)) {
      return window;
    }
  }
  return nullptr;
}

void Write(QXFile& file, const char* text) {
  QXString line(text);
  file.WriteString(line, false);
}

}  // namespace

void ExportListViewToTextFile(HWND list) {
  if (list == nullptr) return;
  const int columns = ListViewGetColumnCount(list);
  const int items = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  HWND owner = FindExportOwner(list);
  // Without an owner nobody could supply the texts of the cells, so this counts as having no data,
  // just like an empty list.
  if (columns == 0 || items == 0 || owner == nullptr) {
    MessageBoxA(nullptr, "No data available.", "List Export", MB_OK);
    return;
  }
  if (MessageBoxA(nullptr, "Export list view data to text file?", "List Export", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  char path[260] = "";
  // Cancelling the file dialog ends the export without a message.
  if (!QRNDialog::ShowTextFileDialog(nullptr, "", "Select Export File", false, path, sizeof(path), nullptr)) return;
  QXFile file(path, 1, 10240, false);
  if (!file.Open(0, false)) return;
  for (int c = 0; c < columns; ++c) {
    char caption[260] = "";
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT;
    column.pszText = caption;
    column.cchTextMax = sizeof(caption);
    SendMessageA(list, LVM_GETCOLUMNA, WPARAM(c), reinterpret_cast<LPARAM>(&column));
    // Each caption is followed by a tab, the last one too: the columns ID and Used give ID, tab,
    // Used, tab and then the line end. The rows below keep the same pattern, so the columns stay
    // aligned.
    Write(file, (std::string(caption) + "\t").c_str());
  }
  Write(file, "\r\n");
  const int listID = GetDlgCtrlID(list);
  for (int item = 0; item < items; ++item) {
    void* data = ListViewGetItemData(list, item);
    // Rows whose item data is null are left out of the file.
    if (data == nullptr) continue;
    for (int c = 0; c < columns; ++c) {
      char text[260] = "";
      // The request is built as the list itself would send it, with its handle, its control ID and
      // the row's data, so the owner's usual display code fills in the text. This also works for
      // rows whose text the list does not store.
      NMLVDISPINFOA info{};
      info.hdr.hwndFrom = list;
      info.hdr.idFrom = UINT_PTR(listID);
      info.hdr.code = LVN_GETDISPINFOA;
      info.item.mask = LVIF_TEXT;
      info.item.iItem = item;
      info.item.iSubItem = c;
      info.item.lParam = reinterpret_cast<LPARAM>(data);
      info.item.pszText = text;
      info.item.cchTextMax = sizeof(text);
      // SendMessage returns only after the owner has answered, so the buffer on the stack stays
      // valid for the whole request.
      SendMessageA(owner, WM_NOTIFY, WPARAM(listID), reinterpret_cast<LPARAM>(&info));
      // An owner may answer with its own text instead of filling the buffer.
      const char* answer = info.item.pszText != nullptr ? info.item.pszText : "";
      Write(file, (std::string(answer) + "\t").c_str());
    }
    Write(file, "\r\n");
  }
  file.Close();
}
