/*
 * Runs a modeless window that lists the manager's scripts in a list view, with a text filter,
 * sortable columns and a right-click menu. DialogProc finds the object through DWLP_USER and hands
 * messages on: list notifications to OnNotify, menu commands to RunCommand, filter edits to a
 * timer that ends in Refill. Rows hold a record's index plus one instead of the record, so a
 * lookup goes back to the manager and can come up empty. The list is reached through m_window,
 * which OnInitDialog must set first and OnDestroy clears.
 */
#include "Mondrel/Script/ScriptManagerDlg.h"

#include <cstdio>
#include <strings.h>

#include "Mondrel/Script/CompileDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/ScriptManager.h"
#include "Mondrel/Script/ScriptRecord.h"
#include "Mondrel/Script/ScriptVersionControl.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QXMain/INISettingCollection.h"

namespace MRScript::Internal {

namespace {

// The filter's delay: the Object Window's setting (500 ms when it is missing).
UINT ScriptManagerFilterDelay() {
  const Setting* delay = INISettingCollection::GetSingleton()->Find("iObjectWindowFilterDelay:General");
  // A setting of zero or below also gives 500, since the cast to UINT would turn a negative number
  // into a huge delay.
  return delay != nullptr && delay->GetInt() > 0 ? static_cast<UINT>(delay->GetInt()) : 500u;
}

// The index is stored plus one so that the first script's row does not look like a row without
// data: index 0 becomes 1, index 4 becomes 5, and 0 stays free to mean none. Code that reads row
// data must take the one off again.
void* RowDataOf(const ScriptRecord& record) { return reinterpret_cast<void*>(uintptr_t(record.m_index) + 1); }

// Equal flags compare equal, else the record without the flag comes first.
int CompareFlags(uint8_t first, uint8_t second) { return first == second ? 0 : (first == 0 ? -1 : 1); }

}  // namespace

ScriptManagerDlg::ScriptManagerDlg(ScriptManager& manager, uint32_t number) : m_manager(manager), m_number(number) {}

// Detach clears the window's pointer to this object before it destroys the window, so OnDestroy
// does not run and the manager gets no OnManagerWindowClosed call from here.
ScriptManagerDlg::~ScriptManagerDlg() { Detach(); }

void ScriptManagerDlg::Open(HWND parent) { Create(parent, kDialog, &DialogProc, reinterpret_cast<LPARAM>(this)); }

HWND ScriptManagerDlg::List() const { return m_window != nullptr ? GetDlgItem(m_window, kScriptList) : nullptr; }

void ScriptManagerDlg::Refill() {
  HWND list = List();
  if (list == nullptr) return;
  // The selection follows the script by its name (the row's text): a
  // rebuild gives the records new indexes before the rows are refilled.
  char name[260] = "";
  ListViewGetSelectedText(list, name, sizeof name);
  m_manager.FillList(*this, m_filter.c_str());
  if (name[0] != '\0') {
    if (const ScriptRecord::Pointer again = m_manager.FindScript(name)) {
      ListViewSelectItemByData(list, RowDataOf(*again), false);
    }
  }
}

void ScriptManagerDlg::ClearRows() {
  if (HWND list = List()) SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
}

// The row goes in at the end and carries its data from the start, because UpdateRow finds it by
// that data to fill the other columns.
void ScriptManagerDlg::AddRow(const ScriptRecord& record) {
  HWND list = List();
  if (list == nullptr) return;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  if (ListViewInsertTextItem(list, record.m_name.c_str(), count, -1, RowDataOf(record)) < 0) return;
  UpdateRow(record);
}

void ScriptManagerDlg::UpdateRow(const ScriptRecord& record) {
  HWND list = List();
  if (list == nullptr) return;
  const int row = ListViewFindItemByData(list, RowDataOf(record));
  // A record that has no row in the list at the moment is passed over.
  if (row < 0) return;
  ListViewSetSubItemText(list, record.m_loaded != 0 ? "Yes" : "No", row, 1);
  ListViewSetSubItemText(list, record.m_source != 0 ? "Yes" : "No", row, 2);
  char users[16];
  std::snprintf(users, sizeof users, "%d", int(record.m_users.size()));
  ListViewSetSubItemText(list, users, row, 3);
  // Column 4 exists only if OnInitDialog found version control enabled.
  if (m_versionControlColumn) {
    ListViewSetSubItemText(list, ScriptVersionControl::GetStatusName(record.m_status), row, 4);
  }
}

void ScriptManagerDlg::Sort() {
  if (HWND list = List()) {
    // The list view hands CompareRows the data of two rows, not their positions, and this pointer
    // as the third argument.
    SendMessageA(list, LVM_SORTITEMS, WPARAM(this), reinterpret_cast<LPARAM>(&CompareRows));
  }
}

// The result is emptied first, so a caller never keeps an older record on failure. False means no
// window, no selected row with data, or an index for which the manager gives no record.
bool ScriptManagerDlg::GetSelectedEntry(ScriptRecord::Pointer& record) const {
  record = ScriptRecord::Pointer();
  HWND list = List();
  const uintptr_t data = list != nullptr ? reinterpret_cast<uintptr_t>(ListViewGetSelectedData(list)) : 0;
  if (data != 0) record = m_manager.GetScript(uint32_t(data - 1));
  return bool(record);
}

// The caller gets the loaded menu, not the popup inside it, and must destroy it; destroying the
// outer menu frees the popup too. Null means that the resource or its first submenu could not be
// had.
HMENU ScriptManagerDlg::BuildPopupMenu() const {
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(kPopupMenu));
  HMENU popup = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
  if (popup == nullptr) {
    if (menu != nullptr) DestroyMenu(menu);
    return nullptr;
  }
  ScriptRecord::Pointer record;
  const bool selected = GetSelectedEntry(record);
  const bool source = selected && record->m_source != 0;
  const uint32_t status = selected ? record->m_status : 0;
  // Opening and compiling need a source file, use info needs just a selection, and the
  // version-control commands follow the status stored in the record, which may be older than the
  // real one.
  const struct {
    int command;
    bool enabled;
  } states[] = {{kOpenInEditor, source},
                {kCompile, source},
                {kUseInfo, selected},
                {kCheckOut, status == ScriptVersionControl::kCheckedIn},
                {kCheckIn, status == ScriptVersionControl::kCheckedOutHere},
                {kRevert, status == ScriptVersionControl::kCheckedOutHere},
                {kAddToPerforce, status == ScriptVersionControl::kNotAdded}};
  for (const auto& state : states) {
    EnableMenuItem(popup, UINT(state.command), MF_BYCOMMAND | (state.enabled ? MF_ENABLED : MF_GRAYED));
  }
  // FALSE makes the second argument a command ID rather than a position.
  SetMenuDefaultItem(popup, kOpenInEditor, FALSE);
  return menu;
}

