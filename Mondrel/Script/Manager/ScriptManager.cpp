/*
 * Keeps the script records and the windows that show them in step. Records live in an array with a
 * by-name index beside it, and the two are filled and emptied together, so that a name leads to
 * its own record. Notices that name scripts are turned into an index and end in a refresh method,
 * which rereads one part of the record and then updates the open manager windows. The window
 * objects belong to two vectors, while plain pointers to them move between the open and closed
 * tables as windows open and close.
 */
#include "Mondrel/Script/Manager/ScriptManager.h"

#include <cctype>
#include <memory>

#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/ObjectBindPolicy.h"
#include "Mondrel/Script/Manager/ScriptManagerDlg.h"
#include "Mondrel/Script/Manager/ScriptUseInfoDlg.h"
#include "Mondrel/Script/VersionControl/ScriptVersionControl.h"
#include "Mondrel/Script/SourceScripts.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/EditorTimer.h"
#include "Mondrel/misc/VersionControl/FileInfo.h"
#include "Mondrel/Script/VersionControl/MRPerforce.h"
#include "Mondrel/misc/VersionControl/FileInfo.h"
#include "Mondrel/misc/VersionControl/IClient.h"
#include "Platform/Win32/Win32User.h"

namespace MRScript::Internal {

namespace {

// Kept outside the instance, so a clock can be set before CreateInstance and stays set after
// DestroyInstance.
ScriptManager::Clock g_scriptManagerClock = nullptr;

std::unique_ptr<ScriptManager>& ScriptManagerInstance() {
  static std::unique_ptr<ScriptManager> s_instance;
  return s_instance;
}

uint32_t ScriptManagerNow() {
  return g_scriptManagerClock != nullptr ? g_scriptManagerClock() : EditorTimer::GetCurrentTimeMs();
}

// The one place the users of a script are read: the bind policy's users table.
void CopyScriptUsers(const QXFixedString& name, ScriptRecord::Users& users) {
  // Emptied before the VM is looked up, so without a VM the script ends with no users instead of
  // its former ones.
  users.clear();
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return;
  ObjectBindPolicy::HandleSet handles;
  vm->GetBindPolicy().GetScriptUsers(name, handles);
  for (auto it = handles.Begin(); !it.IsEnd(); it.Next()) users.insert(*it.GetKey());
}

// Tries the filter at each position of the name: for "QuestDoor" and "door" the match starts at
// position 5 and i reaches 4, the filter's end. An empty filter is tested first and so admits even
// a null name.
bool NameContainsIgnoringCase(const char* name, const char* filter) {
  if (filter == nullptr || filter[0] == '\0') return true;
  if (name == nullptr) return false;
  for (const char* start = name; *start != '\0'; ++start) {
    size_t i = 0;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    while (filter[i] != '\0' && start[i] != '\0' &&
           std::tolower(static_cast<unsigned char>(start[i])) == std::tolower(static_cast<unsigned char>(filter[i]))) {
      ++i;
    }
    if (filter[i] == '\0') return true;
  }
  return false;
}

}  // namespace

void ScriptManager::CreateInstance() {
  if (ScriptManagerInstance() == nullptr) ScriptManagerInstance().reset(new ScriptManager());
}

ScriptManager* ScriptManager::GetInstance() { return ScriptManagerInstance().get(); }

// reset stores null before it deletes the object, so GetInstance already answers null while the
// destructor runs.
void ScriptManager::DestroyInstance() { ScriptManagerInstance().reset(); }

ScriptManager::Clock ScriptManager::SetClock(Clock clock) {
  const Clock previous = g_scriptManagerClock;
  g_scriptManagerClock = clock;
  return previous;
}

ScriptManager::ScriptManager() {
  // Registration is tried only here, so the VM must exist before the instance is made for notices
  // about users to arrive.
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) vm->GetBindPolicy().SetUsersListener(this);
}

