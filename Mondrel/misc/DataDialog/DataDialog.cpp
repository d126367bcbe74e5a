/*
 * Runs the modal dialog that lists the data files, shows the header of the selected one and lets
 * the user edit its author, summary and masters or choose the active file. DataDialogProc routes
 * the messages; a selection change in the file list first commits the old file's text and then
 * shows the new file. The dialog's state sits in globals, so one instance works at a time. Header
 * and master edits are written to the file as they are made, while leaving with OK also checks the
 * active file and offers to save changes.
 */
#include "Mondrel/misc/DataDialog/DataDialog.h"

#include <cstdio>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DataDialog/DataFileList.h"
#include "Mondrel/misc/DataDialog/FileDetailsDialog.h"
#include "Mondrel/misc/DataDialog/FileIndexRemoval.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/Startup/EditorUtilities.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QXCore/QXStringUtilities.h"

namespace {

// Shown for a master file instead of its stored author.
constexpr const char* kStudioAuthor = "Tarnwick Studio";
// Fills the write-version box; the header writes in this dialog do not take it as input.
constexpr float kWrittenVersion = 0.94f;

HWND g_dialog = nullptr;
DataFileList* g_fileList = nullptr;
// The file whose header the boxes show; text commits and master edits go to it. Null until a row
// is selected.
QRNFile* g_currentFile = nullptr;
// The file that is to be active as chosen in the dialog. It starts as the handler's active file
// and changes with the toggles, without touching the handler.
QRNFile* g_pendingActive = nullptr;
// The handler's active file when the dialog opened. If the pending choice is still this same file
// on OK, the handler's active file is set to null.
QRNFile* g_activeAtOpening = nullptr;
// Set by typing in the author or summary box, and cleared once the text is committed or replaced
// by another file's.
bool g_textChanged = false;

// A snapshot in the handler's index order, empty without a handler. Entries can be null, so
// callers that dereference them check first.
std::vector<QRNFile*> HandlerFiles() {
  std::vector<QRNFile*> files;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < handler->GetFileCount(); ++i) files.push_back(handler->GetFileAt(i));
  }
  return files;
}

// The item's data is the file's index in the handler, not its row, so the lookup does not depend
// on the order of the rows.
QRNFile* FileOfItem(HWND list, int item) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || item < 0) return nullptr;
  return handler->GetFileAt(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, item))));
}

// Writes the changed header of file back into it.
void RewriteHeader(QRNFile* file) {
  file->CloseQRN();
  file->UpdateHeaderInPlace();
}

void RedrawAllItems(HWND dialog) {
  HWND list = GetDlgItem(dialog, kDataFileList);
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // The message takes the first and last index inclusively: 5 items are redrawn as 0 to 4. An
  // empty list has no last index and is skipped.
  if (count > 0) SendMessageA(list, LVM_REDRAWITEMS, 0, count - 1);
  UpdateWindow(dialog);
}

void EnableDetails(HWND dialog, bool enable) {
  for (int id : {kDataDetails, kDataAuthor, kDataSummary, kDataActivate}) EnableWindow(GetDlgItem(dialog, id), enable);
}

BOOL OnInitDialog(HWND dialog) {
  // The globals belong to the first dialog, so a second one brings that forward and leaves them
  // alone. DataDialogCleanup makes the same distinction when the second one closes.
  if (g_dialog != nullptr && IsWindow(g_dialog) && g_dialog != dialog) {
    BringWindowForward(g_dialog);
    return TRUE;
  }
  g_dialog = dialog;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  g_pendingActive = g_activeAtOpening = handler != nullptr ? handler->GetActiveFile() : nullptr;
  g_currentFile = nullptr;
  g_textChanged = false;
  const LPARAM styles = LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES;
  HWND list = GetDlgItem(dialog, kDataFileList);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, styles);
  // The list object must exist before the rows are filled in, as OnFileListNotify asks it for
  // their text and images.
  g_fileList = new DataFileList(list);
  g_fileList->LoadImages();
  g_fileList->Fill("Data\\");
  HWND masters = GetDlgItem(dialog, kDataMasterList);
  SendMessageA(masters, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, styles);
  // Deletes column 0 until the message returns FALSE, which means no column is left.
  while (SendMessageA(masters, LVM_DELETECOLUMN, 0, 0)) {
  }
  RECT client = {};
  GetClientRect(masters, &client);
  // Leaves room for the vertical scroll bar: a client width of 300 and a bar of 17 give a column
  // of 283.
  ListViewInsertColumn(masters, 0, "文件名", client.right - client.left - GetSystemMetrics(SM_CXVSCROLL), LVCFMT_LEFT);
  if (handler != nullptr && handler->GetFileCount() > 0) {
    ListViewClickItem(list, 0);
  } else {
    EnableDetails(dialog, false);
  }
  SetDlgItemFloat(dialog, kDataWriteVersion, kWrittenVersion, 4);
  if (!QRNLoadSettings::bUseVersionControl.GetBool()) {
    for (int id : {kDataVersionLabel, kDataWriteVersionLabel, kDataVersion, kDataWriteVersion}) {
      ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    }
  }
  return TRUE;
}

