// The condition item dialog (363) reached through
// QRNConditionItem::EditInDialog: what it shows of the item, the global list
// in the value's place, the exclusive alias and package-data boxes, the
// third-value list per run-on kind, the hidden run-on kind, the parameter
// dialog behind its button, and OK against Cancel.

#include "Mondrel/QRNForms/AI/ConditionItemDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/AI/ParameterDialog.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"

namespace {

// Reads up to 299 characters of a control's text. The buffer starts as an empty string, so a
// control that is not there reads as "" instead of as stray bytes.
std::string ItemTestText(HWND dialog, int id) {
  char text[300] = "";
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

// Sends the dialog the WM_COMMAND a button sends its parent, with the control's handle in lParam.
// It leaves the check state alone, so a check box has to be set first, as ItemTestCheck does.
void ItemTestClick(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

// CheckDlgButton changes the box without telling the dialog, so the click follows by hand. The
// order matters: a handler that reads the box must already find the new state.
void ItemTestCheck(HWND dialog, int id, bool on) {
  CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
  ItemTestClick(dialog, id);
}

// Chooses the list entry holding data, as a user's choice does.
void ItemTestChoose(HWND dialog, int id, uintptr_t data) {
  HWND list = GetDlgItem(dialog, id);
  // An ASSERT leaves just this helper, not the test that called it. When the entry is missing, the
  // selection message below is skipped and the caller's step runs on, so the dialog still gets its
  // closing command.
  ASSERT_GE(ComboBoxSelectByData(list, reinterpret_cast<void*>(data)), 0) << id << " " << data;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(list));
}

// Runs the item dialog on the item with the steps; the dialog's answer.
bool RunItemDialog(QRNConditionItem& item, std::vector<ModalDialogScript::Step> steps, bool editable = true,
                   bool hideRunOn = false) {
  // Registered on each run, because the edit hook is shared by the whole process and one test here
  // takes it out.
  RegisterEditorDialogs();
  QRNConditionItem working;
  QRNConditionItem::EditRecord record;
  record.m_working = &working;
  record.m_editable = editable;
  record.m_hideRunOn = hideRunOn;
  // The script has to exist before EditInDialog, which returns after the modal dialog has closed.
  // Steps are used one per opened dialog, in order, and each must end its own dialog.
  ModalDialogScript script(std::move(steps));
  return item.EditInDialog(record);
}

// A step that does nothing but press the button with this id. The id is captured by value, so the
// step stays valid after this call returns.
std::function<void(HWND)> ItemTestEnd(int id) {
  return [id](HWND dialog) { SendMessageA(dialog, WM_COMMAND, WPARAM(id), 0); };
}

}  // namespace

// The step runs while the dialog is open and mostly gathers what it shows into locals; the checks
// on those and on the item follow after OK.
TEST(ConditionItemDialogTest, TheDialogShowsTheItemAndOkReadsItBack) {
  QRNConditionItem item;
  item.m_comparisonValue = 2.5f;
  // OR is set beforehand so that one run shows both directions: box 4005 must open checked, and
  // clearing it must clear the flag.
  item.m_flags |= QRNConditionItem::kFlagOr;
  std::vector<std::string> runOnTexts;
  int functions = 0;
  // Starts as true, the wrong answer, so a step that never ran would fail the check below.
  bool offersFormType = true;
  std::vector<uint16_t> offered;
  std::string value, parameters, selectedFunction;
  EXPECT_TRUE(RunItemDialog(item, {[&](HWND dialog) {
    HWND list = GetDlgItem(dialog, 4001);
    functions = int(SendMessageA(list, CB_GETCOUNT, 0, 0));
    // List entries carry the function index as their data, so a function is looked up by number
    // and not by its text.
    offersFormType = ComboBoxFindData(list, reinterpret_cast<void*>(uintptr_t(ConditionFunctionTable::kGetIsFormType))) >= 0;
    for (const char* name : {"GetStage", "GetDistance", "GetIsAliasRef", "GetActorValue", "HasKeyword", "GetKnockStateEnum"}) {
      const int32_t index = ConditionFunctionTable::FindFunction(name);
      if (ComboBoxFindData(list, reinterpret_cast<void*>(uintptr_t(index))) >= 0) offered.push_back(uint16_t(index));
    }
    char text[64] = "";
    ComboBoxGetSelectedText(list, text, sizeof(text));
    selectedFunction = text;
    HWND runOn = GetDlgItem(dialog, 5051);
    for (int i = 0; i < int(SendMessageA(runOn, CB_GETCOUNT, 0, 0)); ++i) {
      // CB_GETLBTEXT takes no buffer size, so text must be large enough for the longest run-on
      // name; its 64 bytes are far more than "Linked Reference" needs.
      SendMessageA(runOn, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      runOnTexts.push_back(text);
    }
    value = ItemTestText(dialog, 4004);
    parameters = ItemTestText(dialog, 2186);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 4005), BST_CHECKED);
    // Operator ">" and swap, value 4.25, OR off.
    ItemTestChoose(dialog, 4003, 2);
    ItemTestCheck(dialog, 4013, true);
    ItemTestCheck(dialog, 4005, false);
    SetDlgItemTextA(dialog, 4004, "4.25");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }}));
  // Every condition function of the table, GetIsFormType excepted.
  EXPECT_EQ(functions, 391);
  EXPECT_FALSE(offersFormType);
  // The indices stand in the order of the names looped over in the step: GetStage is 58,
  // GetDistance 1, and so on. A function missing from the list would make the vector shorter.
  EXPECT_EQ(offered, (std::vector<uint16_t>{58, 1, 566, 14, 560, 725}));
  EXPECT_EQ(selectedFunction, "GetIsID");
  EXPECT_EQ(runOnTexts, (std::vector<std::string>{"Subject", "目标", "Reference", "Combat Target", "Linked Reference",
                                                  "Quest Alias", "Package Data", "Event Data"}));
  EXPECT_EQ(value, "2.5000");
  // The step changes neither function nor parameters, so the item after OK still gives the text
  // that the button showed at the start.
  EXPECT_EQ(parameters, item.m_parameters.GetText(0, false));
  EXPECT_EQ(item.GetOperator(), 2);
  EXPECT_EQ(item.m_comparisonValue, 4.25f);
  EXPECT_EQ(item.m_flags & QRNConditionItem::kFlagOr, 0);
  EXPECT_NE(item.m_flags & QRNConditionItem::kFlagSwapSubjectAndTarget, 0);
}

