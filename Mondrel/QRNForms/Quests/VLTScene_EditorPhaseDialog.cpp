/*
 * Runs a modal dialog that edits one scene phase in place: its name, two condition lists and two
 * script fragments. The phase pointer travels from Run through WM_INITDIALOG into the window's
 * user data, and message handling depends on it being there. Both tabs share one conditions panel,
 * so showing a tab refills the panel from that tab's list, and panel messages are routed to the
 * same list. Fragments as they stood on opening are kept per window, and closing either restores
 * them or lets the edits stand.
 */
#include "Mondrel/QRNForms/Quests/VLTScene_EditorPhaseDialog.h"

#include <map>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"
#include "Mondrel/QRNForms/Quests/BeginFragmentUIHandler.h"
#include "Mondrel/QRNForms/Quests/EndFragmentUIHandler.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace scene_phase_dialog {

using Dialog = ScenePhaseDialog;

// Null until WM_INITDIALOG has stored the phase and again once EndPhaseDialog has cleared it;
// PhaseDialogProc ignores messages in both states.
VLTScenePhase* PhaseOf(HWND dialog) { return reinterpret_cast<VLTScenePhase*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

int CurrentTab(HWND dialog) { return int(SendMessageA(GetDlgItem(dialog, Dialog::kTabs), TCM_GETCURSEL, 0, 0)); }

bool AllActionsDoneChosen(HWND dialog) { return IsDlgButtonChecked(dialog, Dialog::kAllActionsDoneRadio) == BST_CHECKED; }

// The fragments on opening, which Cancel puts back, and whether the scene
// had a fragment map entry then.
struct OpenedFragments {
  MRScript::FragmentScriptInfo::Pointer m_begin, m_end;
  bool m_hadEntry = false;
};
// Keyed by dialog window. An entry lives from CreateFragmentPanes to CloseFragmentPanes, which
// erases it so that a reused window handle can't find old fragments.
std::map<HWND, OpenedFragments>& OpenedFragmentsByDialog() {
  static std::map<HWND, OpenedFragments> opened;
  return opened;
}

MRScript::FragmentDlg* BeginPane(VLTScenePhase* phase) {
  return phase->GetScene() != nullptr ? VLTSceneDialogs::GetPhaseBeginFragmentPane(phase->GetScene(), phase) : nullptr;
}
MRScript::FragmentDlg* EndPane(VLTScenePhase* phase) {
  return phase->GetScene() != nullptr ? VLTSceneDialogs::GetPhaseEndFragmentPane(phase->GetScene(), phase) : nullptr;
}
// A null pane gives an empty pointer, so CloseFragmentPanes can test the result without checking
// the pane first.
MRScript::FragmentScriptInfo::Pointer FragmentOf(MRScript::FragmentDlg* pane) {
  MRScript::FragmentScriptInfo::Pointer fragment;
  if (pane != nullptr) pane->GetFragmentText(fragment);
  return fragment;
}

// Both panes over the one placeholder; the tab shows one of them.
void CreateFragmentPanes(HWND dialog, VLTScenePhase* phase) {
  MRScript::FragmentDlg* begin = BeginPane(phase);
  MRScript::FragmentDlg* end = EndPane(phase);
  // With either pane missing no entry is recorded, and CloseFragmentPanes later stops at its
  // failed lookup.
  if (begin == nullptr || end == nullptr) return;
  OpenedFragments& opened = OpenedFragmentsByDialog()[dialog];
  opened.m_begin = FragmentOf(begin);
  opened.m_end = FragmentOf(end);
  // Read before the panes are shown for editing, so that closing can tell an entry that was
  // already there from one added during the dialog.
  opened.m_hadEntry = VLTSceneDialogs::HasFragmentEntry(phase->GetScene());
  VLTSceneDialogs::CreateFragmentPane(begin, dialog, ScenePhaseDialog::kFragmentPlaceholder,
                                      new VLTSceneDialogs::BeginFragmentUIHandler(dialog, phase->GetScene(), phase));
  VLTSceneDialogs::CreateFragmentPane(end, dialog, ScenePhaseDialog::kFragmentPlaceholder,
                                      new VLTSceneDialogs::EndFragmentUIHandler(dialog, phase->GetScene(), phase));
}

void ShowFragmentPaneOf(VLTScenePhase* phase, bool begin) {
  if (MRScript::FragmentDlg* pane = BeginPane(phase)) pane->Show(begin);
  if (MRScript::FragmentDlg* pane = EndPane(phase)) pane->Show(!begin);
}

// Closes both panes (their fragments stay with the phase); Cancel then puts
// back the fragments they had on opening. A fragment map entry the dialog
// made goes when no fragment is left to use it.
void CloseFragmentPanes(HWND dialog, VLTScenePhase* phase, bool restore) {
  MRScript::FragmentDlg* begin = BeginPane(phase);
  MRScript::FragmentDlg* end = EndPane(phase);
  if (begin != nullptr) begin->Destroy();
  if (end != nullptr) end->Destroy();
  auto found = OpenedFragmentsByDialog().find(dialog);
  if (found == OpenedFragmentsByDialog().end()) return;
  if (restore && begin != nullptr && end != nullptr) {
    begin->SetFragmentText(found->second.m_begin);
    end->SetFragmentText(found->second.m_end);
  }
  // The fragments are read again here, after any restore, so the decision rests on what the phase
  // finally holds.
  VLTSceneDialogs::DropUnusedFragmentEntry(phase->GetScene(), found->second.m_hadEntry,
                                           FragmentOf(begin) || FragmentOf(end));
  OpenedFragmentsByDialog().erase(found);
}

void ClearCompletionWhenAllActionsDone(HWND dialog, VLTScenePhase* phase) {
  if (AllActionsDoneChosen(dialog)) phase->GetCompletionConditions().ClearAllItems();
}

void InitDialog(HWND dialog, VLTScenePhase* phase) {
  // Stored before any control is filled: setting the name text sends EN_CHANGE back into
  // PhaseDialogProc, which looks the phase up here.
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(phase));
  if (QRNDialog::GetExtraList(dialog) == nullptr) QRNDialog::CreateExtraList(dialog);
  HWND tabs = GetDlgItem(dialog, Dialog::kTabs);
  // The tab constants double as insertion indexes, which lets CurrentTab's result be compared with
  // them directly.
  TabControlInsertItem(tabs, Dialog::kStartTab, "Start", nullptr);
  TabControlInsertItem(tabs, Dialog::kCompletionTab, "Completion", nullptr);
  ConditionsPanel::CreateConditionsPanel(dialog, GetDlgItem(dialog, Dialog::kConditionsPlaceholder));
  ConditionsPanel::EnableConditionControls(dialog, true);
  SetDlgItemTextA(dialog, Dialog::kNameEdit, phase->GetName().c_str());
  SendMessageA(GetDlgItem(dialog, Dialog::kNameEdit), EM_LIMITTEXT, Dialog::kMaxNameLength, 0);
  CreateFragmentPanes(dialog, phase);
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the tab's contents have to be shown by the explicit
  // call that follows.
  SendMessageA(tabs, TCM_SETCURSEL, Dialog::kCompletionTab, 0);
  Dialog::ShowTab(dialog, phase, Dialog::kCompletionTab);
}

