/*
 * Registers each list-view dialog when its window initialises, fills its list control, answers the
 * list's notifications and deletes the object when the window is destroyed. The window's extra
 * data holds the pointer back to the dialog, so ListViewDialogProc can find it for later messages.
 * Rows carry the item pointer as their data and no text of their own: drawing and sorting both go
 * through GetCellText to the caller's callback. Sorting reaches its dialog through the shared
 * array g_openDialogs, because the compare function receives just one number to tell it which
 * dialog and column to use. Columns and items should therefore be in place before Show, and the
 * caller must keep the items alive while rows name them.
 */
#include "Mondrel/misc/DialogFramework/ListViewDialog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/ExtraData/BaseExtraList.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXStringUtilities.h"

namespace {

// Every open list-view dialog in the order they were opened; a closed one
// leaves its slot empty so that the indexes in sort parameters stay valid.
QXTArray<VLTListViewDialog*> g_openDialogs;

// Null until WM_INITDIALOG has attached the working data, so messages that arrive earlier are left
// unhandled by the dialog procedure.
VLTListViewDialog* DialogOf(HWND window) {
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(window, kDialogExtraWorkingData));
  return data != nullptr ? reinterpret_cast<VLTListViewDialog*>(data->m_first) : nullptr;
}

int IndexOf(const VLTListViewDialog* dialog) {
  for (uint32_t i = 0; i < g_openDialogs.GetSize(); ++i) {
    if (g_openDialogs[i] == dialog) return static_cast<int>(i);
  }
  return -1;
}

void RemoveOpenDialog(const VLTListViewDialog* dialog) {
  const int index = IndexOf(dialog);
  if (index < 0) return;
  // With slots A, B, C, closing B leaves A, null, C and C keeps index 2; closing C then trims both
  // trailing slots and leaves A alone.
  g_openDialogs[static_cast<uint32_t>(index)] = nullptr;
  // Trailing empty slots go, so the array does not grow without end.
  while (g_openDialogs.GetSize() > 0 && g_openDialogs[g_openDialogs.GetSize() - 1] == nullptr) {
    g_openDialogs.RemoveRange(g_openDialogs.GetSize() - 1, 1);
  }
}

void FormText(char* buffer, uint32_t size, void* item, int column) {
  const auto* form = static_cast<const QRNForm*>(item);
  if (size == 0) return;
  buffer[0] = '\0';
  if (form == nullptr) return;
  if (column == 0) std::snprintf(buffer, size, "%s", form->GetFormEditorID());
  if (column == 1) std::snprintf(buffer, size, "%08X", form->GetFormID());
}

// A double-click on empty list space arrives with a null item and opens nothing.
void OpenForm(HWND window, void* item) {
  if (auto* form = static_cast<QRNForm*>(item)) form->OpenDialog(window, false, 1);
}

void FileText(char* buffer, uint32_t size, void* item, int column) {
  if (size == 0) return;
  buffer[0] = '\0';
  if (column == 0 && item != nullptr) std::snprintf(buffer, size, "%s", static_cast<const char*>(item));
}

// A whole text as a base-16 number; false when anything is left over.
bool ParseHex(const char* text, unsigned long& value) {
  // The end pointer must have moved and must stand on the terminator: "00000800" gives 2048, while
  // "" and "12G" are refused.
  char* end = nullptr;
  value = std::strtoul(text, &end, 16);
  return end != text && end != nullptr && *end == '\0';
}

// A row per item; every cell asks the text callback.
void InsertRows(const VLTListViewDialog& dialog, HWND list) {
  for (uint32_t i = 0; i < dialog.GetItemCount(); ++i) {
    // The insert covers column 0, so the loop below starts at 1. It uses the row number the list
    // returned rather than i.
    const int row = ListViewInsertCallbackItem(list, dialog.GetItem(i), false, -1);
    for (uint32_t column = 1; column < dialog.GetColumnCount(); ++column) {
      ListViewSetSubItemText(list, LPSTR_TEXTCALLBACKA, row, static_cast<int>(column));
    }
  }
}

