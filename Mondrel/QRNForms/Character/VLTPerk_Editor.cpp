/*
 * Runs the perk window and the modal dialog that edits one perk entry. The entry dialog works on a
 * clone, which takes the edited entry's place in the perk on OK and is dropped on Cancel. Fragment
 * code sits in panes attached to the entries; PaneFragments merges it with what the VM's fragment
 * map stores into one table, used for comparing, test compiling and committing. On OK in the perk
 * window, HandleMessage calls ApplyScriptChanges before passing the command on, and a false return
 * ends the OK there.
 */
#include "Mondrel/QRNForms/Character/VLTPerk_Editor.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <strings.h>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Character/EntryPointFragmentUIHandler.h"
#include "Mondrel/QRNForms/Character/EntryPointFunctionDataLayout.h"
#include "Mondrel/QRNForms/Character/FragmentRemoveCheckFunctor.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/Script/Fragments/FragmentEntryWatch.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/Properties/PropertiesDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/Character/VLTEntryPointFunction.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXMain/MessageHandler.h"

namespace {

namespace layout = EntryPointFunctionDataLayout;

// Posted by a double click so that the entry dialog opens after the notification has returned.
constexpr UINT kEditEntryMessage = WM_APP + 329;

// The row number is the column number passed to GetColumnText, so the order matters. The fraction
// is the share of the list's client width: 0.25 of 600 pixels gives 150.
constexpr struct {
  const char* m_title;
  double m_fraction;
} kEntryColumns[] = {{"身分", 0.07}, {"Priority", 0.08}, {"类型", 0.13}, {"数据 1", 0.25},
                     {"数据 2", 0.20}, {"数据 3", 0.14}, {"Data 4", 0.14}};

// Reads a number and clamps it before the cast, since 300 would otherwise wrap to 44 instead of
// stopping at 255. Empty or non-numeric text reads as 0, which a minimum of 1 then raises to 1.
uint8_t ReadByte(HWND window, int control, int minimum, int maximum) {
  char text[32] = "";
  GetDlgItemTextA(window, control, text, sizeof text);
  const long value = std::strtol(text, nullptr, 10);
  return uint8_t(value < minimum ? minimum : value > maximum ? maximum : value);
}

// The combo item whose text is text (ignoring case); -1 when none.
int FindComboText(HWND combo, const char* text) {
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char item[300] = "";
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item));
    if (strcasecmp(item, text) == 0) return i;
  }
  return -1;
}

// The number stored with the selected item, which for the combos used here is a table row and not
// the item's position. A missing control or no selection also gives 0, so callers cannot tell that
// from row 0.
uint32_t SelectedIndexData(HWND window, int control) {
  HWND combo = GetDlgItem(window, control);
  if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return 0;
  return uint32_t(uintptr_t(ComboBoxGetSelectedData(combo)));
}

// ---- the entry dialog ----

struct EntryDialogState {
  // Not owned; it outlives the modal dialog.
  VLTPerk* m_perk = nullptr;
  // The entry the dialog was opened for. The dialog reads it once to make the clone and leaves it
  // unchanged.
  VLTPerkEntry* m_edited = nullptr;
  // The copy the controls edit, replaced by a fresh entry when the type changes. EditEntry
  // releases it into the perk on OK; otherwise it dies with this state.
  std::unique_ptr<VLTPerkEntry> m_working;
};

// The open entry dialogs' states (the window's user data holds its dialog extra list).
std::unordered_map<HWND, EntryDialogState*>& States() {
  static std::unordered_map<HWND, EntryDialogState*> states;
  return states;
}

// Null before WM_INITDIALOG has registered the window and after WM_DESTROY has erased it. Windows
// sends some messages, such as WM_SETFONT, before WM_INITDIALOG, so the dialog procedure has to
// cope with null.
EntryDialogState* StateOf(HWND dialog) {
  const auto found = States().find(dialog);
  return found != States().end() ? found->second : nullptr;
}

// The condition list of the selected tab (entry points only).
QRNCondition* CurrentConditions(HWND dialog, VLTPerkEntry* entry) {
  auto* point = dynamic_cast<VLTEntryPointPerkEntry*>(entry);
  if (point == nullptr) return nullptr;
  // The tab's position is the index of the entry's condition list. The control answers -1 when no
  // tab is selected, for example after its tabs were deleted.
  const int tab = int(SendDlgItemMessageA(dialog, VLTPerkEditor::kTabControl, TCM_GETCURSEL, 0, 0));
  return tab >= 0 ? point->GetConditions(uint32_t(tab)) : nullptr;
}

// Does nothing for quest and ability entries, which have no condition tabs.
void FillPanelFromTab(HWND dialog, VLTPerkEntry* entry) {
  if (QRNCondition* conditions = CurrentConditions(dialog, entry)) conditions->FillConditionsPanel(dialog, true);
}

// The three entry types share one dialog, so the controls of the chosen type are enabled and those
// of the other two disabled.
void EnableControls(HWND dialog, uint32_t type) {
  EnableDlgItem(dialog, VLTPerkEditor::kQuestCombo, type == VLTPerkEntry::kQuest);
  EnableDlgItem(dialog, VLTPerkEditor::kStageEdit, type == VLTPerkEntry::kQuest);
  EnableDlgItem(dialog, VLTPerkEditor::kAbilityCombo, type == VLTPerkEntry::kAbility);
  for (int control : {VLTPerkEditor::kEntryPointCombo, VLTPerkEditor::kTabControl, VLTPerkEditor::kFunctionCombo}) {
    EnableDlgItem(dialog, control, type == VLTPerkEntry::kEntryPoint);
  }
  ConditionsPanel::EnableConditionControls(dialog, type == VLTPerkEntry::kEntryPoint);
}

