#pragma once
// MRScript::PickScriptsToCompileDlg: the pick-to-compile window (dialog 427,
// resizable). Its list has a check box per script source file found
// anywhere under the source folder (by file name, sorted); buttons check
// every file this user has open in version control (5602), check all
// (5474) and uncheck all (5475). OK, enabled while something is checked,
// hides the window and compiles the checked files in the compile window.
// UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Mondrel/Script/ScriptDialog.h"
#include "Platform/Win32/Win32.h"

namespace MRScript {

class PickScriptsToCompileDlg : public ModalDialog {
 public:
  static constexpr uint16_t kDialog = 427;
  static constexpr int kScriptList = 5401;
  static constexpr int kCheckOpenedButton = 5602;
  static constexpr int kCheckAllButton = 5474;
  static constexpr int kUncheckAllButton = 5475;
  // List-view state images of the check boxes.
  static constexpr uint32_t kUnchecked = 1;
  static constexpr uint32_t kChecked = 2;

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The source file names found at WM_INITDIALOG, by item data.
  const std::vector<std::string>& GetFileNames() const { return m_fileNames; }
  // The names handed to the compile window by the last OK (none: nothing compiled).
  const std::vector<std::string>& GetCompiledNames() const { return m_compiled; }

  // The file names of every script source under folder (sub-folders too).
  static std::vector<std::string> CollectSourceFiles(const std::string& folder);

 private:
  void OnInitDialog();
  void UpdateButtons();
  void SetAllChecks(uint32_t state);
  void CheckOpenedScripts();
  void OnOk();
  void OnSize();

  std::vector<std::string> m_fileNames;
  std::vector<std::string> m_compiled;
  // Layout taken at WM_INITDIALOG: the list's left, top, right and bottom
  // margins; the buttons' width and height; the bottom-left button's left
  // edge; the spacing between OK and Cancel; the buttons' bottom and right margins.
  RECT m_listMargins{};
  int m_buttonWidth = 0;
  int m_buttonHeight = 0;
  int m_leftButtonsLeft[3] = {};
  int m_buttonSpacing = 0;
  int m_buttonBottomMargin = 0;
  int m_buttonRightMargin = 0;
};

// Runs the pick-to-compile window over parent (the main menu's compile command).
void PickAndCompileScripts(HWND parent);

}  // namespace MRScript