void ScriptManagerDlg::RunCommand(int command) {
  // Commands that need no selection.
  if (command == kNewWindow) {
    m_manager.OpenManagerWindow();
    return;
  }
  if (command == kRescan) {
    m_manager.RebuildScriptList();
    return;
  }
  if (command == kNewScript) {
    ReportFeatureNotAvailable("新建脚本");
    return;
  }
  // The counted pointer keeps the record alive while a message box or a compile runs below, even
  // if the manager drops its own reference meanwhile.
  ScriptRecord::Pointer record;
  if (!GetSelectedEntry(record)) return;
  const std::string name = record->m_name.c_str();
  const std::string file = name + ".osc";
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  switch (command) {
    case kOpenInEditor:
      ReportFeatureNotAvailable("以外部编辑器打开");
      break;
    case kCheckIn:
      ReportFeatureNotAvailable("记录");
      break;
    // Both commands make the same call and differ only in the failure text. A missing VM takes the
    // failure path too.
    case kCheckOut:
    case kAddToPerforce:
      if (vm != nullptr && vm->GetScriptVersionControl().CheckOutOrAdd(file.c_str())) {
        m_manager.RefreshScriptStatus(record->m_index, true);
      } else {
        MessageBoxA(m_window,
                    command == kCheckOut ? "Unable to check out script or add it to perforce"
                                         : "Unable to add script to perforce",
                    "Ostrel Script", MB_OK | MB_ICONERROR);
      }
      break;
    case kRevert:
      // The tests run left to right: Revert is reached only after a Yes and with a VM present, and
      // the status is refreshed only when it succeeds.
      if (MessageBoxA(m_window, "Are you sure you wish to revert the selected script? Your changes will be lost.",
                      ScriptVersionControl::kCaption, MB_ICONWARNING | MB_YESNO) == IDYES &&
          vm != nullptr && vm->GetScriptVersionControl().Revert(file.c_str())) {
        m_manager.RefreshScriptStatus(record->m_index, true);
      }
      break;
    case kUseInfo:
      m_manager.ShowScriptUsers(name.c_str());
      break;
    case kCompile:
      CompileScripts(m_window, std::vector<std::string>{name});
      break;
    default:
      break;
  }
}