// The panes are closed while the phase is still attached. The pointer is then cleared before
// EndDialog, so messages arriving during teardown fall out of PhaseDialogProc early. Any result
// other than 1 restores the fragments.
void EndPhaseDialog(HWND dialog, VLTScenePhase* phase, INT_PTR result) {
  CloseFragmentPanes(dialog, phase, result != 1);
  ConditionsPanel::SaveConditionColumnWidths(dialog);
  SetWindowLongPtrA(dialog, DWLP_USER, 0);
  QRNDialog::DestroyExtraList(dialog);
  EndDialog(dialog, result);
}

}  // namespace scene_phase_dialog

void ScenePhaseDialog::Install() { VLTScenePhase::SetEditDialogFunction(&Run); }

bool ScenePhaseDialog::Run(VLTScenePhase* phase, HWND parent) {
  if (phase == nullptr) return false;
  // Only 1, the OK result, counts as success; Cancel ends with 0 and a dialog that could not be
  // created returns -1.
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kResource), parent, &PhaseDialogProc,
                         reinterpret_cast<LPARAM>(phase)) == 1;
}

void ScenePhaseDialog::ShowTab(HWND dialog, VLTScenePhase* phase, int tab) {
  if (phase == nullptr || (tab != kStartTab && tab != kCompletionTab)) return;
  const bool start = tab == kStartTab;
  for (int id : {kAllActionsDoneRadio, kUseConditionsRadio}) ShowWindow(GetDlgItem(dialog, id), start ? SW_HIDE : SW_SHOW);
  ShowWindow(GetDlgItem(dialog, kStartExplanation), start ? SW_SHOW : SW_HIDE);
  scene_phase_dialog::ShowFragmentPaneOf(phase, start);
  if (start) {
    // The completion tab may have left the shared controls disabled; start conditions can be
    // edited whatever the radios say.
    ConditionsPanel::EnableConditionControls(dialog, true);
    phase->GetStartConditions().FillConditionsPanel(dialog, false);
    return;
  }
  QRNCondition& completion = phase->GetCompletionConditions();
  completion.FillConditionsPanel(dialog, false);
  // The radio choice isn't stored in the phase but derived from the list. With two completion
  // conditions "use conditions" is checked; if it is chosen but the list stays empty, going to the
  // start tab and back shows "all actions done" again.
  const bool byConditions = !completion.IsEmpty();
  CheckDlgButton(dialog, kUseConditionsRadio, byConditions ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kAllActionsDoneRadio, byConditions ? BST_UNCHECKED : BST_CHECKED);
  ConditionsPanel::EnableConditionControls(dialog, byConditions);
}