void InitList(VLTListViewDialog& dialog, HWND list) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  RECT client = {};
  GetClientRect(list, &client);
  // Room for a vertical scroll bar is set aside first, so columns adding up to 100 percent still
  // fit once the rows overflow.
  const int available = (client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
  for (uint32_t i = 0; i < dialog.GetColumnCount(); ++i) {
    const VLTListViewColumn* column = dialog.GetColumn(i);
    // A width of 50 percent with 400 pixels available becomes 200; without the percent flag the
    // width is taken as pixels unchanged.
    const int width = column->widthInPercent ? static_cast<int>(column->width * 0.01 * available) : column->width;
    ListViewInsertColumn(list, static_cast<int>(i), column->header, width, 0);
  }
  InsertRows(dialog, list);
}

}  // namespace

VLTListViewDialog::VLTListViewDialog(TextCallback textCallback, ActivationCallback activationCallback)
    : m_textCallback(textCallback), m_activationCallback(activationCallback) {}

// Columns were allocated by AddColumn and are freed here. Items belong to the caller, so only the
// array that lists them is emptied.
VLTListViewDialog::~VLTListViewDialog() {
  for (VLTListViewColumn* column : m_columns) delete column;
  m_columns.Clear(true);
  m_items.Clear(true);
}

bool VLTListViewDialog::HandleMessage(HWND, UINT, WPARAM, LPARAM) { return false; }

void VLTListViewDialog::SetTitle(const char* text) {
  std::snprintf(m_title, sizeof(m_title), "%s", text != nullptr ? text : "");
}

void VLTListViewDialog::AddColumn(const char* header, int32_t sortKind, int32_t width, bool widthInPercent) {
  auto* column = new VLTListViewColumn();
  std::snprintf(column->header, sizeof(column->header), "%s", header != nullptr ? header : "");
  column->sortKind = sortKind;
  column->width = width;
  column->widthInPercent = widthInPercent ? 1 : 0;
  m_columns.Add(column);
}

// Duplicates are found by comparing pointers, not contents, in a linear scan. Only the array
// grows: no row is inserted, so on a window already shown use SetItems instead.
void VLTListViewDialog::AddForm(void* item, bool allowDuplicates) {
  if (!allowDuplicates) {
    for (void* existing : m_items) {
      if (existing == item) return;
    }
  }
  m_items.Add(item);
}

void VLTListViewDialog::SetItems(const QXTArray<void*>& items) {
  HWND list = m_window != nullptr ? GetDlgItem(m_window, kListViewDialogList) : nullptr;
  // The rows go before the items they name.
  if (list != nullptr) SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  m_items.Clear(true);
  for (void* item : items) m_items.Add(item);
  if (list != nullptr) InsertRows(*this, list);
}

// The window deletes this object in WM_DESTROY, so after a modal call returns the dialog must not
// be touched, not even to read its result.
INT_PTR VLTListViewDialog::Show(HWND owner, bool modal) {
  const LPARAM param = reinterpret_cast<LPARAM>(this);
  if (modal) return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(m_resourceID), owner, &ListViewDialogProc, param);
  return reinterpret_cast<INT_PTR>(
      CreateDialogParamA(nullptr, MAKEINTRESOURCEA(m_resourceID), owner, &ListViewDialogProc, param));
}

const VLTListViewColumn* VLTListViewDialog::GetColumn(uint32_t index) const {
  return index < m_columns.GetSize() ? m_columns[index] : nullptr;
}

void VLTListViewDialog::GetCellText(char* buffer, uint32_t size, void* item, int column) const {
  if (size == 0) return;
  // The buffer is emptied first, so a missing callback, or one that ignores the column, yields an
  // empty cell instead of stale text.
  buffer[0] = '\0';
  if (m_textCallback != nullptr) m_textCallback(buffer, size, item, column);
}

VLTFormListViewDialog::VLTFormListViewDialog() : VLTListViewDialog(&FormText, &OpenForm) {
  AddColumn("Editor ID", VLTListViewColumn::kText, 95, true);
  AddColumn("Form ID", VLTListViewColumn::kHexadecimal, 5, true);
}