// Rebuilds the tabs for the entry point selected in the combo, so that selection must be made
// first. With reset the entry's condition lists start again, as for a new entry or another entry
// point. Without it they are kept unless their number does not fit: an entry with 2 lists on an
// entry point with 3 tabs is reset to 3.
void SetupConditionTabs(HWND dialog, VLTEntryPointPerkEntry* entry, bool reset) {
  HWND tabs = GetDlgItem(dialog, VLTPerkEditor::kTabControl);
  SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
  const PerkEntryPointInfo* info = perk_entry_points::GetEntryPointInfo(SelectedIndexData(dialog, VLTPerkEditor::kEntryPointCombo));
  // A row without table data falls back to the first entry point, as in FillFunctionList.
  if (info == nullptr) info = perk_entry_points::GetEntryPointInfo(0);
  if (reset || info->m_tabCount != entry->GetTabCount()) entry->ResetConditionTabs(info->m_tabCount);
  for (uint8_t i = 0; i < info->m_tabCount; ++i) {
    TabControlInsertItem(tabs, i, info->m_tabs[i], reinterpret_cast<void*>(uintptr_t(i)));
  }
  SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
  // Selecting a tab by message sends no TCN_SELCHANGE, so the panel has to be filled here.
  FillPanelFromTab(dialog, entry);
}

