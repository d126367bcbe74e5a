#pragma once
// MRScript::Internal::ScriptManager: the script manager behind
// IScriptManager. For every script known as a compiled script (the compiled
// folder's "*.oex") or as a source ("<source folder>*.osc") it keeps a
// record in the order the scripts were added, and it tracks the open script
// manager windows (dialog 456) and script-use windows (dialog 459), keeping
// closed window objects for reuse, so that it can refresh them when a record
// changes. Statuses come from the script VM object's version control, at
// most once per 5000 ms of the editor timer per record unless forced.
// UI thread only; no lock.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/Script/Manager/IScriptManager.h"
#include "Mondrel/Script/ScriptRecord.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"

namespace MRScript::Internal {

class ScriptManagerDlg;
class ScriptUseInfoDlg;

class ScriptManager : public IScriptManager {
 public:
  // The millisecond clock the status refresh reads (EditorTimer unless a test sets one).
  using Clock = uint32_t (*)();
  static constexpr uint32_t kStatusRefreshDelayMs = 5000;

  // Makes the one instance when there is none (the script VM object's start-up).
  static void CreateInstance();
  // The instance made by CreateInstance, null before; destroyed at exit.
  static ScriptManager* GetInstance();
  // Destroys the instance (closing its windows); CreateInstance makes a fresh one.
  static void DestroyInstance();
  // Sets the clock (null: the editor timer) and answers the previous one.
  static Clock SetClock(Clock clock);

  // Listens to the script VM object's bind policy for users (when the VM exists).
  ScriptManager();
  // Releases every window object it tracks (closing windows still open),
  // every record and both tables, and stops listening.
  ~ScriptManager() override;
  ScriptManager(const ScriptManager&) = delete;
  ScriptManager& operator=(const ScriptManager&) = delete;

  void ShowScriptManager() override;
  void RebuildScriptList() override;
  void OnScriptUsersChanged(const QXTArray<QXFixedString>& names) override;
  void OnScriptsCompiled(const std::vector<std::string>& names) override;
  void OnScriptUsersCleared() override;

  // Makes a record at the end for a name without one (the new-script
  // dialog) and reads its flags, status (not forced) and users.
  void AddScript(const char* name);
  // The loaded and source flags of record index (nothing past the end).
  void RefreshScriptState(uint32_t index);
  // The version-control status of record index: unless forced, not again
  // within kStatusRefreshDelayMs of the last query.
  void RefreshScriptStatus(uint32_t index, bool force);
  // The users of record index, from the bind policy.
  void RefreshScriptUsers(uint32_t index);
  // A counted pointer to the record, or null.
  ScriptRecord::Pointer GetScript(uint32_t index) const;
  ScriptRecord::Pointer FindScript(const char* name) const;
  uint32_t GetScriptCount() const { return m_records.GetSize(); }
  // Empties window's list, adds each record whose name contains filter
  // (case ignored; empty admits all) in array order, then sorts the list.
  void FillList(ScriptManagerDlg& window, const char* filter);
  // Opens one more manager window (a closed one again when there is one).
  void OpenManagerWindow();
  // Shows (and refills) the use window of name, or opens one.
  void ShowScriptUsers(const char* name);
  // A window's WM_DESTROY: it leaves its open table and is kept for reuse.
  void OnManagerWindowClosed(uint32_t number);
  void OnUseWindowClosed(const char* name);

  // The open manager windows by number, and the window objects kept for reuse.
  const std::map<uint32_t, ScriptManagerDlg*>& GetOpenManagerWindows() const { return m_openManagerWindows; }
  uint32_t GetClosedManagerWindowCount() const { return m_closedManagerWindows.GetSize(); }
  // The open use window of name, or null.
  ScriptUseInfoDlg* FindUseWindow(const char* name) const;
  uint32_t GetClosedUseWindowCount() const { return m_closedUseWindows.GetSize(); }
  // The number of version-control requests made (a rebuild's asks once for every file).
  uint32_t GetStatusQueryCount() const { return m_statusQueries; }

 private:
  // A new record at the end of the array, entered in the index by name.
  ScriptRecord::Pointer AppendRecord(const QXFixedString& name);
  uint32_t StatusOfNewRecord() const;
  // Each open manager window updates the record's row and sorts again.
  void UpdateRows(const ScriptRecord& record);

  uint32_t m_nextWindowNumber = 0;
  std::map<uint32_t, ScriptManagerDlg*> m_openManagerWindows;
  QXTArray<ScriptManagerDlg*> m_closedManagerWindows;
  QXTArray<ScriptRecord::Pointer> m_records;
  QXTScatterTable<QXFixedString, uint32_t> m_indexByName;
  QXTScatterTable<QXFixedString, ScriptUseInfoDlg*> m_openUseWindows;
  QXTArray<ScriptUseInfoDlg*> m_closedUseWindows;
  // Every window object made, open or closed; deleted with the manager.
  std::vector<std::unique_ptr<ScriptManagerDlg>> m_managerWindowObjects;
  std::vector<std::unique_ptr<ScriptUseInfoDlg>> m_useWindowObjects;
  uint32_t m_statusQueries = 0;
};

}  // namespace MRScript::Internal