ScriptManager::~ScriptManager() {
  // Stops the notices first, so the bind policy no longer calls an object that is being taken
  // apart.
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) vm->GetBindPolicy().SetUsersListener(nullptr);
  // A window still open at exit goes first, so its procedure never reaches a deleted object.
  for (const std::unique_ptr<ScriptManagerDlg>& window : m_managerWindowObjects) window->Detach();
  // Both loops walk the owning vectors, which the window-closed handlers leave alone; a handler
  // called meanwhile changes the open and closed tables but not the sequence being walked.
  for (const std::unique_ptr<ScriptUseInfoDlg>& window : m_useWindowObjects) window->Detach();
  m_openManagerWindows.clear();
  m_closedManagerWindows.Clear(true);
  m_openUseWindows.Clear();
  m_closedUseWindows.Clear(true);
  // The objects are deleted here, after the tables holding plain pointers to them were emptied.
  m_managerWindowObjects.clear();
  m_useWindowObjects.clear();
  m_records.Clear(true);
  m_indexByName.Clear();
}

// With version control enabled a record starts as not added, because a rebuild's query only
// overwrites the status of files it names.
uint32_t ScriptManager::StatusOfNewRecord() const {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr && vm->GetScriptVersionControl().IsEnabled() ? uint32_t(ScriptVersionControl::kNotAdded)
                                                                     : uint32_t(ScriptVersionControl::kUnknown);
}

ScriptRecord::Pointer ScriptManager::AppendRecord(const QXFixedString& name) {
  // The size before Add is the new record's index: with three records the next gets index 3.
  // Callers check first that the name has no record. Single records are never removed, so an index
  // holds until the next rebuild.
  ScriptRecord::Pointer record(new ScriptRecord(name, m_records.GetSize(), StatusOfNewRecord()));
  m_records.Add(record);
  m_indexByName.Insert(name, record->m_index);
  return record;
}

// Compiled scripts come first, then sources are merged in by name. Compiled A and B with sources B
// and C give A, B, C at indexes 0, 1, 2, and only B has both flags set.
void ScriptManager::RebuildScriptList() {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  // The index goes with the array: a name of the previous list must not
  // find the record that now has its index.
  m_records.Clear(false);
  m_indexByName.Clear();
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm != nullptr) {
    for (const std::string& compiled : vm->ListCompiledScripts()) {
      const QXFixedString name(compiled.c_str());
      if (m_indexByName.ContainsKey(name)) continue;
      ScriptRecord::Pointer record = AppendRecord(name);
      record->m_loaded = 1;
      CopyScriptUsers(name, record->m_users);
    }
  }
  std::vector<std::string> sources;
  ListSourceScripts(sources);
  for (const std::string& source : sources) {
    const QXFixedString name(source.c_str());
    uint32_t index = 0;
    if (m_indexByName.Lookup(name, index)) {
      m_records[index]->m_source = 1;
      continue;
    }
    ScriptRecord::Pointer record = AppendRecord(name);
    record->m_source = 1;
    CopyScriptUsers(name, record->m_users);
  }
  // One query for every file below the depot folder; a record it does not name keeps "Not Added".
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  if (vm != nullptr && vm->GetScriptVersionControl().IsEnabled() && client != nullptr) {
    char wildcard[260];
    vm->GetScriptVersionControl().GetDepotWildcard(wildcard, sizeof wildcard);
    std::vector<QXPerforce::FileInfo> infos;
    ++m_statusQueries;
    client->GetAllFileInfo(wildcard, infos);
    // Read after the query returns and shared by the whole answer, so each record it names counts
    // as freshly asked in RefreshScriptStatus.
    const uint32_t now = ScriptManagerNow();
    for (const QXPerforce::FileInfo& info : infos) {
      std::string file;
      StripFolderAndExtension(info.depotPath.c_str(), file);
      uint32_t index = 0;
      // A depot file without a record is passed over; the depot never adds scripts to the list.
      if (file.empty() || !m_indexByName.Lookup(QXFixedString(file.c_str()), index)) continue;
      m_records[index]->m_status = ScriptVersionControl::StatusFromFileInfo(info);
      m_records[index]->m_statusTime = now;
    }
  }
  // The windows are refilled once, after flags, users and statuses are all set.
  for (const auto& [number, window] : m_openManagerWindows) window->Refill();
  SetCursor(previous);
}

