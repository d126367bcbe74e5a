#pragma once
// MRScript::Internal::ScriptManagerDlg: a script manager window (dialog
// 456, "Ostrel管理器"), modeless, one object per window number. Its list
// (5401) shows a row per script record the manager admits through the
// filter (1020, applied after the Object Window's filter delay): name,
// "Compiled", "Has Source", the number of users and, while the script
// version control is in use, the status name and who has the script open
// ("已用", asked for when drawn). A row's item data is the record's index
// plus one. A click on a header sorts by that column (again: the other
// direction); selecting a row has the manager read that record again; the
// tip of a row is its script's documentation. Ctrl+F5 exports the list.
// Rows of scripts open elsewhere are drawn in the locked colour, those open
// here in the user's own. The right-click menu (457) acts on the selected
// script: compile, rescan, use info, check out or add, revert, a new
// window; new script, the external editor and check-in say they are not
// available yet. A row dragged onto a window of this program that wants the
// script (message 1054, it or its parent) is dropped there (1055).
// Placement, filter, column order and widths are kept per window number in
// the preferences. The object outlives its window: closed, it goes back to
// the manager for reuse. UI thread only.

#include <cstdint>
#include <string>

#include "Mondrel/Script/ScriptRecord.h"
#include "Mondrel/Script/ScriptDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"

namespace MRScript::Internal {

class ScriptManager;

class ScriptManagerDlg : public ModelessDialog {
 public:
  static constexpr int kDialog = 456;
  static constexpr int kFilterEdit = 1020;
  static constexpr int kScriptList = 5401;
  static constexpr UINT_PTR kFilterTimer = 5;
  static constexpr int kPopupMenu = 457;
  static constexpr int kColumnCount = 6;
  // Asked of a drop target (and its parent): nonzero when it takes the
  // script whose name lParam points to; then sent again to drop it.
  static constexpr UINT kWantsScriptMessage = WM_USER + 30;
  static constexpr UINT kAddScriptMessage = WM_USER + 31;
  static constexpr int kDragCursor = 184;
  static constexpr int kDropCursor = 186;
  enum Command : int {
    kNewScript = 40944,
    kOpenInEditor = 40945,
    kCheckOut = 40946,
    kCheckIn = 40947,
    kRevert = 40948,
    kAddToPerforce = 40949,
    kUseInfo = 40950,
    kCompile = 40951,
    kNewWindow = 40952,
    kRescan = 40953,
  };

  ScriptManagerDlg(ScriptManager& manager, uint32_t number);
  ~ScriptManagerDlg() override;

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Shows the window and brings it to the top; false when it has none.
  bool ShowOnTop();
  // The manager's end: closes a window still open (its settings are kept)
  // without handing the object back.
  void Detach();

  // Creates the window from dialog 456 over parent; it fills itself and shows.
  void Open(HWND parent);
  // Refills the list through the manager with the current filter, sorts and selects the same record again.
  void Refill();
  void ClearRows();
  // Appends a row for record (name, index as item data) and fills its columns.
  void AddRow(const ScriptRecord& record);
  // Sets columns 1 to 3 (and 4 with version control) of record's row.
  void UpdateRow(const ScriptRecord& record);
  // Sorts the rows by the sort column and direction.
  void Sort();
  // The record of the selected row (null when none).
  bool GetSelectedEntry(ScriptRecord::Pointer& record) const;
  // Runs a command of the right-click menu on the selected record.
  void RunCommand(int command);
  // The new-script dialog; the new source is checked out or added, compiled and listed.
  void CreateScript();
  // Menu 457, its first sub-menu with the enabled states of the selected
  // record; the caller destroys it.
  HMENU BuildPopupMenu() const;

  uint32_t GetNumber() const { return m_number; }
  const std::string& GetFilter() const { return m_filter; }
  // The preference key of this window: "Ostrel Manager Window <number>" and suffix.
  std::string SettingKey(const char* suffix) const;
  // The text of a cell as the list asks for it (column 5: who has the script open).
  std::string CellText(const ScriptRecord& record, int column) const;
  // The tip of record's row: its script's documentation.
  static std::string InfoTip(const ScriptRecord* record);
  // Whether the window under a screen point (or its parent) takes the script.
  static HWND FindDropTarget(POINT screen, const char* name);

 private:
  static int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM self);
  void OnInitDialog();
  void OnDestroy();
  void LoadSettings();
  void SaveSettings();
  INT_PTR OnNotify(const NMHDR& header, LPARAM lParam);
  INT_PTR OnCustomDraw(NMLVCUSTOMDRAW& draw);
  void BeginDrag();
  void OnDragMove();
  void EndDrag(bool drop);
  void Layout();
  HWND List() const;

  ScriptManager& m_manager;
  uint32_t m_number = 0;
  std::string m_filter;
  int m_sortColumn = 0;
  bool m_descending = false;
  bool m_versionControlColumn = false;
  // Margins measured at WM_INITDIALOG: list left, top, right gap, bottom gap; filter left, right gap, height.
  int m_listMargins[4] = {};
  int m_filterMargins[3] = {};
  bool m_detached = false;
  bool m_dragging = false;
  std::string m_dragName;
};

}  // namespace MRScript::Internal