// Without an activation callback a double-click on a file row does nothing.
VLTFileListViewDialog::VLTFileListViewDialog() : VLTListViewDialog(&FileText, nullptr) {
  AddColumn("File", VLTListViewColumn::kText, 100, true);
}

// The list hands over the item pointers of two rows. The upper bits of the parameter pick the
// dialog, the low 16 bits hold the column plus one, negative for descending. For example 0x3FFFE
// means slot 3 and value -2, so column 1 descending. An unknown dialog or column compares as
// equal.
int CALLBACK CompareListViewDialogItems(LPARAM a, LPARAM b, LPARAM sortParameter) {
  const uint32_t index = static_cast<uint32_t>(static_cast<uintptr_t>(sortParameter) >> 16);
  if (index >= g_openDialogs.GetSize() || g_openDialogs[index] == nullptr) return 0;
  const VLTListViewDialog& dialog = *g_openDialogs[index];
  const int value = static_cast<int16_t>(sortParameter & 0xFFFF);
  const int column = (value < 0 ? -value : value) - 1;
  const VLTListViewColumn* info = dialog.GetColumn(static_cast<uint32_t>(column));
  if (info == nullptr) return 0;
  char textA[260];
  char textB[260];
  dialog.GetCellText(textA, 259, reinterpret_cast<void*>(a), column);
  dialog.GetCellText(textB, 259, reinterpret_cast<void*>(b), column);
  int result = 0;
  switch (info->sortKind) {
    case VLTListViewColumn::kText:
      result = _stricmp(textA, textB);
      // Reduced to -1, 0 or 1 like the numeric kinds, so the final negation works alike for all of
      // them.
      result = result < 0 ? -1 : (result > 0 ? 1 : 0);
      break;
    case VLTListViewColumn::kDecimal: {
      const double valueA = std::atof(textA);
      const double valueB = std::atof(textB);
      result = valueA < valueB ? -1 : (valueA > valueB ? 1 : 0);
      break;
    }
    case VLTListViewColumn::kInteger: {
      const long valueA = std::atol(textA);
      const long valueB = std::atol(textB);
      result = valueA < valueB ? -1 : (valueA > valueB ? 1 : 0);
      break;
    }
    case VLTListViewColumn::kHexadecimal: {
      unsigned long valueA = 0;
      unsigned long valueB = 0;
      // If either text is not entirely hexadecimal the two rows count as equal.
      if (ParseHex(textA, valueA) && ParseHex(textB, valueB)) result = valueA < valueB ? -1 : (valueA > valueB ? 1 : 0);
      break;
    }
    default:
      break;
  }
  return value < 0 ? -result : result;
}

