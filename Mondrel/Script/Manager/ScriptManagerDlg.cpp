/*
 * Runs a modeless window that lists script records and acts on the selected one. Messages enter
 * through DialogProc, which passes list notifications to OnNotify and menu commands to RunCommand.
 * The records stay with the manager: a row carries just the record's index plus one, and handlers
 * look the record up again when they need it. Refill hands the manager this window and the filter
 * text, while AddRow and UpdateRow turn records into rows. OnInitDialog has to measure the margins
 * and settle the columns before it loads settings, since Layout and the stored column order depend
 * on them. OnDestroy saves the settings and then reports the closing to the manager, unless Detach
 * caused it.
 */
#include "Mondrel/Script/Manager/ScriptManagerDlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Mondrel/Script/Compile/CompileDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/NewScriptDlg.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Mondrel/Script/Manager/ScriptManager.h"
#include "Mondrel/Script/ScriptRecord.h"
#include "Mondrel/Script/Manager/ScriptRenameDialog.h"
#include "Mondrel/Script/VersionControl/ScriptVersionControl.h"
#include "Mondrel/Script/SourceScripts.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace MRScript::Internal {

namespace {

// The filter's delay: the Object Window's setting (500 ms when it is missing).
UINT ScriptManagerFilterDelay() {
  const Setting* delay = INISettingCollection::GetSingleton()->Find("iObjectWindowFilterDelay:General");
  // A setting of zero or below counts as missing too, so the timer gets a positive delay in every
  // case.
  return delay != nullptr && delay->GetInt() > 0 ? static_cast<UINT>(delay->GetInt()) : 500u;
}

// The offset of one keeps record 0 apart from "no data": index 0 is stored as 1, index 7 as 8, and
// a null pointer means that no row or no data was found. Every reader has to test for zero first
// and then subtract one; dropping either half of this pairing would address the wrong record.
void* RowDataOf(const ScriptRecord& record) { return reinterpret_cast<void*>(uintptr_t(record.m_index) + 1); }

// Equal flags compare equal, else the record without the flag comes first.
int CompareFlags(uint8_t first, uint8_t second) { return first == second ? 0 : (first == 0 ? -1 : 1); }

// LVN_GETINFOTIP's flag: the item text is shown whole (not cut).
constexpr DWORD kInfoTipUnfolded = 0x0001;

// Used by LoadSettings for a column without a stored positive width. OnInitDialog inserts the
// columns with the same numbers, so a change here needs one there.
constexpr int kDefaultColumnWidths[ScriptManagerDlg::kColumnCount] = {250, 75, 75, 75, 75, 75};
constexpr const char* kSettingSection = "常规";

// The leading ".\" matters: the private profile functions look for a bare file name in the Windows
// directory, not in the current one.
std::string ManagerPreferencesPath() { return std::string(".\\") + kEditorPrefsINIFile; }

// A colour of three integer settings "<prefix>R:General" ... with defaults.
COLORREF SettingColour(const char* prefix, int red, int green, int blue) {
  // The channels fall back one by one, so a file that sets just the red part still gets the
  // default green and blue.
  int parts[3] = {red, green, blue};
  const char* channels[3] = {"R", "G", "B"};
  for (int i = 0; i < 3; ++i) {
    char name[128];
    std::snprintf(name, sizeof name, "%s%s:General", prefix, channels[i]);
    if (const Setting* setting = INISettingCollection::GetSingleton()->Find(name)) parts[i] = setting->GetInt();
  }
  // The mask keeps a value outside 0 to 255 from spilling into the neighbouring channel; 300, for
  // example, becomes 44.
  return RGB(parts[0] & 0xFF, parts[1] & 0xFF, parts[2] & 0xFF);
}

// Each colour is read once, on first use.
COLORREF LockedColour() {
  // Being a function-local static, the colour stays as first read: a setting changed later has no
  // effect until the program starts again.
  static const COLORREF colour = SettingColour("iTextColorLockedForm", 255, 0, 0);
  return colour;
}

COLORREF OwnColour() {
  static const COLORREF colour = SettingColour("iTextColorMyForm", 0, 120, 0);
  return colour;
}

// Whether window is this program's and answers the question with nonzero.
bool WantsScript(HWND window, const char* name) {
  if (window == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // The message carries a raw pointer to the name, which means something in this address space
  // alone, and WM_USER numbers have a different meaning in each window class. Asking a window of
  // another process could make it act on a number it understands differently, so such windows are
  // turned down before anything is sent.
  if (process != GetCurrentProcessId()) return false;
  return SendMessageA(window, ScriptManagerDlg::kWantsScriptMessage, 0, reinterpret_cast<LPARAM>(name)) != 0;
}

}  // namespace

ScriptManagerDlg::ScriptManagerDlg(ScriptManager& manager, uint32_t number) : m_manager(manager), m_number(number) {}

// The window has to go while this class is still alive: once the base destructor runs, virtual
// calls no longer reach this DialogProc, and OnDestroy could not save the settings.
ScriptManagerDlg::~ScriptManagerDlg() { Detach(); }

void ScriptManagerDlg::Open(HWND parent) {
  // The object is reused after its window closes, so a flag left from an earlier Detach is
  // cleared; otherwise OnDestroy would not report the next closing to the manager.
  m_detached = false;
  Create(kDialog, parent);
}

bool ScriptManagerDlg::ShowOnTop() {
  if (GetWindow() == nullptr) return false;
  Show(true);
  return BringToTop();
}

void ScriptManagerDlg::Detach() {
  if (GetWindow() == nullptr) return;
  // Set before Destroy, because OnDestroy reads it while the window is going down and then leaves
  // out the call back into the manager.
  m_detached = true;
  Destroy();
}

HWND ScriptManagerDlg::List() const { return GetItem(kScriptList); }

// Loading and saving both build their keys here, which keeps them in step. For window 2 the suffix
// " Filter" gives "Ostrel Manager Window 2 Filter", and an empty or null suffix gives the bare
// name under which the placement is kept.
std::string ScriptManagerDlg::SettingKey(const char* suffix) const {
  char key[128];
  std::snprintf(key, sizeof key, "Ostrel Manager Window %u%s", m_number, suffix != nullptr ? suffix : "");
  return key;
}

// Gives every column's text from the record alone, except column 5, which queries version control
// at the time of the call. That column is empty while there is no VM or the version control
// columns are not shown.
std::string ScriptManagerDlg::CellText(const ScriptRecord& record, int column) const {
  char text[32];
  switch (column) {
    case 0:
      return record.m_name.c_str();
    case 1:
      return record.m_loaded != 0 ? "Yes" : "No";
    case 2:
      return record.m_source != 0 ? "Yes" : "No";
    case 3:
      std::snprintf(text, sizeof text, "%d", int(record.m_users.size()));
      return text;
    case 4:
      return ScriptVersionControl::GetStatusName(record.m_status);
    case 5: {
      MondrelVM* vm = MondrelVM::GetSingletonOrNull();
      if (vm == nullptr || !m_versionControlColumn) return std::string();
      std::string users;
      vm->GetScriptVersionControl().GetOtherCheckouts(record.m_name.c_str(),
                                                      record.m_status == ScriptVersionControl::kCheckedOutHere, users);
      return users;
    }
    default:
      return std::string();
  }
}

// Falls through a chain of placeholders: no record, not compiled, no documentation. A missing VM
// or an unknown type ends in the last one as well.
std::string ScriptManagerDlg::InfoTip(const ScriptRecord* record) {
  if (record == nullptr) return "<bad list ID>";
  if (record->m_loaded == 0) return "<not compiled>";
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // Held in a local until the return, because the documentation pointer below may point into
  // storage the type object owns.
  const QXScriptObjectTypeInfo::Pointer type = vm != nullptr ? vm->GetScriptObjectType(record->m_name.c_str()) : nullptr;
  const char* documentation = type ? type->GetDocumentation().c_str() : "";
  return documentation != nullptr && documentation[0] != '\0' ? documentation : "<no docstring>";
}

// Asks the window under the point first and then its parent. Even when the parent is the one that
// agrees, the result is the window under the point, so a caller that wants to reach the parent has
// to go there itself, as EndDrag does.
HWND ScriptManagerDlg::FindDropTarget(POINT screen, const char* name) {
  HWND window = WindowFromPoint(screen);
  if (WantsScript(window, name)) return window;
  HWND parent = window != nullptr ? GetParent(window) : nullptr;
  return WantsScript(parent, name) ? window : nullptr;
}

void ScriptManagerDlg::Refill() {
  HWND list = List();
  if (list == nullptr) return;
  // The selection follows the script by its name (the row's text): a
  // rebuild gives the records new indexes before the rows are refilled.
  char name[260] = "";
  ListViewGetSelectedText(list, name, sizeof name);
  m_manager.FillList(*this, m_filter.c_str());
  if (name[0] != '\0') {
    // The lookup has to come after FillList, since the item data to select is made from the
    // record's new index. When the script is gone, nothing is selected.
    if (const ScriptRecord::Pointer again = m_manager.FindScript(name)) {
      ListViewSelectItemByData(list, RowDataOf(*again), false);
    }
  }
}

void ScriptManagerDlg::ClearRows() {
  if (HWND list = List()) SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
}

void ScriptManagerDlg::AddRow(const ScriptRecord& record) {
  HWND list = List();
  if (list == nullptr) return;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // The row goes in at the end with its item data already set, because UpdateRow finds it by that
  // data and not by position. If the insertion fails there is no row to fill.
  if (ListViewInsertTextItem(list, record.m_name.c_str(), count, -1, RowDataOf(record)) < 0) return;
  UpdateRow(record);
}

// Finds the row by the record's item data, so it works whatever the sort order, and does nothing
// for a record the filter keeps out of the list. Column 0 is left alone: the name was set when the
// row was inserted.
void ScriptManagerDlg::UpdateRow(const ScriptRecord& record) {
  HWND list = List();
  if (list == nullptr) return;
  const int row = ListViewFindItemByData(list, RowDataOf(record));
  if (row < 0) return;
  ListViewSetSubItemText(list, record.m_loaded != 0 ? "Yes" : "No", row, 1);
  ListViewSetSubItemText(list, record.m_source != 0 ? "Yes" : "No", row, 2);
  char users[16];
  std::snprintf(users, sizeof users, "%d", int(record.m_users.size()));
  ListViewSetSubItemText(list, users, row, 3);
  if (m_versionControlColumn) {
    ListViewSetSubItemText(list, ScriptVersionControl::GetStatusName(record.m_status), row, 4);
    // Who has it open is asked for only when the cell is drawn.
    ListViewSetSubItemText(list, LPSTR_TEXTCALLBACKA, row, 5);
  }
}

void ScriptManagerDlg::Sort() {
  if (HWND list = List()) {
    // With LVM_SORTITEMS the list passes the item data of two rows to CompareRows, not their
    // positions, and passes this object through as the third argument.
    SendMessageA(list, LVM_SORTITEMS, WPARAM(this), reinterpret_cast<LPARAM>(&CompareRows));
  }
}

// Clears the output first, so that after a false return the caller holds a null record and not an
// older one. Index 0 arrives here as data 1.
bool ScriptManagerDlg::GetSelectedEntry(ScriptRecord::Pointer& record) const {
  record = ScriptRecord::Pointer();
  HWND list = List();
  const uintptr_t data = list != nullptr ? reinterpret_cast<uintptr_t>(ListViewGetSelectedData(list)) : 0;
  if (data != 0) record = m_manager.GetScript(uint32_t(data - 1));
  return bool(record);
}

HMENU ScriptManagerDlg::BuildPopupMenu() const {
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(kPopupMenu));
  HMENU popup = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
  if (popup == nullptr) {
    // The sub-menu belongs to the loaded menu, so destroying the outer handle frees both. For the
    // same reason the outer menu is what gets returned, and the caller takes sub-menu 0 from it
    // again.
    if (menu != nullptr) DestroyMenu(menu);
    return nullptr;
  }
  ScriptRecord::Pointer record;
  const bool selected = GetSelectedEntry(record);
  const bool source = selected && record->m_source != 0;
  const uint32_t status = selected ? record->m_status : 0;
  // Commands missing from this table, such as new script, new window and rescan, need no selection
  // and keep the state the menu resource gives them.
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
    CreateScript();
    return;
  }
  ScriptRecord::Pointer record;
  // Everything below acts on a record, so a command without a selected row ends here without a
  // message.
  if (!GetSelectedEntry(record)) return;
  // Version control is given the file name with its extension, while the compiler, the editor and
  // the user list take the bare script name.
  const std::string name = record->m_name.c_str();
  const std::string file = name + ".osc";
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  switch (command) {
    case kOpenInEditor:
      if (!OpenScriptSourceInShell(name.c_str())) {
        MessageBoxA(GetWindow(), "Unable to launch external editor for script", "Ostrel Script", MB_OK | MB_ICONERROR);
      }
      break;
    case kCheckIn: {
      std::string comment;
      // Backing out of the comment prompt is not an error, so it leaves without a message and
      // before version control is touched.
      if (!GetCheckInComment(GetWindow(), comment)) break;
      if (vm != nullptr && vm->GetScriptVersionControl().CheckIn(std::vector<std::string>{file}, comment.c_str())) {
        m_manager.RefreshScriptStatus(record->m_index, true);
      } else {
        MessageBoxA(GetWindow(), "Unable to check in script to perforce", "Ostrel Script", MB_OK | MB_ICONERROR);
      }
      break;
    }
    // Both commands make the same call, which checks out or adds as needed; they differ just in
    // the message shown when it fails.
    case kCheckOut:
    case kAddToPerforce:
      if (vm != nullptr && vm->GetScriptVersionControl().CheckOutOrAdd(file.c_str())) {
        m_manager.RefreshScriptStatus(record->m_index, true);
      } else {
        MessageBoxA(GetWindow(),
                    command == kCheckOut ? "Unable to check out script or add it to perforce"
                                         : "Unable to add script to perforce",
                    "Ostrel Script", MB_OK | MB_ICONERROR);
      }
      break;
    case kRevert:
      // The question comes first in the condition, so nothing is reverted unless the answer is
      // yes.
      if (MessageBoxA(GetWindow(), "Are you sure you wish to revert the selected script? Your changes will be lost.",
                      ScriptVersionControl::kCaption, MB_ICONWARNING | MB_YESNO) == IDYES &&
          vm != nullptr && vm->GetScriptVersionControl().Revert(file.c_str())) {
        m_manager.RefreshScriptStatus(record->m_index, true);
      }
      break;
    case kUseInfo:
      m_manager.ShowScriptUsers(name.c_str());
      break;
    case kCompile:
      CompileScripts(GetWindow(), std::vector<std::string>{name});
      break;
    default:
      break;
  }
}