// Offers the functions whose category matches the selected entry point's. The item data is the
// function's table row, not its place in the combo: if rows 0, 3 and 4 match, they sit at places
// 0, 1 and 2 but still carry 0, 3 and 4.
void FillFunctionList(HWND dialog) {
  HWND combo = GetDlgItem(dialog, VLTPerkEditor::kFunctionCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const PerkEntryPointInfo* info = perk_entry_points::GetEntryPointInfo(SelectedIndexData(dialog, VLTPerkEditor::kEntryPointCombo));
  if (info == nullptr) info = perk_entry_points::GetEntryPointInfo(0);
  for (uint32_t row = 0; row < entry_point_functions::kFunctionCount; ++row) {
    const EntryPointFunctionInfo* function = entry_point_functions::GetFunctionInfo(row);
    if (function->m_category == info->m_category) {
      ComboBoxAddItem(combo, function->m_name, reinterpret_cast<void*>(uintptr_t(row)), false);
    }
  }
  // Starts on the first match. The callers show that function's data afterwards, or select the
  // entry's own function first.
  ComboBoxSetCurSel(combo, 0);
}

// Shows the controls for the function selected in the combo. Recreate throws the entry's function
// data away for new data, which a changed entry point or function needs; without it, existing data
// is kept and data is made only if there is none.
void ShowFunctionData(HWND dialog, VLTEntryPointPerkEntry* entry, bool recreate) {
  // Hidden first, so that controls of the previous function do not stay visible beside the new
  // ones.
  layout::HideFunctionDataControls(dialog);
  const uint32_t row = SelectedIndexData(dialog, VLTPerkEditor::kFunctionCombo);
  VLTPerk* perk = entry->GetPerk();
  if (recreate || entry->GetFunctionData() == nullptr) {
    const EntryPointFunctionInfo* info = entry_point_functions::GetFunctionInfo(row);
    // A fragment ID is requested from the perk for the new data, with 0xFFFF when there is no
    // perk.
    entry->SetFunctionData(VLTEntryPointFunctionData::Create(
        info != nullptr ? info->m_dataType : 0, perk, perk != nullptr ? perk->GetNextFragmentID() : 0xFFFF));
  }
  layout::LayoutFunctionDataControls(dialog, entry->GetFunctionData(), row);
  // The fragment pane takes the fragment area's place for data that runs a fragment.
  if (auto* pane = static_cast<MRScript::FragmentDlg*>(entry->GetFragmentPaneObject())) {
    // A pane that is not needed is hidden, not destroyed, so switching functions keeps its window.
    const bool uses = entry->GetFunctionData() != nullptr && entry->GetFunctionData()->UsesFragment();
    if (uses) pane->FitToPlaceholder();
    pane->Show(uses);
  }
}

// Fills the dialog from the entry, both when it opens and again after a type change. isNew starts
// an entry point entry at row 0 with fresh condition lists; otherwise its own lists and function
// data are kept.
void LoadEntryDialog(HWND dialog, VLTPerk* perk, VLTPerkEntry* entry, bool isNew) {
  ClampEditControl(GetDlgItem(dialog, VLTPerkEditor::kPriorityEdit), 0.0f, 255.0f, true, 0);
  HWND ranks = GetDlgItem(dialog, VLTPerkEditor::kRankCombo);
  SendMessageA(ranks, CB_RESETCONTENT, 0, 0);
  const uint32_t rankCount = perk != nullptr ? perk->GetRankCount() : 1;
  for (uint32_t i = 0; i < rankCount; ++i) {
    char text[16];
    // Ranks are shown from 1 but stored from 0: the item "3" carries 2.
    std::snprintf(text, sizeof text, "%i", int(i + 1));
    ComboBoxAddItem(ranks, text, reinterpret_cast<void*>(uintptr_t(i)), false);
  }
  ComboBoxSelectByData(ranks, reinterpret_cast<void*>(uintptr_t(entry->GetRank())));
  SetDlgItemInt(dialog, VLTPerkEditor::kPriorityEdit, entry->GetPriority(), FALSE);
  if (!ConditionsPanel::CreateConditionsPanel(dialog, GetDlgItem(dialog, VLTPerkEditor::kConditionsLabel))) {
    ReportWarning(WarningCategory::Menus, "Failed to create Conditions window.");
  }
  EnableControls(dialog, entry->GetType());
  CheckRadioButton(dialog, VLTPerkEditor::kQuestRadio, VLTPerkEditor::kEntryPointRadio,
                   entry->GetType() == VLTPerkEntry::kQuest     ? VLTPerkEditor::kQuestRadio
                   : entry->GetType() == VLTPerkEntry::kAbility ? VLTPerkEditor::kAbilityRadio
                                                                : VLTPerkEditor::kEntryPointRadio);
  // Clears what a previous type may have left behind; the entry point branch below sets up its own
  // tabs and controls again.
  layout::HideFunctionDataControls(dialog);
  SendDlgItemMessageA(dialog, VLTPerkEditor::kTabControl, TCM_DELETEALLITEMS, 0, 0);
  if (auto* quest = dynamic_cast<VLTQuestPerkEntry*>(entry)) {
    ClampEditControl(GetDlgItem(dialog, VLTPerkEditor::kStageEdit), 0.0f, 255.0f, true, 0);
    HWND combo = GetDlgItem(dialog, VLTPerkEditor::kQuestCombo);
    QRNDialog::FillFormComboBox(combo, kFormTypeQUST, true, true, nullptr, nullptr, nullptr, nullptr);
    // The first row stands until the entry's quest is found by its editor ID. If it is not found,
    // that row stays selected and a warning is reported.
    ComboBoxSetCurSel(combo, 0);
    SetDlgItemInt(dialog, VLTPerkEditor::kStageEdit, quest->GetStage(), FALSE);
    if (QRNQuest* form = quest->GetQuest()) {
      const int index = FindComboText(combo, form->GetFormEditorID());
      if (index >= 0) {
        ComboBoxSetCurSel(combo, index);
      } else {
        ReportWarning(WarningCategory::Quests, "Could not select quest \"%s\" (%08X) in LoadDialog for VLTQuestPerkEntry.",
                      form->GetFormEditorID(), form->GetFormID());
      }
    }
  } else if (auto* ability = dynamic_cast<VLTAbilityPerkEntry*>(entry)) {
    HWND combo = GetDlgItem(dialog, VLTPerkEditor::kAbilityCombo);
    QRNDialog::FillFormComboBox(combo, kFormTypeSPEL, true, true, nullptr, nullptr, nullptr, nullptr);
    // Same approach as for the quest: first row, then a search by editor ID.
    ComboBoxSetCurSel(combo, 0);
    if (SpellItem* spell = ability->GetSpell()) {
      const int index = FindComboText(combo, spell->GetFormEditorID());
      if (index >= 0) {
        ComboBoxSetCurSel(combo, index);
      } else {
        ReportWarning(WarningCategory::Dialogue,
                      "Could not select ability \"%s\" (%08X) in LoadDialog for VLTAbilityPerkEntry.",
                      spell->GetFormEditorID(), spell->GetFormID());
      }
    }
  } else if (auto* point = dynamic_cast<VLTEntryPointPerkEntry*>(entry)) {
    // The pane has to exist before ShowFunctionData runs at the end of this branch, because that
    // call places it and decides whether it is seen.
    MRScript::FragmentDlg* pane = VLTPerkEditor::GetFragmentPane(point);
    NiPointer<MRScript::IFragmentUIHandler> handler = new EntryPointFragmentUIHandler(dialog);
    // The properties button always; the code stays read-only unless the perk's scripts may be edited.
    const bool editable = perk != nullptr && perk->GetScriptsEditable() != 0;
    pane->Create(dialog, layout::kFragmentArea,
                 uint16_t(MRScript::EditDialogBase::kShowProperties | (editable ? 0 : MRScript::EditDialogBase::kLockText)),
                 handler);
    // Hidden until ShowFunctionData finds function data that uses a fragment.
    pane->Show(false);
    HWND combo = GetDlgItem(dialog, VLTPerkEditor::kEntryPointCombo);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (uint32_t row = 0; row < perk_entry_points::kEntryPointCount; ++row) {
      ComboBoxAddItem(combo, perk_entry_points::GetEntryPointName(row), reinterpret_cast<void*>(uintptr_t(row)), false);
    }
    ComboBoxSetCurSel(combo, 0);
    if (isNew) {
      // Matches the combo's first row, which was just selected.
      point->SetEntryPoint(0);
    } else {
      // An entry point past the table keeps the first row selected.
      const int index = FindComboText(combo, perk_entry_points::GetEntryPointName(point->GetEntryPoint()));
      if (index >= 0) ComboBoxSetCurSel(combo, index);
    }
    // The order matters: the tabs and the function list are built from the selected entry point,
    // and the function data from the selected function.
    SetupConditionTabs(dialog, point, isNew);
    FillFunctionList(dialog);
    HWND functions = GetDlgItem(dialog, VLTPerkEditor::kFunctionCombo);
    // FillFunctionList selected its first row; the entry's own function replaces it if the entry
    // point's category offers it.
    const int function = FindComboText(functions, entry_point_functions::GetFunctionName(point->GetFunction()));
    if (function >= 0) ComboBoxSetCurSel(functions, function);
    // Not recreated, so the data the entry came with is shown.
    ShowFunctionData(dialog, point, false);
  }
}

// Copies the controls into the working entry. It runs on OK, and before a type change to carry the
// shown rank and priority over to the new entry.
void GetEntryDialog(HWND dialog, VLTPerkEntry* entry) {
  entry->SetPriority(ReadByte(dialog, VLTPerkEditor::kPriorityEdit, 0, 255));
  HWND ranks = GetDlgItem(dialog, VLTPerkEditor::kRankCombo);
  // Without a selected rank the entry keeps the one it has.
  if (SendMessageA(ranks, CB_GETCURSEL, 0, 0) >= 0) entry->SetRank(uint8_t(uintptr_t(ComboBoxGetSelectedData(ranks))));
  if (auto* quest = dynamic_cast<VLTQuestPerkEntry*>(entry)) {
    quest->SetStage(ReadByte(dialog, VLTPerkEditor::kStageEdit, 0, 255));
    HWND combo = GetDlgItem(dialog, VLTPerkEditor::kQuestCombo);
    if (SendMessageA(combo, CB_GETCURSEL, 0, 0) >= 0) {
      void* data = ComboBoxGetSelectedData(combo);
      // Item data of -1 means no quest. The pointer must go back to QRNForm first, because a
      // dynamic_cast cannot start from void.
      quest->SetQuest(data == reinterpret_cast<void*>(intptr_t(-1)) ? nullptr : dynamic_cast<QRNQuest*>(static_cast<QRNForm*>(data)));
    }
  } else if (auto* ability = dynamic_cast<VLTAbilityPerkEntry*>(entry)) {
    HWND combo = GetDlgItem(dialog, VLTPerkEditor::kAbilityCombo);
    if (SendMessageA(combo, CB_GETCURSEL, 0, 0) >= 0) {
      void* data = ComboBoxGetSelectedData(combo);
      // The same -1 convention as for the quest.
      ability->SetSpell(data == reinterpret_cast<void*>(intptr_t(-1)) ? nullptr
                                                                      : dynamic_cast<SpellItem*>(static_cast<QRNForm*>(data)));
    }
  } else if (auto* point = dynamic_cast<VLTEntryPointPerkEntry*>(entry)) {
    point->SetEntryPoint(uint8_t(SelectedIndexData(dialog, VLTPerkEditor::kEntryPointCombo)));
    // Set before the layout call below, which is passed the entry's function to know which
    // controls to read.
    point->SetFunction(uint8_t(SelectedIndexData(dialog, VLTPerkEditor::kFunctionCombo)));
    ConditionsPanel::ClearCurrentConditionItem(dialog);
    layout::GetDialog(point->GetFunctionData(), dialog, point->GetFunction());
  }
}

// The pane's window goes with the dialog; the pane and its text stay with the entry.
void DestroyFragmentWindow(VLTPerkEntry* entry) {
  if (auto* pane = static_cast<MRScript::FragmentDlg*>(entry->GetFragmentPaneObject())) pane->Destroy();
}

// Handles the conditions panel, the tabs and the combos. True means the dialog procedure should
// look no further.
bool HandleEntryMessage(HWND dialog, EntryDialogState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  VLTPerkEntry* entry = state.m_working.get();
  if (QRNCondition* conditions = CurrentConditions(dialog, entry)) {
    intptr_t panelResult = 0;
    // The conditions panel sees the message first, but only a non-zero answer stops it here. A
    // dialog procedure's return value just says whether the message was handled, so the real
    // answer goes into DWLP_MSGRESULT.
    if (conditions->HandleConditionsPanelMessage(dialog, message, wParam, lParam, &panelResult) && panelResult != 0) {
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, LONG_PTR(panelResult));
      return true;
    }
  }
  auto* point = dynamic_cast<VLTEntryPointPerkEntry*>(entry);
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != UINT_PTR(VLTPerkEditor::kTabControl)) return false;
    // SELCHANGING comes while the old tab is still selected, so the current condition is let go
    // before its list changes. SELCHANGE comes with the new tab selected, so CurrentConditions
    // finds the new list.
    if (header->code == UINT(TCN_SELCHANGING)) {
      ConditionsPanel::ClearCurrentConditionItem(dialog);
    } else if (header->code == UINT(TCN_SELCHANGE)) {
      FillPanelFromTab(dialog, entry);
    }
    return true;
  }
  // The remaining controls belong to entry point entries.
  if (message != WM_COMMAND || point == nullptr) return false;
  const int control = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (control == VLTPerkEditor::kEntryPointCombo && code == CBN_SELCHANGE) {
    const uint32_t selected = SelectedIndexData(dialog, VLTPerkEditor::kEntryPointCombo);
    // Picking the same entry point again must not reset the condition lists and function data.
    if (selected != point->GetEntryPoint()) {
      // Tabs and function list follow the combo's new row. ShowFunctionData comes last, because it
      // reads the function that FillFunctionList has just selected.
      SetupConditionTabs(dialog, point, true);
      FillFunctionList(dialog);
      point->SetEntryPoint(uint8_t(selected));
      ShowFunctionData(dialog, point, true);
    }
    return true;
  }
  if (control == VLTPerkEditor::kFunctionCombo && code == CBN_SELCHANGE) {
    // Choosing a function always makes new function data, even if the same row is picked again.
    ShowFunctionData(dialog, point, true);
    return true;
  }
  if (control == layout::kCheck1 && code == BN_CLICKED) {
    // The edit box can be used only while the check box is clear.
    EnableDlgItem(dialog, layout::kEdit1, !IsDlgItemChecked(dialog, layout::kCheck1));
    return true;
  }
  return false;
}