INT_PTR CALLBACK ListViewDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<VLTListViewDialog*>(lParam);
    if (dialog == nullptr) return FALSE;
    // Set before anything else so that SetItems and GetWindow work from within the HandleMessage
    // call below.
    dialog->m_window = window;
    SetWindowTextA(window, dialog->m_title);
    g_openDialogs.Add(dialog);
    // From here on DialogOf finds the dialog. This has to precede InitList, whose new rows ask for
    // their texts through WM_NOTIFY.
    QRNDialog::CreateExtraList(window)->AddExtra(new DialogExtraWorkingData(reinterpret_cast<uintptr_t>(dialog)));
    InitList(*dialog, GetDlgItem(window, kListViewDialogList));
    // The second call for this message comes once columns and rows exist, so an override can
    // adjust the finished list.
    dialog->HandleMessage(window, WM_INITDIALOG, wParam, lParam);
    ShowWindow(window, SW_SHOW);
    RefreshOpenWindowsDialog();
    return TRUE;
  }
  VLTListViewDialog* dialog = DialogOf(window);
  if (dialog == nullptr) return FALSE;
  // An override that returns true for WM_DESTROY would also skip the unregistering and the delete
  // below.
  if (dialog->HandleMessage(window, message, wParam, lParam)) return FALSE;
  switch (message) {
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom != kListViewDialogList) return FALSE;
      HWND list = header->hwndFrom;
      switch (header->code) {
        case LVN_GETDISPINFOA: {
          auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
          if (info->item.mask & LVIF_TEXT) {
            // The text is written straight into the buffer the list supplies, limited to its
            // stated size.
            dialog->GetCellText(info->item.pszText, static_cast<uint32_t>(info->item.cchTextMax),
                                reinterpret_cast<void*>(info->item.lParam), info->item.iSubItem);
          }
          return FALSE;
        }
        case LVN_COLUMNCLICK: {
          // Columns count from 1 here because the sign carries the direction and zero has none.
          // The list's user data remembers the last value: clicking column 1 gives 2, clicking it
          // again -2, then 2; clicking column 0 next gives 1.
          const int clicked = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem + 1;
          const int current = static_cast<int>(GetWindowLongPtrA(list, GWLP_USERDATA));
          const int value = (current == clicked || current == -clicked) ? -current : clicked;
          const int index = IndexOf(dialog);
          // The cast to 16 bits keeps a negative value from spilling into the index half. An
          // unregistered dialog is sent as 0xFFFF, which the compare function treats as unknown
          // when it lies past the end of the array.
          const LPARAM parameter =
              static_cast<LPARAM>((static_cast<uintptr_t>(index < 0 ? 0xFFFF : index) << 16) | static_cast<uint16_t>(value));
          SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(parameter),
                       reinterpret_cast<LPARAM>(&CompareListViewDialogItems));
          SetWindowLongPtrA(list, GWLP_USERDATA, value);
          return FALSE;
        }
        case NM_DBLCLK:
          if (dialog->m_activationCallback != nullptr) dialog->m_activationCallback(window, ListViewGetSelectedData(list));
          return FALSE;
        case LVN_KEYDOWN:
          if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_F5 && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
            ExportListViewToTextFile(list);
          }
          return FALSE;
        default:
          return FALSE;
      }
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) EndDialog(window, 0);
      return FALSE;
    case WM_DESTROY:
      // Focus leaves while the dialog object still exists, so messages caused by the change can
      // still be handled by it.
      if (GetFocus() == window || IsChild(window, GetFocus())) SetFocus(nullptr);
      // Unregistering precedes the refresh and the delete, so the array never offers a deleted
      // dialog to the functions that walk it.
      RemoveOpenDialog(dialog);
      RefreshOpenWindowsDialog();
      delete dialog;
      QRNDialog::DestroyExtraList(window);
      return FALSE;
    default:
      return FALSE;
  }
}

bool IsListViewDialog(HWND window) {
  if (window == nullptr) return false;
  for (VLTListViewDialog* dialog : g_openDialogs) {
    if (dialog != nullptr && dialog->GetWindow() == window) return true;
  }
  return false;
}

void CloseListViewDialogs() {
  // DestroyWindow runs WM_DESTROY before it returns, which empties the slot and may trim several
  // at the end. Walking backwards and checking the size again keeps the index inside the shrunken
  // array.
  for (uint32_t i = g_openDialogs.GetSize(); i > 0; --i) {
    if (i - 1 >= g_openDialogs.GetSize()) continue;
    VLTListViewDialog* dialog = g_openDialogs[i - 1];
    if (dialog == nullptr) continue;
    HWND window = dialog->GetWindow();
    if (window != nullptr && IsWindow(window)) {
      DestroyWindow(window);
    } else {
      // An entry without a live window is only dropped from the array; the object itself is not
      // deleted here.
      RemoveOpenDialog(dialog);
    }
  }
}

// Counts slots, including empty ones between open dialogs, so callers of GetOpenListViewDialog
// must expect null.
uint32_t GetOpenListViewDialogCount() { return g_openDialogs.GetSize(); }

VLTListViewDialog* GetOpenListViewDialog(uint32_t index) {
  return index < g_openDialogs.GetSize() ? g_openDialogs[index] : nullptr;
}