void OnFileListNotify(HWND dialog, NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOA:
      if (g_fileList != nullptr) g_fileList->GetItemInfo(reinterpret_cast<NMLVDISPINFOA*>(header));
      break;
    case LVN_ITEMCHANGED: {
      auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      // The notification also arrives for deselection and focus changes. Only the step from
      // unselected to selected switches files, so one click does not load the details twice.
      if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
          !(change->uOldState & LVIS_SELECTED)) {
        // Must come before g_currentFile changes: the boxes still hold the old file's text, and
        // showing the new file overwrites it.
        DataDialogCommitHeaderText(dialog, g_currentFile);
        g_currentFile = FileOfItem(header->hwndFrom, change->iItem);
        DataDialogShowFileInfo(dialog, g_currentFile);
      }
      break;
    }
    case NM_DBLCLK: {
      const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
      if (item < 0 || g_fileList == nullptr) break;
      g_fileList->ToggleSelected(item);
      QRNFile* file = FileOfItem(header->hwndFrom, item);
      // Checked after the toggle, so IsSelected gives the new state. A file that has just been
      // unselected cannot stay the pending active file.
      if (file != nullptr && !file->IsSelected() && file == g_pendingActive) g_pendingActive = nullptr;
      break;
    }
    case NM_RDBLCLK:
      DataDialogToggleActive(dialog, reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
      break;
    default:
      break;
  }
}

void OnMasterListNotify(HWND dialog, NMHDR* header) {
  if (header->code == LVN_GETDISPINFOA) {
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
    if (info->item.mask & LVIF_TEXT) {
      // The rows carry the master's QRNFile pointer, put there by DataDialogShowMasters. It is
      // null for a master the handler does not know, which then reads "UNKNOWN".
      auto* master = reinterpret_cast<QRNFile*>(info->item.lParam);
      CopyString(info->item.pszText, static_cast<uint32_t>(info->item.cchTextMax),
                 master != nullptr ? master->GetFileName() : "UNKNOWN");
    }
    return;
  }
  if (header->code != LVN_KEYDOWN || g_currentFile == nullptr) return;
  const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
  if (key == VK_INSERT) {
    char name[260] = "";
    if (!QRNDialog::ShowDataFileDialog(dialog, "Data\\", true, name, sizeof(name), nullptr)) return;
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    // The picked file must already be known to the handler; otherwise the key press changes
    // nothing.
    QRNFile* master = handler != nullptr ? handler->LookupFileByName(name) : nullptr;
    if (master != nullptr) DataDialogAddMaster(dialog, g_currentFile, master);
  } else if (key == VK_DELETE) {
    auto* master = static_cast<QRNFile*>(ListViewGetSelectedData(header->hwndFrom));
    if (master != nullptr) DataDialogRemoveMaster(dialog, g_currentFile, master);
  }
}

void OnOK(HWND dialog) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // Enter can press OK while a text box still has the focus, so pending text is committed here as
  // well.
  DataDialogCommitHeaderText(dialog, g_currentFile);
  bool anyActive = false;
  bool anyPluginSelected = false;
  for (QRNFile* file : HandlerFiles()) {
    if (file == nullptr) continue;
    anyActive |= file->GetStateFlag3();
    // Flag 0 marks a master. Selecting masters alone needs no active file, so the warning is for a
    // selected plugin without one.
    anyPluginSelected |= file->IsSelected() && !file->GetStateFlag0();
  }
  if (!anyActive && anyPluginSelected &&
      MessageBoxA(dialog, "你尚未设置激活文件, 你确定要继续吗？", "文件激活警告",
                  MB_YESNO | MB_TASKMODAL | MB_TOPMOST) == IDNO) {
    return;
  }
  // A refusal here, like No above, keeps the dialog open with its state intact; the header text is
  // already committed by then.
  if (!QuerySaveChanges()) return;
  if (handler != nullptr && g_pendingActive != nullptr && g_pendingActive == g_activeAtOpening) {
    handler->SetActiveFile(nullptr);
  }
  // Runs before the window goes; the later WM_DESTROY calls it again and finds nothing left to do.
  DataDialogCleanup(dialog);
  EndDialog(dialog, IDOK);
}

}  // namespace

