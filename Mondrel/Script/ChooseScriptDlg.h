#pragma once
// MRScript::ChooseScriptDlg: the modal window (resource 412) in which the
// user picks a compiled script to attach to a form: the compiled scripts of
// the script VM's compiled folder that are not attached yet, filtered by a
// case-insensitive part of their names. UI thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"

namespace MRScript {

class ChooseScriptDlg {
 public:
  static constexpr int kResource = 412;
  static constexpr int kFilterEdit = 5507;
  static constexpr int kShowHiddenCheck = 5506;
  static constexpr int kScriptList = 5401;

  // The title names the form ("<unknown>" when no form has the ID); the
  // excluded names are not offered.
  ChooseScriptDlg(uint32_t formID, const std::vector<std::string>& excluded);

  const std::string& GetTitle() const { return m_title; }
  const std::vector<std::string>& GetCandidates() const { return m_candidates; }
  // Runs the window; true with the chosen name in result when it ended with OK.
  bool Run(HWND parent, std::string& result);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void RefreshList(HWND window);
  bool AcceptSelection(HWND window);

  std::string m_title;
  uint32_t m_formID = 0;
  bool m_showHidden = false;
  std::string m_filter;
  std::vector<std::string> m_candidates;
  std::string m_result;
};

// Runs the pick window for a form; true with the chosen name in name on OK.
bool ChooseScriptForForm(HWND parent, uint32_t formID, const std::vector<std::string>& excluded, std::string& name);

}  // namespace MRScript