void ScriptManager::ShowScriptManager() {
  if (m_openManagerWindows.empty() && m_closedManagerWindows.GetSize() == 0) RebuildScriptList();
  for (const auto& [number, window] : m_openManagerWindows) {
    // The first window that reports success ends the search; if none does, another one is opened.
    if (window->ShowOnTop()) return;
  }
  OpenManagerWindow();
}

void ScriptManager::OpenManagerWindow() {
  ScriptManagerDlg* window = nullptr;
  if (m_closedManagerWindows.GetSize() != 0) {
    // The window closed last is reused first and keeps its number. If 1 and then 0 were closed, 0
    // comes back; only a new object takes the next number.
    const uint32_t last = m_closedManagerWindows.GetSize() - 1;
    window = m_closedManagerWindows[last];
    m_closedManagerWindows.RemoveRange(last, 1);
  } else {
    m_managerWindowObjects.push_back(std::make_unique<ScriptManagerDlg>(*this, m_nextWindowNumber++));
    window = m_managerWindowObjects.back().get();
  }
  // Entered in the table before Open, so the window already counts as open while it is being made.
  m_openManagerWindows[window->GetNumber()] = window;
  window->Open(QRNDialog::GetMainWindow());
}

void ScriptManager::OnScriptUsersChanged(const QXTArray<QXFixedString>& names) {
  for (uint32_t i = 0; i < names.GetSize(); ++i) {
    uint32_t index = 0;
    if (m_indexByName.Lookup(names[i], index)) RefreshScriptUsers(index);
  }
}

void ScriptManager::OnScriptsCompiled(const std::vector<std::string>& names) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  for (const std::string& name : names) {
    uint32_t index = 0;
    if (!m_indexByName.Lookup(QXFixedString(name.c_str()), index)) continue;
    // The kept type follows the file the compile wrote.
    if (vm != nullptr) vm->ReloadScriptType(name.c_str());
    // Must follow the reload, since the loaded flag is read from the type the VM holds.
    RefreshScriptState(index);
  }
}

void ScriptManager::OnScriptUsersCleared() {
  for (uint32_t i = 0; i < m_records.GetSize(); ++i) m_records[i]->m_users.clear();
  for (const auto& [number, window] : m_openManagerWindows) window->Refill();
}

void ScriptManager::AddScript(const char* text) {
  if (text == nullptr || text[0] == '\0') return;
  const QXFixedString name(text);
  if (m_indexByName.ContainsKey(name)) return;
  const uint32_t index = AppendRecord(name)->m_index;
  // The refill comes before the three refresh calls, which go on to update this record's row in
  // the open windows.
  for (const auto& [number, window] : m_openManagerWindows) window->Refill();
  RefreshScriptState(index);
  RefreshScriptStatus(index, false);
  RefreshScriptUsers(index);
}

void ScriptManager::RefreshScriptState(uint32_t index) {
  if (index >= m_records.GetSize()) return;
  ScriptRecord& record = *m_records[index];
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  QXScriptObjectTypeInfo::Pointer type = vm != nullptr ? vm->GetScriptObjectType(record.m_name.c_str()) : nullptr;
  // Needs a type that linked validly, whereas a rebuild sets the flag for each name the VM lists
  // as compiled. Without a VM the flag becomes 0.
  record.m_loaded = type && type->GetLinkState() == QXScriptObjectTypeInfo::kLinkedValid ? 1 : 0;
  record.m_source = SourceScriptExists(record.m_name.c_str()) ? 1 : 0;
  UpdateRows(record);
}

// A status exactly 5000 ms old is still kept; at 5001 it is asked again. Across a timer wrap, a
// last query at 0xFFFFFF00 and a present time of 0x00000100 differ by 0x200, or 512 ms, so the
// status is kept.
void ScriptManager::RefreshScriptStatus(uint32_t index, bool force) {
  if (index >= m_records.GetSize()) return;
  ScriptRecord& record = *m_records[index];
  const uint32_t now = ScriptManagerNow();
  // Time 0 is "never asked"; the difference stays right when the timer wraps.
  if (!force && record.m_statusTime != 0 && now - record.m_statusTime <= kStatusRefreshDelayMs) return;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // Leaves the query time untouched, so the next call tries again.
  if (vm == nullptr) return;
  ++m_statusQueries;
  record.m_status = vm->GetScriptVersionControl().GetFileStatus((std::string(record.m_name.c_str()) + ".osc").c_str());
  record.m_statusTime = now;
  UpdateRows(record);
}