void ScriptManagerDlg::CreateScript() {
  std::string name;
  // A cancelled dialog or an empty name leaves before version control, the compiler or the list is
  // touched.
  if (!CreateNewScript(GetWindow(), std::string(), name) || name.empty()) return;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || !vm->GetScriptVersionControl().CheckOutOrAdd((name + ".osc").c_str())) {
    MessageBoxA(GetWindow(), "Unable to add the new script file to perforce.", "Add Script", MB_OK | MB_ICONERROR);
  } else {
    std::string output;
    // A failed compile shows the compiler's output and still goes on to AddScript, so the script
    // is listed either way.
    if (!vm->RunScriptCompiler(name, vm->GetSourceFolder(), vm->GetCompiledFolder(), output)) {
      ShowErrorDlg(GetWindow(), output);
    }
  }
  // Listed even when version control refused it: the source exists, uncompiled.
  m_manager.AddScript(name.c_str());
}

// Unpacks both rows' item data into records and compares them by the current sort column. Column 5
// has no case of its own and sorts by name, which avoids asking version control for every
// comparison. A row whose record cannot be found compares equal to any other.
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
      result = a->m_users.size() == b->m_users.size() ? 0 : (a->m_users.size() < b->m_users.size() ? -1 : 1);
      break;
    case 4:
      result = strcasecmp(ScriptVersionControl::GetStatusName(a->m_status),
                          ScriptVersionControl::GetStatusName(b->m_status));
      break;
    default:
      result = strcasecmp(a->m_name.c_str(), b->m_name.c_str());
      break;
  }
  // One ascending comparison serves both directions: a script with 2 users against one with 5
  // gives -1, and 1 when descending.
  return self->m_descending ? -result : result;
}