TEST(ConditionItemDialogTest, CancelLeavesTheItemAsItWas) {
  QRNConditionItem item;
  item.m_comparisonValue = 3.0f;
  // A full copy, so the comparison after Cancel covers the operator, the function and the value
  // that the step changes in the dialog.
  const QRNConditionItem before = item;
  EXPECT_FALSE(RunItemDialog(item, {[](HWND dialog) {
    ItemTestChoose(dialog, 4003, 4);
    ItemTestChoose(dialog, 4001, ConditionFunctionTable::kGetIsRace);
    SetDlgItemTextA(dialog, 4004, "9");
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }}));
  EXPECT_FALSE(item.IsDifferent(&before));
  // Without the installed dialog nothing opens.
  QRNConditionItem::InstallEditInDialogHook(nullptr);
  QRNConditionItem working;
  QRNConditionItem::EditRecord record;
  record.m_working = &working;
  // The queued step must stay unused: with no hook installed EditInDialog answers false at once
  // and Opened() stays 0.
  ModalDialogScript script({ItemTestEnd(IDOK)});
  EXPECT_FALSE(item.EditInDialog(record));
  EXPECT_EQ(script.Opened(), 0);
  // Puts the process-wide hook back for whatever test runs next.
  RegisterEditorDialogs();
}

