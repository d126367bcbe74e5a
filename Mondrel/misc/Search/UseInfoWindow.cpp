// The Use Info window (see UseInfoWindow.h).

#include "Mondrel/misc/Search/UseInfoWindow.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Mondrel/misc/CellView/CellUseListView.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNCellUseList.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// Newest first.
std::vector<HWND> g_useInfoWindows;

// The rectangles are attached by InitUseInfoWindow and keyed by window handle, with the dialog's
// own client area stored under the dialog itself.
DialogExtraWindowStartingRects* StartingRects(HWND window) {
  return static_cast<DialogExtraWindowStartingRects*>(
      QRNDialog::GetExtraData(window, kDialogExtraWindowStartingRects));
}

// Copies at most size - 1 characters and terminates the result, so a long text is cut to fit the
// list view's buffer; null text is written as an empty string.
void CopyCut(char* target, int size, const char* text) {
  if (target == nullptr || size <= 0) return;
  std::snprintf(target, size_t(size), "%s", text != nullptr ? text : "");
}

// Gives the shared cell-use comparison the signature LVM_SORTITEMS calls; each row's item data is
// taken as a cell-use entry, and the key is the signed one SortByColumn sends.
int CALLBACK CompareCellRows(LPARAM first, LPARAM second, LPARAM key) {
  return QRNDialog::CompareCellUseEntries(reinterpret_cast<const QRNCellUseEntry*>(first),
                                          reinterpret_cast<const QRNCellUseEntry*>(second), int32_t(key));
}

// The pointer is kept as a plain integer in the dialog data record. It is null when the window has
// no such record or the word has been set to zero.
QRNCellUseList* CellUseCopy(HWND window) {
  auto* data = static_cast<DialogExtraDialogData*>(QRNDialog::GetExtraData(window, kDialogExtraDialogData));
  return data != nullptr ? reinterpret_cast<QRNCellUseList*>(data->m_word) : nullptr;
}

int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM key) {
  return CompareUseInfoForms(reinterpret_cast<QRNForm*>(first), reinterpret_cast<QRNForm*>(second), int(key));
}

// The list's user data remembers the last key. Clicking column 2 gives key 3, clicking it again
// gives -3, then 3 again; a click on another column starts at that column's positive key.
void SortByColumn(HWND list, int column) {
  const int key = int(GetWindowLongPtrA(list, GWLP_USERDATA));
  const int wanted = column + 1;
  const int next = (key == wanted || key == -wanted) ? -key : wanted;
  SetWindowLongPtrA(list, GWLP_USERDATA, next);
  const bool forms = GetDlgCtrlID(list) == kUseInfoFormList;
  // The rows of the two lists point to different types, so the comparison is chosen by control ID.
  // A negative key survives the trip through WPARAM because the callbacks cast it back to a signed
  // integer.
  SendMessageA(list, LVM_SORTITEMS, WPARAM(next), reinterpret_cast<LPARAM>(forms ? &CompareRows : &CompareCellRows));
}

// References and cells are shown in the render window, and with no render window the double click
// does nothing. Other forms open their own edit dialog. The reference test comes first, before the
// form type is looked at.
void OpenUsingForm(QRNForm* form) {
  if (form == nullptr) return;
  if (QRNObjectREFR* reference = form->AsReference()) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->GoToReference(handle);
    return;
  }
  if (form->GetFormType() == kFormTypeCELL) {
    if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->ShowCell(static_cast<QRNObjectCELL*>(form));
    return;
  }
  form->OpenDialog(QRNDialog::GetMainWindow(), false, 1);
}

// A cell row: the render window goes to the cell's last reference placed from
// the form (deleted ones included) with the reference edit module.
void OpenUsingCell(HWND window, const QRNCellUseEntry* entry) {
  QRNForm* form = GetUseInfoForm(window);
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  // Everything is checked before the edit module or the shown cell changes, so a row that can't be
  // followed leaves the render window as it was.
  if (entry == nullptr || entry->m_cell == nullptr || form == nullptr || renderWindow == nullptr) return;
  QRNObjectREFR* reference = entry->m_cell->FindReferenceByBaseObject(form, false);
  if (reference == nullptr) return;
  VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
  renderWindow->ShowCell(entry->m_cell);
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  renderWindow->GoToReference(handle);
  renderWindow->UpdateFrame();
}