// Turns both row data values back into indexes and compares the records by the chosen column; a
// pair with a missing record counts as equal. With 2 users against 5, column 3 gives -1, and 1
// when the order is descending.
int CALLBACK ScriptManagerDlg::CompareRows(LPARAM first, LPARAM second, LPARAM selfParam) {
  const auto* self = reinterpret_cast<const ScriptManagerDlg*>(selfParam);
  if (self == nullptr || first == 0 || second == 0) return 0;
  const ScriptRecord::Pointer a = self->m_manager.GetScript(uint32_t(first - 1));
  const ScriptRecord::Pointer b = self->m_manager.GetScript(uint32_t(second - 1));
  if (!a || !b) return 0;
  int result = 0;
  switch (self->m_sortColumn) {
    case 1:
      result = CompareFlags(a->m_loaded, b->m_loaded);
      break;
    case 2:
      result = CompareFlags(a->m_source, b->m_source);
      break;
    case 3:
      // The sizes are unsigned, so they are compared rather than subtracted: 2 - 5 would wrap to a
      // huge number.
      result = a->m_users.size() == b->m_users.size() ? 0 : (a->m_users.size() < b->m_users.size() ? -1 : 1);
      break;
    case 4:
      // Orders by the status text the user sees, not by the status number.
      result = strcasecmp(ScriptVersionControl::GetStatusName(a->m_status),
                          ScriptVersionControl::GetStatusName(b->m_status));
      break;
    default:
      result = strcasecmp(a->m_name.c_str(), b->m_name.c_str());
      break;
  }
  return self->m_descending ? -result : result;
}

void ScriptManagerDlg::OnInitDialog(HWND window) {
  // List() works through m_window, so this has to come before the columns and Refill below.
  m_window = window;
  RECT client = {};
  GetClientRect(window, &client);
  auto measure = [window, &client](int id, RECT& rect) {
    HWND control = GetDlgItem(window, id);
    if (control == nullptr) return false;
    GetWindowRect(control, &rect);
    // Two points are mapped, which moves the whole rectangle from screen to client coordinates.
    MapWindowPoints(nullptr, window, reinterpret_cast<LPPOINT>(&rect), 2);
    return true;
  };
  RECT rect = {};
  if (measure(kScriptList, rect)) {
    // The distances to the client edges are kept so that Layout can hold them on resizing. In a
    // client area 600 wide, a list from 10 to 590 has margins of 10 and 10; at a width of 800
    // Layout makes it 800 - 10 - 10 = 780 wide.
    m_listMargins[0] = rect.left;
    m_listMargins[1] = rect.top;
    m_listMargins[2] = client.right - rect.right;
    m_listMargins[3] = client.bottom - rect.bottom;
  }
  if (measure(kFilterEdit, rect)) {
    m_filterMargins[0] = rect.left;
    m_filterMargins[1] = client.right - rect.right;
    // This entry is the edit's height, not a margin; Layout keeps the height and the top and
    // changes only the width.
    m_filterMargins[2] = rect.bottom - rect.top;
  }
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // Decided once per opening, so the columns and UpdateRow agree for as long as the window lives.
  m_versionControlColumn = vm != nullptr && vm->GetScriptVersionControl().IsEnabled();
  if (HWND list = List()) {
    ListViewInsertColumn(list, 0, "脚本名称", 250, LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "Compiled", 75, LVCFMT_LEFT);
    ListViewInsertColumn(list, 2, "Has Source", 75, LVCFMT_LEFT);
    ListViewInsertColumn(list, 3, "使用信息", 75, LVCFMT_LEFT);
    if (m_versionControlColumn) ListViewInsertColumn(list, 4, "Perforce", 75, LVCFMT_LEFT);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
  }
  // The object outlives its window, so a filter from an earlier opening is put back and matches
  // the rows that Refill asks for.
  SetDlgItemTextA(window, kFilterEdit, m_filter.c_str());
  Refill();
  ShowWindow(window, SW_SHOW);
}

// Cuts both links between window and object, so messages that follow WM_DESTROY no longer reach
// it. The manager is told last, when m_window is already null, and no member is used after that
// call.
void ScriptManagerDlg::OnDestroy() {
  if (m_window == nullptr) return;
  KillTimer(m_window, kFilterTimer);
  SetWindowLongPtrA(m_window, DWLP_USER, 0);
  m_window = nullptr;
  m_manager.OnManagerWindowClosed(m_number);
}