TEST(ConditionItemDialogTest, UseGlobalPutsTheGlobalListInTheValuesPlace) {
  QRNConditionItem item;
  item.m_comparisonValue = 6.0f;
  bool listShown = false, editHidden = false, editDisabled = false, sameRect = false, listGone = false;
  std::string valueAfter;
  EXPECT_TRUE(RunItemDialog(item, {[&](HWND dialog) {
    // Measured before the box is checked, since the list later has to cover exactly this place.
    // Both rectangles are in screen coordinates and can be compared directly.
    RECT edit{};
    GetWindowRect(GetDlgItem(dialog, 4004), &edit);
    ItemTestCheck(dialog, 4010, true);
    // Control 1022 exists just while the global box is checked: unchecking it below makes
    // GetDlgItem return null again.
    HWND globals = GetDlgItem(dialog, 1022);
    listShown = globals != nullptr && IsWindowVisible(globals);
    editHidden = !IsWindowVisible(GetDlgItem(dialog, 4004));
    editDisabled = !IsWindowEnabled(GetDlgItem(dialog, 4004));
    RECT list{};
    GetWindowRect(globals, &list);
    sameRect = list.left == edit.left && list.top == edit.top && list.right == edit.right;
    ItemTestCheck(dialog, 4010, false);
    listGone = GetDlgItem(dialog, 1022) == nullptr;
    valueAfter = ItemTestText(dialog, 4004);
    // Checked a third time so that OK is pressed with the global in use and the flag reaches the
    // item.
    ItemTestCheck(dialog, 4010, true);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }}));
  EXPECT_TRUE(listShown);
  EXPECT_TRUE(editHidden);
  EXPECT_TRUE(editDisabled);
  EXPECT_TRUE(sameRect);
  EXPECT_TRUE(listGone);
  EXPECT_EQ(valueAfter, "0.0000");  // switching the flag clears the value
  EXPECT_NE(item.m_flags & QRNConditionItem::kFlagUseGlobal, 0);
  EXPECT_EQ(item.m_comparisonValue, 0.0f);
  // No global was picked, so the value column names NONE while the stored value is the 0 left by
  // the switch.
  EXPECT_EQ(item.GetColumnText(4), "Global: NONE");
}

TEST(ConditionItemDialogTest, AliasesAndPackageDataExcludeEachOtherAndClearTheParameterWords) {
  QRNConditionItem item;
  // A nonzero first word, so that the 0 found after OK proves the clearing.
  item.m_parameters.Set(0, 5);
  bool aliasesAfterPackage = true;
  uint32_t wordAfterAliases = 1;
  EXPECT_TRUE(RunItemDialog(item, {[&](HWND dialog) {
    ItemTestCheck(dialog, 4011, true);
    // Checking package data while aliases is on must uncheck aliases. The state of 4011 is read
    // before OK, while the dialog still exists.
    ItemTestCheck(dialog, 4012, true);
    aliasesAfterPackage = IsDlgButtonChecked(dialog, 4011) == BST_CHECKED;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }}));
  wordAfterAliases = item.m_parameters.Get(0);
  EXPECT_FALSE(aliasesAfterPackage);
  EXPECT_EQ(item.m_flags & QRNConditionItem::kFlagUseAliases, 0);
  EXPECT_NE(item.m_flags & QRNConditionItem::kFlagUsePackageData, 0);
  EXPECT_EQ(wordAfterAliases, 0u);
  EXPECT_EQ(item.m_parameters.Get(1), 0u);
}

TEST(ConditionItemDialogTest, TheRunOnKindChoosesTheThirdValueAndReferenceControls) {
  // What the dialog shows for one run-on kind. The third-value list and the reference button are
  // never both shown.
  struct RunOnCase {
    uint8_t m_runOn;
    bool m_listShown, m_listEnabled, m_buttonShown, m_buttonEnabled;
  };
  // Kinds 0 to 4 show the button, enabled for 2 (Reference) alone; 5 to 7 show the list, enabled
  // for 6 (Package Data) alone on this item.
  const RunOnCase cases[] = {
      {0, false, false, true, false}, {1, false, false, true, false}, {2, false, false, true, true},
      {3, false, false, true, false}, {4, false, false, true, false}, {5, true, false, false, false},
      {6, true, true, false, false},  {7, true, false, false, false},
  };
  QRNConditionItem item;
  EXPECT_TRUE(RunItemDialog(item, {[&](HWND dialog) {
    for (const RunOnCase& runOnCase : cases) {
      SCOPED_TRACE(int(runOnCase.m_runOn));
      ItemTestChoose(dialog, 5051, runOnCase.m_runOn);
      HWND list = GetDlgItem(dialog, 4006);
      HWND button = GetDlgItem(dialog, 1982);
      EXPECT_EQ(bool(IsWindowVisible(list)), runOnCase.m_listShown);
      EXPECT_EQ(bool(IsWindowVisible(button)), runOnCase.m_buttonShown);
      // The enabled state is checked for the control that is shown; that of the hidden one is left
      // open.
      if (runOnCase.m_listShown) {
        EXPECT_EQ(bool(IsWindowEnabled(list)), runOnCase.m_listEnabled);
        char text[32] = "";
        ComboBoxGetSelectedText(list, text, sizeof(text));
        EXPECT_STREQ(text, " NONE ");
      }
      if (runOnCase.m_buttonShown) {
        EXPECT_EQ(bool(IsWindowEnabled(button)), runOnCase.m_buttonEnabled);
      }
    }
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }}));
  // The loop ended on kind 7, so OK stores that one, with -1 as the third value because the list
  // stood at NONE.
  EXPECT_EQ(item.m_runOn, 7);
  EXPECT_EQ(item.m_thirdValue, -1);
}