void ScenePhaseDialog::GetDialog(HWND dialog, VLTScenePhase* phase) {
  char name[kMaxNameLength + 1] = {};
  // The size counts the terminator: 256 bytes hold the 255 characters the edit accepts from
  // typing.
  GetDlgItemTextA(dialog, kNameEdit, name, sizeof name);
  phase->SetName(name);
  scene_phase_dialog::ClearCompletionWhenAllActionsDone(dialog, phase);
}

INT_PTR CALLBACK ScenePhaseDialog::PhaseDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  namespace p = scene_phase_dialog;
  if (message == WM_INITDIALOG) {
    auto* phase = reinterpret_cast<VLTScenePhase*>(lParam);
    if (phase == nullptr) {
      EndDialog(dialog, 0);
      return FALSE;
    }
    p::InitDialog(dialog, phase);
    return TRUE;
  }
  VLTScenePhase* phase = p::PhaseOf(dialog);
  if (phase == nullptr) return FALSE;
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kTabs) && header->code == UINT(TCN_SELCHANGE)) {
      // Leaving the completion tab with "all actions done" chosen drops its conditions.
      p::ClearCompletionWhenAllActionsDone(dialog, phase);
      // By the time TCN_SELCHANGE arrives the selection has moved, so this is the new tab.
      // Clearing must come first, because ShowTab resets the radios from the list and conditions
      // still in it would override the user's choice.
      ShowTab(dialog, phase, p::CurrentTab(dialog));
      return TRUE;
    }
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if ((id == kAllActionsDoneRadio || id == kUseConditionsRadio) && code == BN_CLICKED) {
      // Clicking a radio only enables or disables the controls. The conditions stay in the list
      // until a tab change, OK or the clear command, so switching back before then loses nothing.
      phase->GetCompletionConditions().FillConditionsPanel(dialog, false);
      ConditionsPanel::EnableConditionControls(dialog, id == kUseConditionsRadio);
      return TRUE;
    }
    if (id == kClearCompletionCommand) {
      p::ClearCompletionWhenAllActionsDone(dialog, phase);
      return TRUE;
    }
    if (id == IDOK) {
      GetDialog(dialog, phase);
      p::EndPhaseDialog(dialog, phase, 1);
      return TRUE;
    }
    if (id == IDCANCEL) {
      // The name is not written on this path, but condition edits already made through the panel
      // remain in the phase; Run returning false tells the caller to disregard them.
      p::EndPhaseDialog(dialog, phase, 0);
      return TRUE;
    }
  }
  // The conditions panel of the list the tab shows.
  QRNCondition& list = p::CurrentTab(dialog) == kStartTab ? phase->GetStartConditions() : phase->GetCompletionConditions();
  intptr_t result = 0;
  if (list.HandleConditionsPanelMessage(dialog, message, wParam, lParam, &result)) {
    // A dialog procedure returns only whether it handled the message; the message's own result is
    // passed through DWLP_MSGRESULT, set just before returning TRUE.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return FALSE;
}