void Layout(HWND window) {
  DialogExtraWindowStartingRects* rects = StartingRects(window);
  // A WM_SIZE that arrives before InitUseInfoWindow has stored the rectangles has nothing to
  // measure against and is ignored.
  if (rects == nullptr) return;
  const auto start = rects->m_rects.find(window);
  if (start == rects->m_rects.end()) return;
  RECT client{};
  GetClientRect(window, &client);
  // Half of the height gained goes to each list. If the client area grows from 600 to 700, g is
  // 50: the form list gets 50 taller, the label moves down 50, and the cell list moves down 50 and
  // gets 50 taller, which uses up the 100. Sizes are worked out from the starting rectangles each
  // time, so rounding doesn't add up over many resizes.
  const int g = ((client.bottom - client.top) - (start->second.bottom - start->second.top)) / 2;
  const int w = (client.right - client.left) - (start->second.right - start->second.left);
  // The three controls move together in one deferred set.
  HDWP positions = BeginDeferWindowPos(3);
  const auto place = [&](int id, int down, int grow) {
    HWND child = GetDlgItem(window, id);
    const auto found = rects->m_rects.find(child);
    if (positions == nullptr || child == nullptr || found == rects->m_rects.end()) return;
    const RECT& r = found->second;
    const int height = grow != 0 ? (r.bottom - r.top) + grow : r.bottom - r.top;
    const int width = grow != 0 ? (r.right - r.left) + w : r.right - r.left;
    // DeferWindowPos may return a different handle, and returns null on failure, so the result
    // replaces the old handle. After a null the remaining place calls do nothing and
    // EndDeferWindowPos is skipped.
    positions = DeferWindowPos(positions, child, nullptr, r.left, r.top + down, width, height, SWP_NOZORDER);
  };
  place(kUseInfoFormList, 0, g);
  place(kUseInfoCellLabel, g, 0);
  place(kUseInfoCellList, g, g);
  if (positions != nullptr) EndDeferWindowPos(positions);
  for (int id : {kUseInfoFormList, kUseInfoCellLabel, kUseInfoCellList}) {
    if (HWND child = GetDlgItem(window, id)) InvalidateRect(child, nullptr, TRUE);
  }
}

// A child's rectangle in its dialog's client coordinates.
}  // namespace

// Hangs three records on the window's extra list: the form, the copied cell-use list and the
// starting rectangles. The other functions reach their data through these records, so the extra
// list has to exist before anything else is set up.
bool InitUseInfoWindow(HWND window, QRNForm* form) {
  if (form == nullptr) return false;
  BaseExtraList* extra = QRNDialog::CreateExtraList(window);
  if (extra == nullptr) return false;
  extra->AddExtra(new DialogExtraWorkingData(reinterpret_cast<uintptr_t>(form)));
  // A copy of the form's cell-use list (empty for a form that keeps none) backs the cell rows.
  auto* cells = new QRNCellUseList();
  if (const QRNCellUseList* own = QRNDialog::GetFormCellUseList(form)) cells->CopyFrom(*own);
  // The record holds only the address as an integer; the list itself is deleted by
  // DestroyUseInfoWindow.
  extra->AddExtra(new DialogExtraDialogData(reinterpret_cast<uintptr_t>(cells)));
  auto* rects = new DialogExtraWindowStartingRects();
  RECT client{};
  GetClientRect(window, &client);
  rects->m_rects[window] = client;
  for (int id : {kUseInfoFormList, kUseInfoCellLabel, kUseInfoCellList}) {
    // Stored in the dialog's client coordinates because DeferWindowPos places a child window
    // relative to its parent's client area.
    if (HWND child = GetDlgItem(window, id)) rects->m_rects[child] = ControlRectInClient(window, child);
  }
  extra->AddExtra(rects);
  HWND forms = GetDlgItem(window, kUseInfoFormList);
  SetupUseInfoFormColumns(forms);
  if (const QRNFormList* users = form->GetUsers()) {
    for (QRNForm* user : *users) {
      // The row carries the form pointer as its item data, which the sort, the double click and
      // GetUseInfoFormText all cast back to a form.
      if (user != nullptr) ListViewInsertCallbackRow(forms, user, 4, -1);
    }
  }
  HWND cellList = GetDlgItem(window, kUseInfoCellList);
  QRNDialog::SetupCellUseListView(cellList);
  QRNDialog::FillCellUseListView(*cells, cellList);
  // Inserting at the front keeps index 0 the newest window. This entry and the one in the open
  // form dialogs are both taken out again by DestroyUseInfoWindow.
  g_useInfoWindows.insert(g_useInfoWindows.begin(), window);
  QRNDialog::AddOpenFormDialog(window);
  ShowWindow(window, SW_SHOW);
  return true;
}

