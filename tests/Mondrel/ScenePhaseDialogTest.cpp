// The scene phase dialog over a phase: it opens on the completion tab with
// the choice its conditions imply, the start tab shows the start conditions
// with its explanation, "all actions done" with OK (or a tab change) empties
// the completion conditions, and Cancel changes nothing.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Quests/VLTScene_EditorPhaseDialog.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Dialog = ScenePhaseDialog;

// Each call appends one more item, so calling it twice on a list gives two rows. The tests look
// only at how many items there are, not at what the condition means.
void AddItem(QRNCondition& list) {
  QRNConditionItem item;
  item.m_parameters.SetFunction(ConditionFunctionTable::kGetIsID);
  item.m_comparisonValue = 1.0f;
  list.AppendItem(item);
}

// The same list control is read on both tabs, so the count belongs to whichever tab is selected at
// the time of the call.
int Rows(HWND dialog) { return int(SendMessageA(GetDlgItem(dialog, kConditionsPanelList), LVM_GETITEMCOUNT, 0, 0)); }
// IsWindowVisible also needs the parent windows to be visible, so this answers true only while the
// dialog itself is on screen.
bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
// Sending BN_CLICKED by hand does not move the radio mark, so the mark is set first and the
// dialog's handler then finds the new choice already in place.
void Click(HWND dialog, int id) {
  CheckRadioButton(dialog, Dialog::kAllActionsDoneRadio, Dialog::kUseConditionsRadio, id);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}
// TCM_SETCURSEL changes the tab without sending TCN_SELCHANGE. The notification is therefore
// delivered by hand, or the dialog would never learn that the tab was left.
void SelectTab(HWND dialog, int tab) {
  HWND tabs = GetDlgItem(dialog, Dialog::kTabs);
  SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
  NMHDR header = {tabs, UINT_PTR(Dialog::kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(dialog, WM_NOTIFY, Dialog::kTabs, reinterpret_cast<LPARAM>(&header));
}

}  // namespace

TEST(ScenePhaseDialog, OpensOnTheCompletionTabAndTheStartTabShowsItsOwnConditions) {
  VLTScenePhase phase;
  phase.SetName("SpdFirst");
  AddItem(phase.GetStartConditions());
  AddItem(phase.GetStartConditions());
  // Every default is a value the checks below reject, for example -1 rows against the expected 0
  // and 2. If the script never runs, the test fails.
  struct Seen {
    int tab = -1;
    bool radios = false, explanation = true, allDone = false, listEnabled = true;
    int completionRows = -1;
    std::string name;
    bool startRadios = true, startExplanation = false, startListEnabled = false;
    int startRows = -1;
  } seen;
  // The script has to exist before OpenEditDialog, which returns only once the dialog is closed.
  // The lambda stores what it sees, and the checks follow after the close.
  ModalDialogScript script({[&](HWND dialog) {
    seen.tab = int(SendMessageA(GetDlgItem(dialog, Dialog::kTabs), TCM_GETCURSEL, 0, 0));
    seen.radios = Shown(dialog, Dialog::kAllActionsDoneRadio) && Shown(dialog, Dialog::kUseConditionsRadio);
    seen.explanation = Shown(dialog, Dialog::kStartExplanation);
    seen.allDone = Checked(dialog, Dialog::kAllActionsDoneRadio) && !Checked(dialog, Dialog::kUseConditionsRadio);
    seen.listEnabled = IsWindowEnabled(GetDlgItem(dialog, kConditionsPanelList)) != FALSE;
    seen.completionRows = Rows(dialog);
    char name[64] = {};
    GetDlgItemTextA(dialog, Dialog::kNameEdit, name, sizeof name);
    seen.name = name;
    SelectTab(dialog, Dialog::kStartTab);
    seen.startRadios = Shown(dialog, Dialog::kAllActionsDoneRadio);
    seen.startExplanation = Shown(dialog, Dialog::kStartExplanation);
    seen.startListEnabled = IsWindowEnabled(GetDlgItem(dialog, kConditionsPanelList)) != FALSE;
    seen.startRows = Rows(dialog);
    // This ends the dialog. Without it OpenEditDialog would not return.
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_FALSE(phase.OpenEditDialog(nullptr));
  EXPECT_EQ(script.Opened(), 1);
  EXPECT_EQ(seen.tab, Dialog::kCompletionTab);
  EXPECT_TRUE(seen.radios);
  EXPECT_FALSE(seen.explanation);
  EXPECT_TRUE(seen.allDone);
  EXPECT_FALSE(seen.listEnabled);
  EXPECT_EQ(seen.completionRows, 0);
  EXPECT_EQ(seen.name, "SpdFirst");
  EXPECT_FALSE(seen.startRadios);
  EXPECT_TRUE(seen.startExplanation);
  EXPECT_TRUE(seen.startListEnabled);
  EXPECT_EQ(seen.startRows, 2);
  EXPECT_EQ(phase.GetStartConditions().GetCount(), 2u);
}

// The cases are OK on the completion tab, and a tab change followed by Cancel. Both must end with
// no completion conditions, but only the first returns true and renames the phase.
TEST(ScenePhaseDialog, AllActionsDoneEmptiesTheCompletionConditionsOnOkOrLeavingTheTab) {
  const struct {
    bool leaveTab;  // leave the completion tab instead of pressing OK
    bool ok;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& entry : cases) {
    VLTScenePhase phase;
    phase.SetName("SpdOld");
    AddItem(phase.GetCompletionConditions());
    bool byConditions = false;
    ModalDialogScript script({[&](HWND dialog) {
      // Read before the click below, while the one condition still selects the conditions radio
      // and keeps the list enabled.
      byConditions = Checked(dialog, Dialog::kUseConditionsRadio) &&
                     IsWindowEnabled(GetDlgItem(dialog, kConditionsPanelList)) != FALSE && Rows(dialog) == 1;
      SetDlgItemTextA(dialog, Dialog::kNameEdit, "SpdNew");
      Click(dialog, Dialog::kAllActionsDoneRadio);
      // Leaving the tab already empties the phase's own list, so the Cancel that follows does not
      // bring the condition back.
      if (entry.leaveTab) SelectTab(dialog, Dialog::kStartTab);
      SendMessageA(dialog, WM_COMMAND, entry.ok ? IDOK : IDCANCEL, 0);
    }});
    EXPECT_EQ(phase.OpenEditDialog(nullptr), entry.ok);
    EXPECT_TRUE(byConditions);
    EXPECT_TRUE(phase.GetCompletionConditions().IsEmpty());
    // Only OK reads the name back.
    EXPECT_EQ(phase.GetName(), entry.ok ? "SpdNew" : "SpdOld");
  }
}

// Choosing "all actions done" and then going back without leaving the tab must not empty anything:
// the one condition survives, and the typed name is dropped by Cancel.
TEST(ScenePhaseDialog, CancelWithConditionsChosenKeepsThePhase) {
  VLTScenePhase phase;
  phase.SetName("SpdKept");
  AddItem(phase.GetCompletionConditions());
  ModalDialogScript script({[&](HWND dialog) {
    Click(dialog, Dialog::kAllActionsDoneRadio);
    Click(dialog, Dialog::kUseConditionsRadio);
    SetDlgItemTextA(dialog, Dialog::kNameEdit, "SpdTyped");
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_FALSE(phase.OpenEditDialog(nullptr));
  EXPECT_EQ(phase.GetCompletionConditions().GetCount(), 1u);
  EXPECT_EQ(phase.GetName(), "SpdKept");
}