// Registers the state on WM_INITDIALOG and erases it on WM_DESTROY; messages outside that span are
// left to the default handling. Conditions, tabs and combos are tried first, then OK, Cancel and
// the type radio buttons.
INT_PTR CALLBACK PerkEntryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Points to the local state of EditEntry, which stays alive because the dialog is modal.
    auto* state = reinterpret_cast<EntryDialogState*>(lParam);
    QRNDialog::CreateExtraList(dialog);
    States()[dialog] = state;
    state->m_working.reset(state->m_edited->Clone());
    // Needed before the pane is made below: GetFragmentPane takes the form ID from the entry's
    // perk.
    state->m_working->SetPerk(state->m_perk);
    // The working copy starts from the edited entry's fragment (records are
    // never changed in place, so the two panes may share it).
    if (auto* pane = static_cast<MRScript::FragmentDlg*>(state->m_edited->GetFragmentPaneObject())) {
      MRScript::FragmentScriptInfo::Pointer fragment;
      pane->GetFragmentText(fragment);
      VLTPerkEditor::GetFragmentPane(state->m_working.get())->SetFragmentText(fragment);
    }
    // Not new, so the clone keeps its conditions and function data.
    LoadEntryDialog(dialog, state->m_perk, state->m_working.get(), false);
    return TRUE;
  }
  EntryDialogState* state = StateOf(dialog);
  if (state == nullptr) return FALSE;
  // The state is erased last, after its working entry has been used to take down the fragment
  // window.
  if (message == WM_DESTROY) {
    if (state->m_working) DestroyFragmentWindow(state->m_working.get());
    ConditionsPanel::ClearCurrentConditionItem(dialog);
    ConditionsPanel::RemoveConditionsDialogExtra(dialog);
    QRNDialog::DestroyExtraList(dialog);
    States().erase(dialog);
    return FALSE;
  }
  if (HandleEntryMessage(dialog, *state, message, wParam, lParam)) return TRUE;
  // Button clicks have a zero high word; other control notifications end here.
  if (message != WM_COMMAND || HIWORD(wParam) != 0) return FALSE;
  const int control = LOWORD(wParam);
  if (control == IDOK) {
    ConditionsPanel::SaveConditionColumnWidths(dialog);
    // The controls have to be read before EndDialog; EditEntry then takes the working entry over.
    GetEntryDialog(dialog, state->m_working.get());
    DestroyFragmentWindow(state->m_working.get());
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  if (control == IDCANCEL) {
    // The controls are not read back. The working copy is thrown away with the state, so the
    // edited entry stays as it was.
    DestroyFragmentWindow(state->m_working.get());
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  // 3 lies past the last entry type and marks a control that is not a type button, which the next
  // test turns away.
  const uint32_t type = control == VLTPerkEditor::kQuestRadio      ? VLTPerkEntry::kQuest
                        : control == VLTPerkEditor::kAbilityRadio  ? VLTPerkEntry::kAbility
                        : control == VLTPerkEditor::kEntryPointRadio ? VLTPerkEntry::kEntryPoint
                                                                   : 3;
  if (type > VLTPerkEntry::kEntryPoint) return FALSE;
  // Clicking the type the entry already has keeps the entry and its data.
  if (type != state->m_working->GetType()) {
    // A fresh entry of the new type with the rank and priority shown.
    GetEntryDialog(dialog, state->m_working.get());
    ConditionsPanel::ClearCurrentConditionItem(dialog);
    // Done while the old entry still exists; the move below deletes it, and its pane could no
    // longer be reached.
    DestroyFragmentWindow(state->m_working.get());
    std::unique_ptr<VLTPerkEntry> fresh(VLTPerkEntry::Create(type, state->m_perk));
    fresh->CopyRankAndPriority(*state->m_working);
    state->m_working = std::move(fresh);
    LoadEntryDialog(dialog, state->m_perk, state->m_working.get(), true);
  }
  return TRUE;
}

void SetupEntryListColumns(HWND list) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Deletes column 0 until none is left, so the setup can be repeated on the same list.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  const int width = client.right - client.left;
  for (int i = 0; i < int(std::size(kEntryColumns)); ++i) {
    ListViewInsertColumn(list, i, kEntryColumns[i].m_title, int(width * kEntryColumns[i].m_fraction), LVCFMT_LEFT);
  }
}