void ScriptManagerDlg::OnInitDialog() {
  HWND window = GetWindow();
  RECT client = {};
  GetClientRect(window, &client);
  // Gives a control's rectangle in client coordinates. MapWindowPoints treats the RECT as two
  // points, hence the count of 2.
  auto measure = [window](int id, RECT& rect) {
    HWND control = GetDlgItem(window, id);
    if (control == nullptr) return false;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<LPPOINT>(&rect), 2);
    return true;
  };
  RECT rect = {};
  if (measure(kScriptList, rect)) {
    // The margins must be taken while the dialog still has its template size, before LoadSettings
    // moves the window, because that move can lead to Layout, which works from them.
    m_listMargins[0] = rect.left;
    m_listMargins[1] = rect.top;
    m_listMargins[2] = client.right - rect.right;
    m_listMargins[3] = client.bottom - rect.bottom;
  }
  if (measure(kFilterEdit, rect)) {
    m_filterMargins[0] = rect.left;
    m_filterMargins[1] = client.right - rect.right;
    m_filterMargins[2] = rect.bottom - rect.top;
  }
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // Decided once per window, ahead of the columns: it settles whether there are four or six, and
  // UpdateRow and CellText rely on the same flag afterwards.
  m_versionControlColumn = vm != nullptr && vm->GetScriptVersionControl().IsEnabled();
  if (HWND list = List()) {
    ListViewInsertColumn(list, 0, "脚本名称", 250, LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "Compiled", 75, LVCFMT_LEFT);
    ListViewInsertColumn(list, 2, "Has Source", 75, LVCFMT_LEFT);
    ListViewInsertColumn(list, 3, "使用信息", 75, LVCFMT_LEFT);
    if (m_versionControlColumn) {
      ListViewInsertColumn(list, 4, "Perforce", 75, LVCFMT_LEFT);
      ListViewInsertColumn(list, 5, "已用", 75, LVCFMT_LEFT);
    }
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
  }
  LoadSettings();
  // If setting the text raises EN_CHANGE and starts the filter timer, the timer finds the text
  // equal to m_filter and does not fill the list a second time.
  SetDlgItemTextA(window, kFilterEdit, m_filter.c_str());
  Refill();
  ShowWindow(window, SW_SHOW);
}

