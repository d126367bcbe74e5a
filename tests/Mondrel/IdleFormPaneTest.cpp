// The idle pane of the idle animations dialog, driven on a window that holds
// its controls: the loop-forever box, the sequence flag's enabling and the
// values read back into the idle.

#include <gtest/gtest.h>

#include "Mondrel/QRNForms/Character/QRNIdleForm_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Stands in for the dialog: a window that is never shown, with child controls under the IDs by
// which the idle's pane code finds them. A control that the pane code newly relies on has to be
// added in the constructor too.
struct IdlePane {
  // Initialized before the constructor body runs, so the controls have a parent to be created in.
  HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  IdlePane() {
    for (int id : {QRNIdleFormEditor::kSequenceBox, QRNIdleFormEditor::kBlockingBox, QRNIdleFormEditor::kNoAttackingBox,
                   QRNIdleFormEditor::kLoopForeverBox}) {
      Control("Button", id, BS_AUTOCHECKBOX);
    }
    for (int id : {QRNIdleFormEditor::kLoopingMinEdit, QRNIdleFormEditor::kLoopingMaxEdit,
                   QRNIdleFormEditor::kReplayDelayEdit}) {
      Control("Edit", id, ES_AUTOHSCROLL);
    }
    Control("ComboBox", QRNIdleFormEditor::kEventCombo, CBS_DROPDOWNLIST);
  }
  // Destroying the parent destroys its child controls with it.
  ~IdlePane() { DestroyWindow(window); }
  // For a child window the menu argument carries the control ID, which is what GetDlgItem searches
  // for.
  void Control(const char* kind, int id, uint32_t style) {
    CreateWindowExA(0, kind, "", WS_CHILD | style, 0, 0, 100, 20, window, reinterpret_cast<HMENU>(intptr_t(id)), nullptr,
                    nullptr);
  }
  // Hands the click straight to the idle and does not toggle the box, so a test sets the state
  // with Check first.
  void Click(QRNIdleForm& idle, int id) {
    INT_PTR result = 0;
    idle.HandleDialogMessage(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(window, id)), &result);
  }
  // Setting the state this way sends no click notification; the idle learns of it only through
  // Click.
  void Check(int id, bool on) { SendMessageA(GetDlgItem(window, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
  // Reads 0 for an empty edit as well as for a typed 0.
  UINT Number(int id) { return GetDlgItemInt(window, id, nullptr, FALSE); }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(window, id)) != FALSE; }
};

}  // namespace

TEST(QRNIdleFormPane, LoopForeverSetsBothTimesTo255AndLocksTheirEdits) {
  ReportCapture capture;
  QRNIdleFormEditor::Install();
  IdlePane pane;
  QRNIdleForm idle;
  idle.SetLooping(3, 7);
  idle.SetReplayDelay(40);
  idle.SetIdleFlags(QRNIdleForm::kFlagBlocking | QRNIdleForm::kFlagLoose);
  // Fills the controls from the idle; GetFormDialog below goes the other way and stores them.
  idle.SetFormDialog(pane.window);
  EXPECT_EQ(pane.Number(QRNIdleFormEditor::kLoopingMinEdit), 3u);
  EXPECT_EQ(pane.Number(QRNIdleFormEditor::kReplayDelayEdit), 40u);
  EXPECT_TRUE(IsDlgItemChecked(pane.window, QRNIdleFormEditor::kBlockingBox));
  EXPECT_TRUE(pane.Enabled(QRNIdleFormEditor::kLoopingMinEdit));

  pane.Check(QRNIdleFormEditor::kLoopForeverBox, true);
  pane.Click(idle, QRNIdleFormEditor::kLoopForeverBox);
  EXPECT_EQ(pane.Number(QRNIdleFormEditor::kLoopingMinEdit), 255u);
  EXPECT_EQ(pane.Number(QRNIdleFormEditor::kLoopingMaxEdit), 255u);
  EXPECT_FALSE(pane.Enabled(QRNIdleFormEditor::kLoopingMinEdit));
  EXPECT_FALSE(pane.Enabled(QRNIdleFormEditor::kLoopingMaxEdit));
  idle.GetFormDialog(pane.window);
  EXPECT_EQ(idle.GetLoopingMin(), 255);
  EXPECT_EQ(idle.GetLoopingMax(), 255);
  // The loose flag is the tree's: the pane keeps it.
  EXPECT_EQ(idle.GetIdleFlags(), QRNIdleForm::kFlagBlocking | QRNIdleForm::kFlagLoose);

  pane.Check(QRNIdleFormEditor::kLoopForeverBox, false);
  pane.Click(idle, QRNIdleFormEditor::kLoopForeverBox);
  // Unchecking gives 0 and does not bring back the 3 that was there before the box was checked.
  EXPECT_EQ(pane.Number(QRNIdleFormEditor::kLoopingMinEdit), 0u);
  EXPECT_TRUE(pane.Enabled(QRNIdleFormEditor::kLoopingMaxEdit));

  // A sequence has no looping or event of its own.
  pane.Check(QRNIdleFormEditor::kSequenceBox, true);
  pane.Click(idle, QRNIdleFormEditor::kSequenceBox);
  // Read without another GetFormDialog call, so the click itself has to set the flag in the idle.
  EXPECT_NE(idle.GetIdleFlags() & QRNIdleForm::kFlagSequence, 0);
  EXPECT_FALSE(pane.Enabled(QRNIdleFormEditor::kEventCombo));
  EXPECT_FALSE(pane.Enabled(QRNIdleFormEditor::kLoopForeverBox));
  EXPECT_FALSE(pane.Enabled(QRNIdleFormEditor::kLoopingMinEdit));
  EXPECT_EQ(pane.Number(QRNIdleFormEditor::kLoopingMaxEdit), 0u);
  // The replay delay is not part of what a sequence gives up, so its 40 stays.
  EXPECT_EQ(pane.Number(QRNIdleFormEditor::kReplayDelayEdit), 40u);
}