// Takes the selected rows' entries out of the perk. The list is refreshed at the end, so sorting
// does not disturb the rows during the loop.
void DeleteSelectedEntries(VLTPerk* perk, HWND window) {
  HWND list = GetDlgItem(window, VLTPerkEditor::kEntryList);
  for (int index = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); index >= 0;) {
    auto* entry = static_cast<VLTPerkEntry*>(ListViewGetItemData(list, index));
    perk->RemoveEntry(entry);
    SendMessageA(list, LVM_DELETEITEM, WPARAM(index), 0);
    // Later rows have moved up, so the search starts again at the deleted row's place. After row 0
    // it starts from -1, which is the beginning: with rows 0 and 1 selected, the old row 1 is
    // found as row 0.
    index = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(index - 1), LVNI_SELECTED));
  }
  VLTPerkEditor::RefreshEntryList(perk, list);
}

// Starts a new entry as a quest entry, whose type can be changed in the dialog. It joins the perk
// only on OK. EditEntry then deletes it in favour of the working copy, so it is deleted here only
// when the dialog was not accepted.
void InsertEntry(VLTPerk* perk, HWND window) {
  VLTPerkEntry* entry = VLTPerkEntry::Create(VLTPerkEntry::kQuest, perk);
  if (VLTPerkEditor::EditEntry(perk, entry, window)) {
    VLTPerkEditor::EnsureFragmentScriptListed(perk);
  } else {
    delete entry;
  }
  VLTPerkEditor::RefreshEntryList(perk, GetDlgItem(window, VLTPerkEditor::kEntryList));
}

}  // namespace

bool VLTPerkEditor::ScriptsDiffer(VLTPerk* perk) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || perk == nullptr) return false;
  // Compared without naming new fragments: a fragment not stored yet is a difference.
  if (vm->GetFragmentScriptMap().PerkFragmentsDiffer(perk->GetFormID(), PaneFragments(perk, false))) return true;
  // Read directly, because GetScriptListPane would create a pane. Without one, no script list has
  // been edited.
  auto* pane = static_cast<MRScript::ListDlg*>(perk->GetScriptListPaneObject());
  return pane != nullptr && pane->UpdateFormScripts(perk->GetFormID());
}

void VLTPerkEditor::Install() {
  VLTPerk::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTPerk::SetDialogFunctions(functions);
  VLTPerk::SetScriptsDifferFunction(&ScriptsDiffer);
}

// After true the passed entry has been replaced and must not be used again. After false it is
// untouched and still belongs to whoever held it.
bool VLTPerkEditor::EditEntry(VLTPerk* perk, VLTPerkEntry* entry, HWND parent) {
  if (perk == nullptr || entry == nullptr) return false;
  EntryDialogState state;
  state.m_perk = perk;
  state.m_edited = entry;
  const INT_PTR answer = DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kEntryResource), parent,
                                         &PerkEntryDialogProc, reinterpret_cast<LPARAM>(&state));
  // Anything but IDOK counts as Cancel, including the dialog failing to open.
  if (answer != IDOK || !state.m_working) return false;
  // The working entry takes the edited one's place (a new entry was never in the perk).
  const bool listed = std::find(perk->GetEntries().begin(), perk->GetEntries().end(), entry) != perk->GetEntries().end();
  // A listed entry is taken out by the perk, which holds it. One that was never listed has no
  // other holder and is deleted here.
  if (listed) {
    perk->RemoveEntry(entry);
  } else {
    delete entry;
  }
  perk->AddEntry(state.m_working.release());
  return true;
}

// Rebuilds the list in the perk's sorted order. Rows can move, so other code identifies an entry
// by the pointer in its item data, never by its row.
void VLTPerkEditor::RefreshEntryList(VLTPerk* perk, HWND list) {
  if (perk == nullptr || list == nullptr) return;
  // Taken before the rows are deleted, to scroll back to the same place afterwards.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  perk->SortEntries();
  int row = 0;
  for (VLTPerkEntry* entry : perk->GetEntries()) {
    char text[260] = "";
    entry->GetColumnText(0, text, sizeof text);
    const int item = ListViewInsertTextItem(list, text, row++, -1, entry);
    // Column 0 was set by the insert above.
    for (int column = 1; column < int(std::size(kEntryColumns)); ++column) {
      // Cleared so that a column the entry leaves blank does not repeat the text before it.
      text[0] = '\0';
      entry->GetColumnText(uint32_t(column), text, sizeof text);
      ListViewSetSubItemText(list, text, item, column);
    }
  }
  if (top > 0) ListViewScrollToItem(list, top);
}