void ScriptManagerDlg::LoadSettings() {
  const std::string path = ManagerPreferencesPath();
  int placement[4] = {};
  if (LoadWindowPlacement(SettingKey("").c_str(), placement)) {
    MoveWindow(GetWindow(), placement[0], placement[1], placement[2], placement[3], TRUE);
  }
  char text[1024] = "";
  GetPrivateProfileStringA(kSettingSection, SettingKey(" Filter").c_str(), "", text, sizeof text, path.c_str());
  m_filter = text;
  HWND list = List();
  if (list == nullptr) return;
  const int columns = ListViewGetColumnCount(list);
  text[0] = '\0';
  GetPrivateProfileStringA(kSettingSection, SettingKey(" Column Order").c_str(), "", text, sizeof text, path.c_str());
  if (text[0] != '\0') {
    int order[kColumnCount] = {};
    int count = 0;
    // Reads a comma-separated list: "0,2,1,3" becomes {0, 2, 1, 3} with a count of 4. atoi stops
    // at the comma by itself, and the loop ends after the last part or after six, the size of the
    // array.
    for (const char* part = text; part != nullptr && count < kColumnCount; ++count) {
      order[count] = std::atoi(part);
      part = std::strchr(part, ',');
      if (part != nullptr) ++part;
    }
    // An order naming a column this window does not have is not applied.
    bool valid = count == columns;
    for (int i = 0; i < count && valid; ++i) valid = order[i] >= 0 && order[i] < columns;
    if (valid) SendMessageA(list, LVM_SETCOLUMNORDERARRAY, WPARAM(count), reinterpret_cast<LPARAM>(order));
  }
  for (int column = 0; column < columns && column < kColumnCount; ++column) {
    char key[160];
    std::snprintf(key, sizeof key, "%s", SettingKey(" Column Size ").c_str());
    std::snprintf(key + std::strlen(key), sizeof key - std::strlen(key), "%d", column);
    const int width = int(GetPrivateProfileIntA(kSettingSection, key, 0, path.c_str()));
    // A missing key reads as 0, so absent, zero and negative widths all take the column's default.
    SendMessageA(list, LVM_SETCOLUMNWIDTH, WPARAM(column), width > 0 ? width : kDefaultColumnWidths[column]);
  }
}

