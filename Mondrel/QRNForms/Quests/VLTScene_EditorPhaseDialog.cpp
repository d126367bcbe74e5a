#include "Mondrel/QRNForms/Quests/VLTScene_EditorPhaseDialog.h"

#include <map>
#include <string>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"
#include "Mondrel/Script/Fragments/FragmentTextPane.h"
#include "Mondrel/Script/Fragments/IFragmentUIHandler.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace scene_phase_dialog {

using Dialog = ScenePhaseDialog;

VLTScenePhase* PhaseOf(HWND dialog) { return reinterpret_cast<VLTScenePhase*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

int CurrentTab(HWND dialog) { return int(SendMessageA(GetDlgItem(dialog, Dialog::kTabs), TCM_GETCURSEL, 0, 0)); }

bool AllActionsDoneChosen(HWND dialog) { return IsDlgButtonChecked(dialog, Dialog::kAllActionsDoneRadio) == BST_CHECKED; }

// The begin (or end) fragment pane of the phase the dialog shows: compiles
// go to the scene's fragment script with the text in this phase's slot.
class PhaseFragmentUIHandler : public MRScript::IFragmentUIHandler {
 public:
  PhaseFragmentUIHandler(HWND dialog, bool begin) : m_dialog(dialog), m_begin(begin) {}
  bool EditProperties(const MRScript::FragmentScriptInfo::Pointer&) override {
    if (VLTScene* scene = Scene()) VLTSceneDialogs::ShowFragmentProperties(scene, m_dialog);
    return true;
  }
  bool CompileFragment(const std::string& text, std::string& message) override {
    message.clear();
    VLTScenePhase* phase = PhaseOf(m_dialog);
    VLTScene* scene = Scene();
    if (phase == nullptr || scene == nullptr || phase->GetIndex() < 0) return true;
    const uint32_t index = uint32_t(phase->GetIndex());
    return m_begin ? VLTSceneDialogs::CompilePhaseBeginFragment(scene, text, index, message)
                   : VLTSceneDialogs::CompilePhaseEndFragment(scene, text, index, message);
  }
  bool CompileResultScript(const std::string& text, std::string& message) override {
    return VLTSceneDialogs::CompileSceneResultScript(Scene(), text, message);
  }
  bool RenameScript(const std::string& name) override {
    VLTScene* scene = Scene();
    return scene == nullptr || VLTSceneDialogs::RenameFragmentScript(scene, name);
  }

 private:
  VLTScene* Scene() const {
    VLTScenePhase* phase = PhaseOf(m_dialog);
    return phase != nullptr ? phase->GetScene() : nullptr;
  }
  HWND m_dialog;
  bool m_begin;
};

// The pane texts on opening, which Cancel puts back.
struct OpenedTexts {
  std::string m_begin, m_end;
  bool m_hadBegin = false, m_hadEnd = false;
};
std::map<HWND, OpenedTexts>& OpenedTextsByDialog() {
  static std::map<HWND, OpenedTexts> texts;
  return texts;
}

MRScript::FragmentTextPane* BeginPane(VLTScenePhase* phase) {
  return phase->GetScene() != nullptr ? VLTSceneDialogs::GetPhaseBeginFragmentPane(phase->GetScene(), phase) : nullptr;
}
MRScript::FragmentTextPane* EndPane(VLTScenePhase* phase) {
  return phase->GetScene() != nullptr ? VLTSceneDialogs::GetPhaseEndFragmentPane(phase->GetScene(), phase) : nullptr;
}
MRScript::FragmentTextPane* ShownPane(MRScript::FragmentTextPane* pane) { return pane != nullptr && pane->HasWindow() ? pane : nullptr; }

// Both panes over the one placeholder; the tab shows one of them.
void CreateFragmentPanes(HWND dialog, VLTScenePhase* phase) {
  MRScript::FragmentTextPane* begin = BeginPane(phase);
  MRScript::FragmentTextPane* end = EndPane(phase);
  if (begin == nullptr || end == nullptr) return;
  OpenedTexts& opened = OpenedTextsByDialog()[dialog];
  opened.m_hadBegin = begin->GetFragmentText(opened.m_begin);
  opened.m_hadEnd = end->GetFragmentText(opened.m_end);
  bool made = false;
  for (bool first : {true, false}) {
    NiPointer<MRScript::IFragmentUIHandler> handler = new PhaseFragmentUIHandler(dialog, first);
    made |= (first ? begin : end)->Create(dialog, ScenePhaseDialog::kFragmentPlaceholder, MRScript::FragmentTextPane::kEditable, handler);
  }
  if (made) ShowWindow(GetDlgItem(dialog, ScenePhaseDialog::kFragmentPlaceholder), SW_HIDE);
}

void ShowFragmentPaneOf(VLTScenePhase* phase, bool begin) {
  if (MRScript::FragmentTextPane* pane = ShownPane(BeginPane(phase))) pane->Show(begin);
  if (MRScript::FragmentTextPane* pane = ShownPane(EndPane(phase))) pane->Show(!begin);
}

// Closes both panes (their texts stay with the phase); Cancel then puts
// back the texts they had on opening.
void CloseFragmentPanes(HWND dialog, VLTScenePhase* phase, bool restore) {
  MRScript::FragmentTextPane* begin = BeginPane(phase);
  MRScript::FragmentTextPane* end = EndPane(phase);
  if (MRScript::FragmentTextPane* pane = ShownPane(begin)) pane->Destroy();
  if (MRScript::FragmentTextPane* pane = ShownPane(end)) pane->Destroy();
  auto found = OpenedTextsByDialog().find(dialog);
  if (found == OpenedTextsByDialog().end()) return;
  if (restore && begin != nullptr && end != nullptr) {
    begin->SetFragmentText(found->second.m_hadBegin ? &found->second.m_begin : nullptr);
    end->SetFragmentText(found->second.m_hadEnd ? &found->second.m_end : nullptr);
  }
  OpenedTextsByDialog().erase(found);
}

// The pane the tab shows gets its messages first.
bool HandleFragmentPaneMessage(HWND dialog, VLTScenePhase* phase, UINT message, WPARAM wParam, LPARAM lParam) {
  for (MRScript::FragmentTextPane* pane : {BeginPane(phase), EndPane(phase)}) {
    if (ShownPane(pane) != nullptr && pane->HandleMessage(dialog, message, wParam, lParam)) return true;
  }
  return false;
}

void ClearCompletionWhenAllActionsDone(HWND dialog, VLTScenePhase* phase) {
  if (AllActionsDoneChosen(dialog)) phase->GetCompletionConditions().ClearAllItems();
}

void InitDialog(HWND dialog, VLTScenePhase* phase) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(phase));
  if (QRNDialog::GetExtraList(dialog) == nullptr) QRNDialog::CreateExtraList(dialog);
  HWND tabs = GetDlgItem(dialog, Dialog::kTabs);
  TabControlInsertItem(tabs, Dialog::kStartTab, "Start", nullptr);
  TabControlInsertItem(tabs, Dialog::kCompletionTab, "Completion", nullptr);
  ConditionsPanel::CreateConditionsPanel(dialog, GetDlgItem(dialog, Dialog::kConditionsPlaceholder));
  ConditionsPanel::EnableConditionControls(dialog, true);
  SetDlgItemTextA(dialog, Dialog::kNameEdit, phase->GetName().c_str());
  SendMessageA(GetDlgItem(dialog, Dialog::kNameEdit), EM_LIMITTEXT, Dialog::kMaxNameLength, 0);
  CreateFragmentPanes(dialog, phase);
  SendMessageA(tabs, TCM_SETCURSEL, Dialog::kCompletionTab, 0);
  Dialog::ShowTab(dialog, phase, Dialog::kCompletionTab);
}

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
    ConditionsPanel::EnableConditionControls(dialog, true);
    phase->GetStartConditions().FillConditionsPanel(dialog, false);
    return;
  }
  QRNCondition& completion = phase->GetCompletionConditions();
  completion.FillConditionsPanel(dialog, false);
  const bool byConditions = !completion.IsEmpty();
  CheckDlgButton(dialog, kUseConditionsRadio, byConditions ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kAllActionsDoneRadio, byConditions ? BST_UNCHECKED : BST_CHECKED);
  ConditionsPanel::EnableConditionControls(dialog, byConditions);
}

void ScenePhaseDialog::GetDialog(HWND dialog, VLTScenePhase* phase) {
  char name[kMaxNameLength + 1] = {};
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
      ShowTab(dialog, phase, p::CurrentTab(dialog));
      return TRUE;
    }
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if ((id == kAllActionsDoneRadio || id == kUseConditionsRadio) && code == BN_CLICKED) {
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
      p::EndPhaseDialog(dialog, phase, 0);
      return TRUE;
    }
  }
  if (p::HandleFragmentPaneMessage(dialog, phase, message, wParam, lParam)) return TRUE;
  // The conditions panel of the list the tab shows.
  QRNCondition& list = p::CurrentTab(dialog) == kStartTab ? phase->GetStartConditions() : phase->GetCompletionConditions();
  intptr_t result = 0;
  if (list.HandleConditionsPanelMessage(dialog, message, wParam, lParam, &result)) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return FALSE;
}