void VLTPerkEditor::SetFormDialog(VLTPerk* form, HWND window) {
  form->QRNForm::SetFormDialog(window);
  SendDlgItemMessageA(window, kNameEdit, EM_LIMITTEXT, 40, 0);
  if (HWND list = GetDlgItem(window, kEntryList)) {
    SetupEntryListColumns(list);
    RefreshEntryList(form, list);
  }
  // A perk has at least one rank, so this limit starts at 1; ReadByte applies the same range when
  // the value is read.
  ClampEditControl(GetDlgItem(window, kRankCountEdit), 1.0f, 255.0f, true, 0);
  ClampEditControl(GetDlgItem(window, kLevelEdit), 0.0f, 255.0f, true, 0);
  if (HWND next = GetDlgItem(window, kNextPerkCombo)) {
    QRNDialog::FillFormComboBox(next, kFormTypePERK, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(next, form->GetNextPerk());
  }
  SetDlgItemInt(window, kRankCountEdit, form->GetRankCount(), FALSE);
  SetDlgItemInt(window, kLevelEdit, form->GetLevel(), FALSE);
  CheckDlgButton(window, kTraitBox, form->GetTrait() != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kPlayableBox, form->GetPlayable() != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kHiddenBox, form->GetHidden() != 0 ? BST_CHECKED : BST_UNCHECKED);
  if (ConditionsPanel::CreateConditionsPanel(window, GetDlgItem(window, kConditionsLabel))) {
    form->GetConditions().FillConditionsPanel(window, false);
  } else {
    ReportWarning(WarningCategory::Default, "DEFAULT: Failed to create Conditions window.");
  }
  // The window can be filled more than once, but the menu is added just once.
  if (QRNDialog::FindPopupMenu(window, kPopupMenu) == nullptr) QRNDialog::AddPopupMenu(window, kPopupMenu);
  // Comes after the base class has loaded the form and makes the script list pane in this window.
  LoadScriptPanes(form, window);
}

void VLTPerkEditor::GetFormDialog(VLTPerk* form, HWND window) {
  form->SetRankCount(ReadByte(window, kRankCountEdit, 1, 255));
  form->SetLevel(ReadByte(window, kLevelEdit, 0, 255));
  form->SetTrait(IsDlgItemChecked(window, kTraitBox) ? 1 : 0);
  form->SetPlayable(IsDlgItemChecked(window, kPlayableBox) ? 1 : 0);
  form->SetHidden(IsDlgItemChecked(window, kHiddenBox) ? 1 : 0);
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::SaveConditionColumnWidths(window);
  if (HWND next = GetDlgItem(window, kNextPerkCombo)) {
    void* data = ComboBoxGetSelectedData(next);
    // Item data of -1 means no next perk, as in the entry dialog's quest and ability combos.
    form->SetNextPerk(data == reinterpret_cast<void*>(intptr_t(-1)) ? nullptr
                                                                    : dynamic_cast<VLTPerk*>(static_cast<QRNForm*>(data)));
  }
  // The fragment script is put into the list before the base class reads the window.
  EnsureFragmentScriptListed(form);
  form->QRNForm::GetFormDialog(window);
}

// Takes the entry list, the popup menu and OK, then offers the rest to the conditions panel and
// finally to QRNForm.
bool VLTPerkEditor::HandleMessage(VLTPerk* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                  INT_PTR* result) {
  // Stores the answer if the caller wants one and reports the message as handled.
  auto done = [result](INT_PTR value) {
    if (result != nullptr) *result = value;
    return true;
  };
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == UINT_PTR(kEntryList)) {
      HWND list = GetDlgItem(window, kEntryList);
      if (header->code == UINT(LVN_KEYDOWN)) {
        const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
        if (key->wVKey == VK_INSERT) {
          InsertEntry(form, window);
          return done(0);
        }
        if (key->wVKey == VK_DELETE) {
          DeleteSelectedEntries(form, window);
          return done(0);
        }
      } else if (header->code == UINT(NM_DBLCLK)) {
        const int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
        // A double click beside the rows gives -1 and falls back to the selected entry.
        void* entry = row >= 0 ? ListViewGetItemData(list, row) : ListViewGetSelectedData(list);
        if (entry != nullptr) PostMessageA(window, kEditEntryMessage, 0, reinterpret_cast<LPARAM>(entry));
        return done(0);
      } else if (header->code == UINT(NM_RCLICK)) {
        QRNDialog::TrackPopupMenuAtCursor(window, kPopupMenu);
        return done(0);
      }
    }
  }
  if (message == kEditEntryMessage) {
    auto* entry = reinterpret_cast<VLTPerkEntry*>(lParam);
    const auto& entries = form->GetEntries();
    // The message was posted, so its entry may have left the perk by the time it arrives. The
    // pointer is compared with the current entries before it is used.
    if (std::find(entries.begin(), entries.end(), entry) != entries.end() && EditEntry(form, entry, window)) {
      EnsureFragmentScriptListed(form);
    }
    // Refreshed after Cancel too, which also drops a row whose entry is gone.
    RefreshEntryList(form, GetDlgItem(window, kEntryList));
    return done(0);
  }
  if (message == WM_COMMAND) {
    const int control = LOWORD(wParam);
    // A window closed while the compile error window was open took its copy along: the OK ends here.
    if (control == IDOK && HIWORD(wParam) == 0 && !ApplyScriptChanges(form, window)) return done(TRUE);
    // Menu commands carry a zero high word, which tells them from control notifications with the
    // same id.
    if (control == kMenuNew && HIWORD(wParam) == 0) {
      InsertEntry(form, window);
      return done(0);
    }
    if (control == kMenuDelete && HIWORD(wParam) == 0) {
      DeleteSelectedEntries(form, window);
      return done(0);
    }
    if (control == kMenuEdit && HIWORD(wParam) == 0) {
      HWND list = GetDlgItem(window, kEntryList);
      // The menu edits the focused row and falls back to the selection when no row has the focus.
      const int focused = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
      void* entry = focused >= 0 ? ListViewGetItemData(list, focused) : ListViewGetSelectedData(list);
      if (entry != nullptr) PostMessageA(window, kEditEntryMessage, 0, reinterpret_cast<LPARAM>(entry));
      return done(0);
    }
    if (control == kRankCountEdit && HIWORD(wParam) == EN_CHANGE) {
      // The entry dialog offers the new number of ranks before OK.
      form->SetRankCount(ReadByte(window, kRankCountEdit, 1, 255));
    }
  }
  intptr_t panelResult = 0;
  // Unlike in the entry dialog, being handled is enough to stop here, whatever the panel's answer.
  if (form->GetConditions().HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult)) {
    return done(INT_PTR(panelResult));
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

// The script list window, the fragment watch started by LoadScriptPanes and the conditions panel's
// data are let go before the base class closes the window.
void VLTPerkEditor::CloseFormDialog(VLTPerk* form, HWND window) {
  GetScriptListPane(form)->Destroy();
  MRScript::FragmentEntryWatch::Closed(window);
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::RemoveConditionsDialogExtra(window);
  form->QRNForm::CloseFormDialog(window);
}

// ---- script fragments ----

VLTPerk* VLTPerkEditor::GetEntryDialogPerk(HWND dialog) {
  EntryDialogState* state = StateOf(dialog);
  return state != nullptr ? state->m_perk : nullptr;
}

// Valid until the dialog closes or the entry type changes, because a type change replaces the
// working entry. Ask again instead of keeping the pointer.
VLTPerkEntry* VLTPerkEditor::GetWorkingEntry(HWND dialog) {
  EntryDialogState* state = StateOf(dialog);
  return state != nullptr ? state->m_working.get() : nullptr;
}

// Makes the pane on first use and keeps it with the entry. An entry that is not an entry point
// entry, or has no perk, gets a pane with form ID 0xFFFFFFFF.
MRScript::FragmentDlg* VLTPerkEditor::GetFragmentPane(VLTPerkEntry* entry) {
  if (entry == nullptr) return nullptr;
  if (entry->GetFragmentPaneObject() == nullptr) {
    auto* point = dynamic_cast<VLTEntryPointPerkEntry*>(entry);
    VLTPerk* perk = point != nullptr ? point->GetPerk() : nullptr;
    entry->SetFragmentPaneObject(new MRScript::FragmentDlg(perk != nullptr ? perk->GetFormID() : 0xFFFFFFFF));
  }
  return static_cast<MRScript::FragmentDlg*>(entry->GetFragmentPaneObject());
}

// Asks the panes and not the stored map, so code that has been typed but not committed counts. It
// makes missing panes on the way.
bool VLTPerkEditor::HasFragments(VLTPerk* perk) {
  if (perk == nullptr) return false;
  for (VLTPerkEntry* entry : perk->GetEntries()) {
    MRScript::FragmentScriptInfo::Pointer fragment;
    GetFragmentPane(entry)->GetFragmentText(fragment);
    if (fragment) return true;
  }
  return false;
}

std::string VLTPerkEditor::EnsureFragmentScriptName(VLTPerk* perk) {
  return perk != nullptr ? MRScript::FragmentEntryWatch::EnsureScriptName(perk->GetFormID()) : std::string();
}

// Collects the perk's fragments by ID: the stored ones, overlaid with what existing panes hold.
// With an override ID, that entry is skipped and the given text takes its place. With IDs 2 and 5
// and an override of 5, fragment 2 comes from its pane or the map and 5 from the text. The perk's
// own panes are left unchanged.
MRScript::FragmentScriptMap::KeyedFragments VLTPerkEditor::PaneFragments(VLTPerk* perk, bool makeNew,
                                                                         uint16_t overrideID,
                                                                         MRScript::FragmentDlg* overridePane,
                                                                         const std::string& text) {
  using FragmentPointer = MRScript::FragmentScriptInfo::Pointer;
  MRScript::FragmentScriptMap::KeyedFragments table;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || perk == nullptr) return table;
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  MRScript::FragmentScriptMap::KeyedFragments stored;
  map.GetPerkFragments(perk->GetFormID(), stored);
  const std::string scriptName = map.GetScriptName(perk->GetFormID());
  const auto add = [&table, &scriptName](uint32_t id, const FragmentPointer& fragment) {
    if (!fragment) return;
    // A record made before the script had its name becomes a function of it.
    const bool renamed = !scriptName.empty() && !MRScript::SameText(fragment->scriptName, scriptName);
    table.Set(id, renamed ? MRScript::FragmentScriptInfo::Retargeted(*fragment, scriptName) : fragment);
  };
  for (VLTPerkEntry* entry : perk->GetEntries()) {
    const uint16_t id = entry->GetFragmentID();
    // The override is added after the loop, so the entry's older code does not enter the table.
    if (id == VLTPerk::kNoFragment || id == overrideID) continue;
    // A pane never made (no dialog showed it) holds what is stored.
    const FragmentPointer* found = stored.Find(id);
    FragmentPointer fragment = found != nullptr ? *found : FragmentPointer();
    if (auto* pane = static_cast<MRScript::FragmentDlg*>(entry->GetFragmentPaneObject())) pane->GetFragmentText(fragment);
    add(id, fragment);
  }
  // Empty text leaves the override out of the table altogether.
  if (overrideID != VLTPerk::kNoFragment && overridePane != nullptr && !text.empty()) {
    FragmentPointer base;
    overridePane->GetFragmentText(base);
    // Only with makeNew may the map be asked for a new fragment; a plain comparison must not alter
    // it.
    if (!base && makeNew) map.AddFragment(perk->GetFormID(), base);
    // Records others hold are never changed: the text goes into a copy.
    FragmentPointer fragment(base ? new MRScript::FragmentScriptInfo(*base)
                                  : new MRScript::FragmentScriptInfo(std::string(), std::string(), true));
    fragment->SetCode(text);
    fragment->sourceLoaded = 1;
    // Goes through add as well, so the copy gets the perk's script name when one is set.
    add(overrideID, fragment);
  }
  return table;
}