HWND GetDataDialog() { return g_dialog; }
QRNFile* GetDataDialogCurrentFile() { return g_currentFile; }
QRNFile* GetDataDialogPendingActiveFile() { return g_pendingActive; }

// Month, day, year without padding, as in 3/7/2011.
void FormatDataDialogDate(const SYSTEMTIME& time, char* out, uint32_t size) {
  std::snprintf(out, size, "%i/%i/%i", time.wMonth, time.wDay, time.wYear);
}

void FormatDataDialogTime(const SYSTEMTIME& time, char* out, uint32_t size) {
  // Hours 0 and 12 both show as 12: 0:05 becomes "12:05 AM", 12:05 "12:05 PM" and 13:05 "1:05 PM".
  const int hour = time.wHour % 12 == 0 ? 12 : time.wHour % 12;
  std::snprintf(out, size, "%i:%02i %cM", hour, time.wMinute, time.wHour < 12 ? 'A' : 'P');
}

void DataDialogShowFileInfo(HWND dialog, QRNFile* file) {
  if (file == nullptr) return;
  const bool master = file->GetStateFlag0();
  EnableWindow(GetDlgItem(dialog, kDataAuthor), !master);
  EnableWindow(GetDlgItem(dialog, kDataSummary), !master);
  SetDlgItemTextA(dialog, kDataAuthor, master ? kStudioAuthor : file->GetAuthor());
  SetDlgItemTextA(dialog, kDataSummary, file->GetDescription());
  // Setting the text of an edit box sends EN_CHANGE at once, which raises this flag. Clearing it
  // after both boxes are filled keeps the program's own text from being taken for an edit.
  g_textChanged = false;
  char text[64];
  const SYSTEMTIME created = file->GetCreationTime();
  const SYSTEMTIME written = file->GetLastWriteTime();
  FormatDataDialogDate(created, text, sizeof(text));
  SetDlgItemTextA(dialog, kDataCreatedDate, text);
  FormatDataDialogTime(created, text, sizeof(text));
  SetDlgItemTextA(dialog, kDataCreatedTime, text);
  FormatDataDialogDate(written, text, sizeof(text));
  SetDlgItemTextA(dialog, kDataModifiedDate, text);
  FormatDataDialogTime(written, text, sizeof(text));
  SetDlgItemTextA(dialog, kDataModifiedTime, text);
  DataDialogShowMasters(dialog, file);
  SetDlgItemFloat(dialog, kDataVersion, file->GetVersion(), 4);
}

void DataDialogShowMasters(HWND dialog, QRNFile* file) {
  HWND masters = GetDlgItem(dialog, kDataMasterList);
  SendMessageA(masters, LVM_DELETEALLITEMS, 0, 0);
  if (file == nullptr) return;
  const std::vector<QRNFile*> files = HandlerFiles();
  file->ResolveMasters(files, false);
  // Master indices start at 1, so the count itself is a valid index.
  for (uint32_t index = 1; index <= file->GetMasterCount(); ++index) {
    const char* name = file->GetMasterName(index);
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    QRNFile* master = handler != nullptr && name != nullptr ? handler->LookupFileByName(name) : nullptr;
    ListViewInsertCallbackItem(masters, master, false, -1);
  }
}

// Called on focus loss, on a change of selection and on OK. The flag keeps the repeated calls from
// rewriting an unchanged header.
void DataDialogCommitHeaderText(HWND dialog, QRNFile* file) {
  if (file == nullptr || !g_textChanged) return;
  // A master's boxes show the studio's name and are read-only: nothing of
  // theirs is ever written into a master.
  if (file->GetStateFlag0()) {
    g_textChanged = false;
    return;
  }
  QXString text;
  GetDlgItemString(dialog, kDataAuthor, text);
  file->SetAuthor(text.c_str());
  GetDlgItemString(dialog, kDataSummary, text);
  file->SetDescription(text.c_str());
  RewriteHeader(file);
  g_textChanged = false;
}