void SetupUseInfoFormColumns(HWND list) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  RECT client{};
  GetClientRect(list, &client);
  // Space for a vertical scroll bar and for the fixed 4-pixel Form ID column is taken off first. A
  // client width of 521 with a 17-pixel scroll bar leaves 500, giving columns of 100, 4, 300 and
  // 100, which together fill the 504 beside the scroll bar.
  const float width = float(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL) - 4);
  ListViewInsertColumn(list, 0, "类型", int(width * 0.2f), LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Form ID", 4, LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "Editor ID", int(width * 0.6f), LVCFMT_LEFT);
  ListViewInsertColumn(list, 3, "使用数量", int(width * 0.2f), LVCFMT_LEFT);
  // Key 1 marks column 0 as the current one, so the first click on it already gives -1.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
}

void GetUseInfoFormText(NMLVDISPINFOA* info) {
  if (info == nullptr || (info->item.mask & LVIF_TEXT) == 0) return;
  auto* form = reinterpret_cast<QRNForm*>(info->item.lParam);
  if (form == nullptr) return;
  char text[512] = "";
  switch (info->item.iSubItem) {
    case 0:
      CopyCut(info->item.pszText, info->item.cchTextMax, form->GetSignatureText());
      return;
    case 1:
      std::snprintf(text, sizeof(text), "%08X", form->GetFormID());
      break;
    case 2:
      if (form->GetFormType() == kFormTypeINFO) {
        // For a topic info the text comes from its description instead of its editor ID.
        form->GetDescription(text, sizeof(text));
        if (text[0] == '\0') std::snprintf(text, sizeof(text), "ERROR");
      } else {
        std::snprintf(text, sizeof(text), "%s", form->GetFormEditorID());
      }
      break;
    case 3:
      if (form->IsBoundObject()) {
        std::snprintf(text, sizeof(text), "%d", int(form->GetPlacedReferenceCount()));
      } else {
        std::snprintf(text, sizeof(text), " ");
      }
      break;
    default:
      return;
  }
  CopyCut(info->item.pszText, info->item.cchTextMax, text);
}

int CompareUseInfoForms(QRNForm* first, QRNForm* second, int key) {
  if (first == nullptr || second == nullptr) return 0;
  int result = 1;
  switch (key < 0 ? -key : key) {
    case 1:
      result = _stricmp(first->GetSignatureText(), second->GetSignatureText()) <= 0 ? 1 : -1;
      break;
    case 2:
      // Form IDs are the one column where equal values compare as 0.
      result = first->GetFormID() < second->GetFormID() ? -1 : (first->GetFormID() == second->GetFormID() ? 0 : 1);
      break;
    case 3:
      result = _stricmp(first->GetFormEditorID(), second->GetFormEditorID()) <= 0 ? 1 : -1;
      break;
    case 4: {
      const bool a = first->IsBoundObject();
      const bool b = second->IsBoundObject();
      if (a && b) {
        // With a positive key the larger count comes first: 7 against 3 gives -1. If just one of
        // the two is a bound object, the other one goes first; if neither is, the result stays 1.
        result = first->GetPlacedReferenceCount() > second->GetPlacedReferenceCount() ? -1 : 1;
      } else if (a != b) {
        result = a ? 1 : -1;
      }
      break;
    }
    default:
      return 1;
  }
  return key < 0 ? -result : result;
}