void ScriptManagerDlg::Layout() {
  if (m_window == nullptr) return;
  RECT client = {};
  GetClientRect(m_window, &client);
  if (HWND list = List()) {
    MoveWindow(list, m_listMargins[0], m_listMargins[1], client.right - m_listMargins[2] - m_listMargins[0],
               client.bottom - m_listMargins[3] - m_listMargins[1], TRUE);
  }
  if (HWND filter = GetDlgItem(m_window, kFilterEdit)) {
    RECT rect = {};
    GetWindowRect(filter, &rect);
    MapWindowPoints(nullptr, m_window, reinterpret_cast<LPPOINT>(&rect), 2);
    MoveWindow(filter, m_filterMargins[0], rect.top, client.right - m_filterMargins[1] - m_filterMargins[0],
               m_filterMargins[2], TRUE);
  }
}

void ScriptManagerDlg::OnNotify(const NMHDR& header, LPARAM lParam) {
  if (header.code == UINT(NM_RCLICK)) {
    if (HMENU menu = BuildPopupMenu()) {
      POINT cursor = {};
      GetCursorPos(&cursor);
      // Without TPM_RETURNCMD the choice arrives as a WM_COMMAND message to m_window, and
      // DialogProc passes it to RunCommand. The menu itself can therefore be destroyed as soon as
      // this returns.
      TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_window, nullptr);
      DestroyMenu(menu);
    }
    return;
  }
  if (header.code == UINT(LVN_COLUMNCLICK)) {
    const auto* click = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // A second click on the same column turns the order round; another column starts ascending.
    if (click->iSubItem == m_sortColumn) {
      m_descending = !m_descending;
    } else {
      m_sortColumn = click->iSubItem;
      m_descending = false;
    }
    Sort();
    return;
  }
  if (header.code == UINT(LVN_ITEMCHANGED)) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // Passes only a row that goes from unselected to selected. Focus changes, deselections and
    // other item changes would otherwise repeat the three refreshes below for nothing.
    if ((change->uChanged & LVIF_STATE) == 0 || (change->uNewState & LVIS_SELECTED) == 0 ||
        (change->uOldState & LVIS_SELECTED) != 0) {
      return;
    }
    const uintptr_t data = reinterpret_cast<uintptr_t>(ListViewGetItemData(header.hwndFrom, change->iItem));
    if (data == 0) return;
    const uint32_t index = uint32_t(data - 1);
    m_manager.RefreshScriptState(index);
    m_manager.RefreshScriptStatus(index, false);
    m_manager.RefreshScriptUsers(index);
  }
}

INT_PTR CALLBACK ScriptManagerDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<ScriptManagerDlg*>(lParam);
    SetWindowLongPtrA(window, DWLP_USER, LONG_PTR(self));
    if (self != nullptr) self->OnInitDialog(window);
    return TRUE;
  }
  auto* self = reinterpret_cast<ScriptManagerDlg*>(GetWindowLongPtrA(window, DWLP_USER));
  // Messages sent before WM_INITDIALOG, or after the pointer was cleared, find no object and get
  // default handling.
  if (self == nullptr) return FALSE;
  switch (message) {
    case WM_DESTROY:
      self->OnDestroy();
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return TRUE;
    case WM_SIZE:
      self->Layout();
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kFilterEdit && HIWORD(wParam) == EN_CHANGE) {
        // Setting a timer with the same ID restarts it, so the list is refilled only after a pause
        // in typing. With a delay of 500 ms, changes at 0, 200 and 400 ms lead to one refill at
        // about 900 ms.
        SetTimer(window, kFilterTimer, ScriptManagerFilterDelay(), nullptr);
        return TRUE;
      }
      // Commands are recognised by range, so a new one needs an ID between kNewScript and kRescan
      // to reach RunCommand.
      if (LOWORD(wParam) >= kNewScript && LOWORD(wParam) <= kRescan) {
        self->RunCommand(LOWORD(wParam));
        return TRUE;
      }
      // A modeless dialog is closed with DestroyWindow; EndDialog is for modal ones.
      if (LOWORD(wParam) == IDCANCEL) {
        DestroyWindow(window);
        return TRUE;
      }
      return FALSE;
    case WM_TIMER:
      if (wParam != kFilterTimer) return FALSE;
      // Timers repeat until killed, and this one is meant to fire once per pause.
      KillTimer(window, kFilterTimer);
      {
        char text[260] = "";
        GetDlgItemTextA(window, kFilterEdit, text, sizeof text);
        // A character typed and deleted within the delay leaves the text as it was, and the refill
        // is saved.
        if (self->m_filter != text) {
          self->m_filter = text;
          self->Refill();
        }
      }
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(kScriptList)) return FALSE;
      self->OnNotify(*header, lParam);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace MRScript::Internal