void ScriptManagerDlg::SaveSettings() {
  const std::string path = ManagerPreferencesPath();
  SaveWindowPlacement(GetWindow(), SettingKey("").c_str());
  WritePrivateProfileStringA(kSettingSection, SettingKey(" Filter").c_str(), m_filter.c_str(), path.c_str());
  HWND list = List();
  if (list == nullptr) return;
  const int columns = ListViewGetColumnCount(list);
  int order[kColumnCount] = {};
  // The order is written when all six columns are present. A window without the version control
  // columns has four, so it leaves the stored order as it was.
  if (columns == kColumnCount &&
      SendMessageA(list, LVM_GETCOLUMNORDERARRAY, WPARAM(kColumnCount), reinterpret_cast<LPARAM>(order)) != 0) {
    std::string text;
    for (int i = 0; i < kColumnCount; ++i) text += (i == 0 ? "" : ",") + std::to_string(order[i]);
    WritePrivateProfileStringA(kSettingSection, SettingKey(" Column Order").c_str(), text.c_str(), path.c_str());
  }
  for (int column = 0; column < columns && column < kColumnCount; ++column) {
    const std::string key = SettingKey(" Column Size ") + std::to_string(column);
    const std::string width = std::to_string(int(SendMessageA(list, LVM_GETCOLUMNWIDTH, WPARAM(column), 0)));
    WritePrivateProfileStringA(kSettingSection, key.c_str(), width.c_str(), path.c_str());
  }
}

