#pragma once
// MRScript::Internal::ScriptUseInfoDlg: the script-use window (dialog 459,
// "Ostrel使用信息"), modeless: the script's name (5511) and one list-box
// item (5697) per object that has the script bound, described by the
// editor's handle policy, with the form ID of its form (a quest's for an
// alias) as item data. The object outlives its window: closed, it goes back
// to the manager with an empty name. UI thread only.

#include <cstdint>

#include "Mondrel/Script/ScriptToolWindow.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/QXFixedString.h"

namespace MRScript::Internal {

class ScriptManager;

class ScriptUseInfoDlg : public ScriptToolWindow {
 public:
  static constexpr int kDialog = 459;
  static constexpr int kNameText = 5511;
  static constexpr int kUseList = 5697;

  explicit ScriptUseInfoDlg(ScriptManager& manager);
  ~ScriptUseInfoDlg();

  void SetScriptName(const QXFixedString& name) { m_name = name; }
  const QXFixedString& GetScriptName() const { return m_name; }
  // Creates the window from dialog 459 over parent; it fills itself and shows.
  void Open(HWND parent);
  // Shows the name and lists the record's users again.
  void Refresh();
  // Goes to the selected use: a reference or a cell in the render window,
  // any other form (an alias's quest) in its dialog; nothing without a
  // selection or for a form that is gone.
  void GoToSelectedUse();

  static constexpr const char* kPlacementName = "Ostrel Use Info Window";

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  // Takes the list's and the name's distances to the client edges as the template places them.
  void MeasureMargins();
  // The list keeps its four margins; the name keeps its left, top, right gap and height.
  void LayOut();

  ScriptManager& m_manager;
  QXFixedString m_name;
  RECT m_listMargins{};  // left, top, right gap, bottom gap
  int m_nameLeft = 0;
  int m_nameTop = 0;
  int m_nameRightGap = 0;
  int m_nameHeight = 0;
  bool m_measured = false;
};

}  // namespace MRScript::Internal