void DataDialogToggleActive(HWND dialog, int item) {
  if (item < 0) {
    MessageBoxA(dialog, "An item must be selected to be activated.", "Error",
                MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
    return;
  }
  HWND list = GetDlgItem(dialog, kDataFileList);
  if (g_fileList != nullptr) g_fileList->ToggleActive(item);
  QRNFile* file = FileOfItem(list, item);
  // Toggling the pending file again clears it: with A pending, B makes B pending and a second B
  // leaves none.
  g_pendingActive = file == g_pendingActive ? nullptr : file;
  RedrawAllItems(dialog);
}

void DataDialogAddMaster(HWND dialog, QRNFile* file, QRNFile* master) {
  if (file == nullptr || master == nullptr) return;
  const std::vector<QRNFile*> files = HandlerFiles();
  file->ResolveMasters(files, false);
  // A master already in the list is left as it is, and the header is not rewritten.
  if (file->HasMaster(master->GetFileName())) return;
  file->AddMaster(master);
  // The list has changed since the first resolve, so it is resolved again before the header is
  // written and the rows are rebuilt.
  file->ResolveMasters(files, false);
  RewriteHeader(file);
  DataDialogShowMasters(dialog, file);
}

void DataDialogRemoveMaster(HWND dialog, QRNFile* file, QRNFile* master) {
  if (file == nullptr || master == nullptr) return;
  const std::vector<QRNFile*> files = HandlerFiles();
  file->ResolveMasters(files, false);
  if (!file->HasMaster(master->GetFileName())) return;
  uint32_t removed = 0;
  for (uint32_t index = 1; index <= file->GetMasterCount(); ++index) {
    const char* name = file->GetMasterName(index);
    if (name != nullptr && CompareStrings(name, master->GetFileName()) == 0) {
      file->RemoveMaster(index);
      removed = index;
      // Removal changes the list being walked, so the loop stops at the first match.
      break;
    }
  }
  // Since indices start at 1, 0 means that no name matched, and removed - 1 below cannot wrap
  // around.
  if (removed == 0) return;
  file->ResolveMasters(files, false);
  RewriteHeader(file);
  // The file's form IDs follow its new master list; the file counts as a
  // master meanwhile, as the ID fix works on masters.
  const bool wasMaster = file->GetStateFlag0();
  file->SetStateFlag0(true);
  // The form ID fix counts from 0: removing the second of three masters passes 1.
  RemoveFileIndexFromFormIDs(file, removed - 1);
  file->SetStateFlag0(wasMaster);
  DataDialogShowMasters(dialog, file);
}

// Reached from OK, Cancel and WM_DESTROY, so it must stand being called twice; the first call
// nulls g_dialog and later ones return early. The current and pending files are kept, so their
// getters still answer after the dialog has closed.
void DataDialogCleanup(HWND dialog) {
  if (dialog != g_dialog) return;
  if (g_fileList != nullptr) {
    g_fileList->DestroyImages();
    delete g_fileList;
    // Nulled because notifications can still arrive until the list control is destroyed, and their
    // handlers test this pointer.
    g_fileList = nullptr;
  }
  g_dialog = nullptr;
}

INT_PTR CALLBACK DataDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog);
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom == kDataFileList) OnFileListNotify(dialog, header);
      if (header->idFrom == kDataMasterList) OnMasterListNotify(dialog, header);
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if ((id == kDataAuthor || id == kDataSummary) && code == EN_CHANGE) g_textChanged = true;
      if ((id == kDataAuthor || id == kDataSummary) && code == EN_KILLFOCUS) {
        DataDialogCommitHeaderText(dialog, g_currentFile);
      }
      if (id == IDOK) OnOK(dialog);
      if (id == IDCANCEL) {
        DataDialogCleanup(dialog);
        // Returns 0 where OK returns IDOK. Headers already rewritten stay as they are.
        EndDialog(dialog, 0);
      }
      if (id == kDataDetails && g_currentFile != nullptr) ShowFileDetailsDialog(dialog, g_currentFile);
      if (id == kDataActivate) {
        // Shares the path of the right double-click; a negative index gets the error box there.
        DataDialogToggleActive(dialog, ListViewGetSelectedIndex(GetDlgItem(dialog, kDataFileList)));
      }
      return FALSE;
    }
    case WM_DESTROY:
      DataDialogCleanup(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}