void ScriptManagerDlg::OnDestroy() {
  HWND window = GetWindow();
  if (window == nullptr) return;
  // The order matters here. The list and the filter still exist during WM_DESTROY, so their state
  // can still be read, and the manager is told last, when nothing more is needed from this window.
  KillTimer(window, kFilterTimer);
  if (m_dragging) EndDrag(false);
  SaveSettings();
  if (!m_detached) m_manager.OnManagerWindowClosed(m_number);
}

void ScriptManagerDlg::Layout() {
  HWND window = GetWindow();
  if (window == nullptr) return;
  RECT client = {};
  GetClientRect(window, &client);
  if (HWND list = List()) {
    // Keeps the gaps to all four edges. With a left and right margin of 10 and a client width of
    // 800, the list becomes 800 - 10 - 10 = 780 wide.
    MoveWindow(list, m_listMargins[0], m_listMargins[1], client.right - m_listMargins[2] - m_listMargins[0],
               client.bottom - m_listMargins[3] - m_listMargins[1], TRUE);
  }
  if (HWND filter = GetDlgItem(window, kFilterEdit)) {
    RECT rect = {};
    GetWindowRect(filter, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<LPPOINT>(&rect), 2);
    // The filter stretches sideways only: its top is read back from where it stands now, and its
    // height is the one measured at the start.
    MoveWindow(filter, m_filterMargins[0], rect.top, client.right - m_filterMargins[1] - m_filterMargins[0],
               m_filterMargins[2], TRUE);
  }
}