// Test compiles the perk's fragments together, with the given text in place of the one being
// edited. Empty text succeeds without compiling. A missing VM, perk or pane fails with an empty
// message.
bool VLTPerkEditor::CompileFragment(VLTPerk* perk, const std::string& text, uint16_t fragmentID,
                                    MRScript::FragmentDlg* pane, std::string& message) {
  message.clear();
  if (text.empty()) return true;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || perk == nullptr || pane == nullptr) return false;
  // The script needs its name before the table is built, because PaneFragments moves the records
  // to that name.
  EnsureFragmentScriptName(perk);
  const MRScript::FragmentScriptMap::KeyedFragments table = PaneFragments(perk, true, fragmentID, pane, text);
  return vm->GetFragmentScriptMap().TestCompilePerkFragments(perk->GetFormID(), table, message);
}

bool VLTPerkEditor::EditFragmentScriptProperties(VLTPerk* perk, HWND window) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || perk == nullptr) return false;
  const std::string name = vm->GetFragmentScriptMap().GetScriptName(perk->GetFormID());
  if (name.empty()) return false;
  // Makes sure the script is in the pane, where it is looked up next.
  EnsureFragmentScriptListed(perk);
  MRScript::ListDlg* pane = GetScriptListPane(perk);
  VLTMRModifiableBoundScript::Pointer entry;
  if (!pane->FindScript(name, entry) || !entry || !entry->GetInner()) return false;
  // The properties window edits a working copy; OK puts it into the pane.
  VLTMRModifiableBoundScript::Pointer working = VLTMRModifiableBoundScript::CopyOf(*entry->GetInner());
  // False when the window is not accepted; the pane then keeps its old properties.
  if (!MRScript::EditFormScriptPropertiesUnlocked(window, working, nullptr, perk->GetFormID())) return false;
  pane->SetScript(working);
  return true;
}