TEST(ConditionItemDialogTest, HideRunOnForcesSubjectAndANonEditableItemLocksItsControls) {
  QRNConditionItem item;
  // Starts at something other than Subject, so the Subject found after OK must come from hiding
  // the run-on list.
  item.m_runOn = QRNConditionItem::kRunOnCombatTarget;
  bool runOnShown = true, labelShown = true;
  EXPECT_TRUE(RunItemDialog(item, {[&](HWND dialog) {
    runOnShown = IsWindowVisible(GetDlgItem(dialog, 5051));
    labelShown = IsWindowVisible(GetDlgItem(dialog, 5130));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }}, true, true));
  EXPECT_FALSE(runOnShown);
  EXPECT_FALSE(labelShown);
  EXPECT_EQ(item.m_runOn, QRNConditionItem::kRunOnSubject);

  std::vector<int> enabled;
  EXPECT_FALSE(RunItemDialog(item, {[&](HWND dialog) {
    // OK is among the controls that must be locked, which is why this run ends with Cancel.
    for (int id : {5051, 4010, IDOK, 4005, 4003, 2186, 4001}) {
      if (IsWindowEnabled(GetDlgItem(dialog, id))) enabled.push_back(id);
    }
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }}, false, false));
  EXPECT_TRUE(enabled.empty());
}

TEST(ConditionItemDialogTest, AnOperatorOutsideTheSixReadsAsEqual) {
  QRNConditionItem item;
  // Starts at a nonzero operator, so the final 0 cannot simply be the old value kept.
  item.SetOperator(3);
  EXPECT_TRUE(RunItemDialog(item, {[](HWND dialog) {
    HWND operators = GetDlgItem(dialog, 4003);
    // Adds an entry with data 9, which no real operator has, to bring an out-of-range choice to
    // OK.
    ComboBoxAddItem(operators, "?", reinterpret_cast<void*>(uintptr_t(9)), false);
    ItemTestChoose(dialog, 4003, 9);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }}));
  EXPECT_EQ(item.GetOperator(), 0);
}

TEST(ConditionItemDialogTest, TheParametersButtonOpensTheParameterDialog) {
  QRNConditionItem item;
  item.SetFunction(70);  // GetIsSex: one enumerated parameter
  std::string before, after, inner;
  EXPECT_TRUE(RunItemDialog(item, {[&](HWND dialog) {
    before = ItemTestText(dialog, 2186);
    // The parameter dialog is modal, so this call returns after the second step has closed it; the
    // button text read next is already the new one.
    ItemTestClick(dialog, 2186);
    after = ItemTestText(dialog, 2186);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  },
  [&](HWND parameters) {
    char caption[64] = "";
    GetWindowTextA(parameters, caption, sizeof(caption));
    inner = caption;
    HWND list = GetDlgItem(parameters, 4011);
    // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand. The entry at position
    // 1 must end up as parameter word 1.
    SendMessageA(list, CB_SETCURSEL, 1, 0);
    SendMessageA(parameters, WM_COMMAND, MAKEWPARAM(4011, CBN_SELCHANGE), LPARAM(list));
    SendMessageA(parameters, WM_COMMAND, IDOK, 0);
  }}));
  EXPECT_EQ(inner, "Function Parameters");
  EXPECT_NE(before, after);
  EXPECT_EQ(item.m_parameters.Get(0), 1u);
  EXPECT_EQ(after, item.m_parameters.GetText(0, false));
}