INT_PTR ScriptManagerDlg::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
    // Without this answer to the first stage the list would not ask about single rows, and the
    // colours below would never be applied.
    SetMessageResult(CDRF_NOTIFYITEMDRAW);
    return TRUE;
  }
  if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return FALSE;
  // At the item stage lItemlParam holds the row's item data, again the index plus one. Rows with
  // another status or without a record keep the list's own colour.
  const uintptr_t data = uintptr_t(draw.nmcd.lItemlParam);
  const ScriptRecord::Pointer record = data != 0 ? m_manager.GetScript(uint32_t(data - 1)) : ScriptRecord::Pointer();
  if (record && record->m_status == ScriptVersionControl::kCheckedOutElsewhere) draw.clrText = LockedColour();
  if (record && record->m_status == ScriptVersionControl::kCheckedOutHere) draw.clrText = OwnColour();
  SetMessageResult(CDRF_NEWFONT);
  return TRUE;
}

void ScriptManagerDlg::BeginDrag() {
  ScriptRecord::Pointer record;
  if (m_dragging || !GetSelectedEntry(record)) return;
  SetSplitterBarsEnabled(false);
  SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(kDragCursor)));
  // The capture brings mouse moves and the button release to this dialog even while the cursor is
  // over other windows, which the drag depends on.
  SetCapture(GetWindow());
  // The name is copied, so the drag no longer depends on the selection or the record, for instance
  // when the list is refilled meanwhile.
  m_dragName = record->m_name.c_str();
  m_dragging = true;
}

void ScriptManagerDlg::OnDragMove() {
  POINT cursor = {};
  GetCursorPos(&cursor);
  const bool accepts = FindDropTarget(cursor, m_dragName.c_str()) != nullptr;
  SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(accepts ? kDropCursor : kDragCursor)));
}