// Gives the fragments' script another name in the map, the script list and the entry panes.
// Without fragments there is nothing to rename and it succeeds.
bool VLTPerkEditor::ChangeFragmentScript(VLTPerk* perk, const std::string& name) {
  if (!HasFragments(perk)) return true;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return false;
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  // Read before the rename, since the script list pane finds its row by the old name.
  const std::string old = map.GetScriptName(perk->GetFormID());
  if (old.empty()) {
    // Fragments not stored yet take the name as their script's first.
    MRScript::FragmentScriptMap::DataPointer created;
    map.CreateFragmentScript(perk->GetFormID(), name, created);
    if (!created) return false;
  } else if (!map.RenameFragmentScript(perk->GetFormID(), name)) {
    return false;
  }
  GetScriptListPane(perk)->ReplaceScript(old, name);
  for (VLTPerkEntry* entry : perk->GetEntries()) GetFragmentPane(entry)->UpdateFragmentText(name);
  return true;
}

// Loads the stored fragments into the entries' panes and sets up the script list. It runs at the
// end of SetFormDialog.
void VLTPerkEditor::LoadScriptPanes(VLTPerk* perk, HWND window) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || perk == nullptr) return;
  MRScript::FragmentScriptMap::KeyedFragments stored;
  vm->GetFragmentScriptMap().GetPerkFragments(perk->GetFormID(), stored);
  for (VLTPerkEntry* entry : perk->GetEntries()) {
    const uint16_t id = entry->GetFragmentID();
    if (id == VLTPerk::kNoFragment) continue;
    const MRScript::FragmentScriptInfo::Pointer* found = stored.Find(id);
    // An ID with nothing stored passes null, so the pane does not keep older code.
    GetFragmentPane(entry)->SetFragmentText(found != nullptr ? *found : MRScript::FragmentScriptInfo::Pointer());
  }
  // The entries' panes make the perk's entry in the map as code is typed; Cancel takes it away again.
  MRScript::FragmentEntryWatch::Opened(window, perk->GetFormID());
  MRScript::ListDlg* pane = GetScriptListPane(perk);
  pane->LoadScriptsFromForm(perk->GetFormID());
  pane->Create(window, kScriptsPlaceholder);
  pane->Show(true);
  // Scripts can be edited only if the window has a dialog form. LoadEntryDialog reads this flag
  // later to decide whether the fragment text is locked.
  perk->SetScriptsEditable(QRNDialog::GetDialogForm(window) != nullptr ? 1 : 0);
  pane->SetEditable(perk->GetScriptsEditable() != 0);
  pane->UpdateButtons();
  // Comes after the form's scripts were loaded, so that a script already in the list is found and
  // not added twice.
  EnsureFragmentScriptListed(perk);
}

// Made on first use and kept with the perk, with a functor that is consulted about removals. The
// perk must not be null.
MRScript::ListDlg* VLTPerkEditor::GetScriptListPane(VLTPerk* perk) {
  if (perk->GetScriptListPaneObject() == nullptr) {
    perk->SetScriptListPaneObject(new MRScript::ListDlg(new FragmentRemoveCheckFunctor(perk)));
  }
  return static_cast<MRScript::ListDlg*>(perk->GetScriptListPaneObject());
}

// Lists the perk's fragment script once an entry has a fragment, naming the script first if
// needed. It can be called repeatedly: a script already listed stays as it is, with its
// properties.
void VLTPerkEditor::EnsureFragmentScriptListed(VLTPerk* perk) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || perk == nullptr || !HasFragments(perk)) return;
  const std::string name = EnsureFragmentScriptName(perk);
  if (name.empty()) return;
  MRScript::ListDlg* pane = GetScriptListPane(perk);
  VLTMRModifiableBoundScript::Pointer entry;
  if (pane->FindScript(name, entry)) return;
  pane->SetScript(VLTMRModifiableBoundScript::Create(QXFixedString(name.c_str()), 0));
}

// Commits the perk's fragments and scripts on OK. True lets the OK go on, also when there is no
// VM. After false the perk may be gone with its window, so the caller must not touch it again.
bool VLTPerkEditor::ApplyScriptChanges(VLTPerk* perk, HWND window) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || perk == nullptr) return true;
  QRNForm* dialogForm = QRNDialog::GetDialogForm(window);
  const uint32_t formID = perk->GetFormID();
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  // The three callbacks, in order, tell whether the fragments differ, write them to the map and
  // supply the script list pane.
  return vm->CommitFormFragments(
      formID, dialogForm != nullptr ? dialogForm : perk, window,
      [perk, &map, formID] { return map.PerkFragmentsDiffer(formID, PaneFragments(perk, false)); },
      [perk, &map, formID, window] {
        // Named first, so that the table built next already carries the script name.
        if (HasFragments(perk)) EnsureFragmentScriptName(perk);
        map.AssignPerkFragments(formID, PaneFragments(perk, true));
        // Tells the watch that the map entry is to stay, since closing the window would otherwise
        // take it away as after Cancel.
        MRScript::FragmentEntryWatch::Kept(window);
      },
      [perk] {
        // The fragment script has to be in the pane before the pane is handed over.
        EnsureFragmentScriptListed(perk);
        return GetScriptListPane(perk);
      });
}
