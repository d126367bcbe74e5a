#pragma once
// MRScript::ChooseScriptDlg: the modal window (resource 412) in which the
// user picks a script to attach to a form or to a quest alias: every
// compiled script that is not attached yet, filtered by a case-insensitive
// part of the name, scripts flagged "hidden" only when asked for, each
// script's documentation as its tip, and a last item "[New Script]" that
// creates, checks out and compiles a new script. The window's placement is
// kept under "Ostrel Script Pick Window". UI thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Mondrel/Script/ScriptDialog.h"
#include "Mondrel/Script/VLTMRModifiableBoundScript.h"
#include "Platform/Win32/Win32.h"

namespace MRScript {

class ChooseScriptDlg : public ModalDialog {
 public:
  static constexpr uint16_t kResource = 412;
  static constexpr int kFilterEdit = 5507;
  static constexpr int kShowHiddenCheck = 5506;
  static constexpr int kScriptList = 5401;
  // The item data of "[New Script]".
  static constexpr intptr_t kNewScriptItem = -2;
  static constexpr const char* kPlacementName = "Ostrel Script Pick Window";

  // The scripts the excluded entries hold are not offered. aliasIndex -1
  // picks for the form itself.
  ChooseScriptDlg(uint32_t formID, int32_t aliasIndex, const std::vector<VLTMRModifiableBoundScript::Pointer>& excluded,
                  std::string& result);

  const std::string& GetTitle() const { return m_title; }
  const std::vector<std::string>& GetCandidates() const { return m_candidates; }
  // The type a new script made here extends: by the form's type (and the alias), empty without a form.
  std::string GetNewScriptParentType() const;

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Layout {
    int m_listLeft = 0, m_listTop = 0, m_listRight = 0, m_listBottom = 0;
    int m_checkTop = 0, m_checkRight = 0, m_checkWidth = 0, m_checkHeight = 0;
    int m_filterLeft = 0, m_filterTop = 0, m_filterHeight = 0, m_filterGap = 0;
    int m_cancelRight = 0, m_cancelBottom = 0, m_cancelWidth = 0, m_buttonHeight = 0, m_okWidth = 0, m_okGap = 0;
  };
  void OnInitDialog();
  void RefreshList();
  bool AcceptSelection();
  bool CreateNewScript();
  void LayoutControls();
  bool OnNotify(const NMHDR& header);

  std::string m_title;
  uint32_t m_formID = 0;
  int32_t m_aliasIndex = -1;
  bool m_showHidden = false;
  std::string m_filter;
  std::vector<std::string> m_candidates;
  std::string& m_result;
  Layout m_layout;
};

// Run the pick window for a form, or for the alias of that ID on a quest;
// true with the chosen name in name when it ended with OK.
bool ChooseScriptForForm(HWND parent, uint32_t formID,
                         const std::vector<VLTMRModifiableBoundScript::Pointer>& excluded, std::string& name);
bool ChooseScriptForAlias(HWND parent, uint32_t questFormID, int32_t aliasID,
                          const std::vector<VLTMRModifiableBoundScript::Pointer>& excluded, std::string& name);

}  // namespace MRScript