// Undoes InitUseInfoWindow. It runs on WM_DESTROY, and CloseUseInfoWindows calls it directly for a
// handle still on the stack. The copied cell-use list has to go before the extra list, because its
// address is held in one of that list's records.
void DestroyUseInfoWindow(HWND window) {
  g_useInfoWindows.erase(std::remove(g_useInfoWindows.begin(), g_useInfoWindows.end(), window),
                         g_useInfoWindows.end());
  QRNDialog::RemoveOpenFormDialog(window);
  if (QRNCellUseList* cells = CellUseCopy(window)) {
    // The word is cleared before the delete, so CellUseCopy can't hand out the freed list.
    static_cast<DialogExtraDialogData*>(QRNDialog::GetExtraData(window, kDialogExtraDialogData))->m_word = 0;
    delete cells;
  }
  QRNDialog::DestroyExtraList(window);
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}

// Looks in the list of open form dialogs, not in the Use Info stack, so it answers true for
// whatever window is registered there.
bool IsUseInfoWindowOpen(HWND window) {
  for (HWND open : QRNDialog::GetOpenFormDialogs()) {
    if (open == window) return true;
  }
  return false;
}

QRNForm* GetUseInfoForm(HWND window) {
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(window, kDialogExtraWorkingData));
  return data != nullptr ? reinterpret_cast<QRNForm*>(data->m_first) : nullptr;
}

int GetUseInfoWindowCount() { return int(g_useInfoWindows.size()); }

HWND GetUseInfoWindow(int index) {
  return index >= 0 && index < int(g_useInfoWindows.size()) ? g_useInfoWindows[size_t(index)] : nullptr;
}

// DestroyWindow sends WM_DESTROY before it returns, and the dialog procedure then takes the window
// off the stack, so the front entry normally changes on every pass.
void CloseUseInfoWindows() {
  while (!g_useInfoWindows.empty()) {
    HWND window = g_useInfoWindows.front();
    if (IsWindow(window)) {
      DestroyWindow(window);
    }
    // A window that is gone already leaves the stack here.
    if (!g_useInfoWindows.empty() && g_useInfoWindows.front() == window) DestroyUseInfoWindow(window);
  }
}

HWND OpenUseInfoWindow(QRNForm* form) {
  if (form == nullptr) return nullptr;
  // The form travels as the creation parameter and reaches InitUseInfoWindow as the lParam of
  // WM_INITDIALOG.
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kUseInfoDialog), QRNDialog::GetMainWindow(), &UseInfoDlgProc,
                            reinterpret_cast<LPARAM>(form));
}

INT_PTR CALLBACK UseInfoDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return InitUseInfoWindow(window, reinterpret_cast<QRNForm*>(lParam)) ? TRUE : FALSE;
    case WM_SIZE:
      Layout(window);
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header == nullptr) return FALSE;
      if (header->code == LVN_KEYDOWN) {
        const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
        // The high bit of GetKeyState means the key is down. The control ID isn't checked, so
        // Ctrl+F5 exports whichever list sent the notification.
        if (key->wVKey == VK_F5 && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
          ExportListViewToTextFile(header->hwndFrom);
          return TRUE;
        }
        return FALSE;
      }
      if (header->code == LVN_GETDISPINFOA && header->idFrom == UINT_PTR(kUseInfoFormList)) {
        GetUseInfoFormText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      }
      if (header->code == LVN_GETDISPINFOA && header->idFrom == UINT_PTR(kUseInfoCellList)) {
        QRNDialog::GetCellUseItemText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      }
      if (header->code == LVN_COLUMNCLICK) {
        SortByColumn(header->hwndFrom, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
        return TRUE;
      }
      if (header->code == NM_DBLCLK && header->idFrom == UINT_PTR(kUseInfoFormList)) {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        // iItem is -1 when the double click hits no row.
        if (click->iItem >= 0) OpenUsingForm(static_cast<QRNForm*>(ListViewGetItemData(header->hwndFrom, click->iItem)));
        return TRUE;
      }
      if (header->code == NM_DBLCLK && header->idFrom == UINT_PTR(kUseInfoCellList)) {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        if (click->iItem >= 0) {
          OpenUsingCell(window, static_cast<const QRNCellUseEntry*>(ListViewGetItemData(header->hwndFrom, click->iItem)));
        }
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        // The dialog is modeless, so it is closed with DestroyWindow, not EndDialog; the cleanup
        // follows from WM_DESTROY.
        DestroyWindow(window);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      DestroyUseInfoWindow(window);
      return TRUE;
    default:
      return FALSE;
  }
}