void ScriptManager::RefreshScriptUsers(uint32_t index) {
  if (index >= m_records.GetSize()) return;
  ScriptRecord& record = *m_records[index];
  CopyScriptUsers(record.m_name, record.m_users);
  UpdateRows(record);
  ScriptUseInfoDlg* window = nullptr;
  // Runs after the record has its new users; a script without an open use window needs nothing
  // more.
  if (m_openUseWindows.Lookup(record.m_name, window) && window != nullptr) window->Refresh();
}

// The counted pointer keeps the record alive even if a rebuild empties the array. An index kept
// across a rebuild may mean another script.
ScriptRecord::Pointer ScriptManager::GetScript(uint32_t index) const {
  return index < m_records.GetSize() ? m_records[index] : ScriptRecord::Pointer();
}

ScriptRecord::Pointer ScriptManager::FindScript(const char* name) const {
  uint32_t index = 0;
  if (name == nullptr || !m_indexByName.Lookup(QXFixedString(name), index)) return ScriptRecord::Pointer();
  return GetScript(index);
}

void ScriptManager::FillList(ScriptManagerDlg& window, const char* filter) {
  window.ClearRows();
  for (uint32_t i = 0; i < m_records.GetSize(); ++i) {
    if (NameContainsIgnoringCase(m_records[i]->m_name.c_str(), filter)) window.AddRow(*m_records[i]);
  }
  window.Sort();
}

void ScriptManager::UpdateRows(const ScriptRecord& record) {
  for (const auto& [number, window] : m_openManagerWindows) {
    window->UpdateRow(record);
    // Sorted again because the changed values may move the row.
    window->Sort();
  }
}

void ScriptManager::ShowScriptUsers(const char* text) {
  if (text == nullptr || text[0] == '\0') return;
  const QXFixedString name(text);
  ScriptUseInfoDlg* window = nullptr;
  if (m_openUseWindows.Lookup(name, window) && window != nullptr) {
    window->ShowOnTop();
    window->Refresh();
    return;
  }
  if (m_closedUseWindows.GetSize() != 0) {
    const uint32_t last = m_closedUseWindows.GetSize() - 1;
    window = m_closedUseWindows[last];
    m_closedUseWindows.RemoveRange(last, 1);
  } else {
    m_useWindowObjects.push_back(std::make_unique<ScriptUseInfoDlg>(*this));
    window = m_useWindowObjects.back().get();
  }
  // Set before the window is entered and opened, because a reused object last served an earlier
  // opening. The table key must equal the name passed to OnUseWindowClosed, or the entry is not
  // found.
  window->SetScriptName(name);
  m_openUseWindows.Insert(name, window);
  window->Open(QRNDialog::GetMainWindow());
}

void ScriptManager::OnManagerWindowClosed(uint32_t number) {
  const auto found = m_openManagerWindows.find(number);
  // An unknown number is ignored, so a repeated notice cannot put one window into the closed list
  // twice.
  if (found == m_openManagerWindows.end()) return;
  m_closedManagerWindows.Add(found->second);
  m_openManagerWindows.erase(found);
}

void ScriptManager::OnUseWindowClosed(const char* text) {
  if (text == nullptr) return;
  ScriptUseInfoDlg* window = nullptr;
  // Remove takes the entry out and hands back its pointer in one step, so a second notice for the
  // name finds nothing to add.
  if (!m_openUseWindows.Remove(QXFixedString(text), window) || window == nullptr) return;
  m_closedUseWindows.Add(window);
}

ScriptUseInfoDlg* ScriptManager::FindUseWindow(const char* name) const {
  ScriptUseInfoDlg* window = nullptr;
  if (name == nullptr || !m_openUseWindows.Lookup(QXFixedString(name), window)) return nullptr;
  return window;
}

}  // namespace MRScript::Internal