void ScriptManagerDlg::EndDrag(bool drop) {
  // The drag state is reset before any message goes out, so mouse messages that arrive during
  // those calls are not taken for part of the drag; the local copy keeps the name valid until both
  // calls return.
  const std::string name = m_dragName;
  m_dragging = false;
  m_dragName.clear();
  if (drop) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    if (HWND target = FindDropTarget(cursor, name.c_str())) {
      SendMessageA(target, kAddScriptMessage, 0, reinterpret_cast<LPARAM>(name.c_str()));
      // The parent gets the message as well, because FindDropTarget does not tell which of the two
      // accepted the script.
      if (HWND parent = GetParent(target)) SendMessageA(parent, kAddScriptMessage, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
  }
  // Done with or without a drop, so that a window destroyed in the middle of a drag also gives
  // back the capture and the cursor.
  SetSplitterBarsEnabled(true);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  ReleaseCapture();
}

INT_PTR ScriptManagerDlg::OnNotify(const NMHDR& header, LPARAM lParam) {
  HWND window = GetWindow();
  switch (header.code) {
    case UINT(NM_RCLICK):
      if (HMENU menu = BuildPopupMenu()) {
        POINT cursor = {};
        GetCursorPos(&cursor);
        // Without TPM_RETURNCMD the choice comes back as a WM_COMMAND message, which DialogProc
        // passes to RunCommand.
        TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
        DestroyMenu(menu);
      }
      return TRUE;
    case UINT(NM_DBLCLK):
      RunCommand(kOpenInEditor);
      return TRUE;
    case UINT(NM_CUSTOMDRAW):
      return OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
    case UINT(LVN_KEYDOWN): {
      const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
      if (key->wVKey == VK_F5 && (GetKeyState(VK_CONTROL) & 0x8000) != 0) ExportListViewToTextFile(header.hwndFrom);
      return TRUE;
    }
    case UINT(LVN_BEGINDRAG):
      BeginDrag();
      return TRUE;
    case UINT(LVN_GETDISPINFOA): {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return TRUE;
      // The row's data is taken from the request when it is there and looked up by row number
      // otherwise.
      const uintptr_t data = uintptr_t(info->item.lParam != 0 ? info->item.lParam
                                                              : LPARAM(ListViewGetItemData(header.hwndFrom, info->item.iItem)));
      const ScriptRecord::Pointer record = data != 0 ? m_manager.GetScript(uint32_t(data - 1)) : ScriptRecord::Pointer();
      const std::string text = record ? CellText(*record, info->item.iSubItem) : std::string();
      std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text.c_str());
      return TRUE;
    }
    case UINT(LVN_GETINFOTIPA): {
      auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(lParam);
      if (tip->pszText == nullptr || tip->cchTextMax <= 0) return TRUE;
      const uintptr_t data = reinterpret_cast<uintptr_t>(ListViewGetItemData(header.hwndFrom, tip->iItem));
      const ScriptRecord::Pointer record = data != 0 ? m_manager.GetScript(uint32_t(data - 1)) : ScriptRecord::Pointer();
      std::string text = InfoTip(record.Get());
      // A cut item text is shown first, the tip after a line break.
      if ((tip->dwFlags & kInfoTipUnfolded) == 0) text = std::string(tip->pszText) + "\n" + text;
      // The tip is put together in a separate string first, because the buffer written here is
      // also where the item text was read from. Text that does not fit is cut and still
      // terminated.
      std::snprintf(tip->pszText, size_t(tip->cchTextMax), "%s", text.c_str());
      return TRUE;
    }
    case UINT(LVN_COLUMNCLICK): {
      const auto* click = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // Sorting starts on column 0 ascending, so a first click on the name header already turns it
      // to descending. A click on column 3 then sorts by user count ascending, and a second one
      // reverses that.
      if (click->iSubItem == m_sortColumn) {
        m_descending = !m_descending;
      } else {
        m_sortColumn = click->iSubItem;
        m_descending = false;
      }
      Sort();
      return TRUE;
    }
    case UINT(LVN_ITEMCHANGED): {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // Lets through just the change from not selected to selected; focus changes and deselection
      // would otherwise set off the three refreshes below without need.
      if ((change->uChanged & LVIF_STATE) == 0 || (change->uNewState & LVIS_SELECTED) == 0 ||
          (change->uOldState & LVIS_SELECTED) != 0) {
        return TRUE;
      }
      const uintptr_t data = reinterpret_cast<uintptr_t>(ListViewGetItemData(header.hwndFrom, change->iItem));
      if (data == 0) return TRUE;
      const uint32_t index = uint32_t(data - 1);
      m_manager.RefreshScriptState(index);
      m_manager.RefreshScriptStatus(index, false);
      m_manager.RefreshScriptUsers(index);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

INT_PTR ScriptManagerDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = GetWindow();
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      return TRUE;
    case WM_CLOSE:
      Destroy();
      return TRUE;
    case WM_SIZE:
      Layout();
      return TRUE;
    case WM_GETMINMAXINFO: {
      // The minimum of 175 by 100 is in dialog units, which MapDialogRect turns into pixels for
      // the dialog's font. When that is not possible, the system's own limits stay.
      RECT minimum = {0, 0, 175, 100};
      if (window != nullptr && MapDialogRect(window, &minimum)) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = minimum.right;
        info->ptMinTrackSize.y = minimum.bottom;
      }
      return 1;
    }
    case WM_MOUSEMOVE:
      if (!m_dragging) return FALSE;
      OnDragMove();
      return TRUE;
    case WM_LBUTTONUP:
      if (!m_dragging) return FALSE;
      EndDrag(true);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kFilterEdit && HIWORD(wParam) == EN_CHANGE) {
        // Setting a timer with the same id restarts it. With a delay of 500 ms and a key every 200
        // ms, the list is refilled once, 500 ms after the last key.
        SetTimer(window, kFilterTimer, ScriptManagerFilterDelay(), nullptr);
        return TRUE;
      }
      // Relies on the Command values running without a gap from kNewScript to kRescan; a command
      // added outside that range would not reach RunCommand.
      if (LOWORD(wParam) >= kNewScript && LOWORD(wParam) <= kRescan) {
        RunCommand(LOWORD(wParam));
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        Destroy();
        return TRUE;
      }
      return FALSE;
    case WM_TIMER:
      if (wParam != kFilterTimer) return FALSE;
      // Windows timers repeat, so this one is stopped to make it fire once per pause in typing.
      KillTimer(window, kFilterTimer);
      {
        char text[260] = "";
        GetDlgItemTextA(window, kFilterEdit, text, sizeof text);
        if (m_filter != text) {
          m_filter = text;
          Refill();
        }
      }
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(kScriptList)) return FALSE;
      return OnNotify(*header, lParam);
    }
    default:
      return FALSE;
  }
}

}  // namespace MRScript::Internal
