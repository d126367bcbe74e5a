// The perk dialog (329) and the entry dialog (330) driven through window
// messages: the entry list in the entry order, Insert with Cancel and OK, a
// double click that edits an entry on a working copy (the type changed to
// an entry point, its function and function data chosen), the rank count
// offered before OK, and the function-data controls placed from the table.

#include <gtest/gtest.h>

#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/RealScriptCompilerScope.h"
#include "Mondrel/ErrorWindowAnswers.h"
#include "Mondrel/QRNForms/Character/EntryPointFragmentUIHandler.h"
#include "Mondrel/QRNForms/Character/FragmentRemoveCheckFunctor.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/ScriptPaneItems.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/BoundScriptsTestSupport.h"
#include "Mondrel/QRNForms/Character/EntryPointFunctionDataLayout.h"
#include "Mondrel/QRNForms/Character/VLTPerk_Editor.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/VLTEntryPointFunction.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

namespace {

// The perk's ID comes back as the eight hex digits that end kPerkScript: 0x8C0 reads 000008C0. A
// change to the ID or to the editor ID Sneaky needs the same change in every expected script name.
constexpr uint32_t kPerkID = 0x8C0, kSpellID = 0x8C1;

// Appends byte by byte, so zeros stay in the string. B({1, 0, 5}) is three bytes long, where a
// plain literal turned into a std::string would end at its first zero.
std::string B(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(char(b));
  return out;
}

// Each test starts from a freshly loaded perk with a single ability entry. The helpers send the
// messages that a user's input would lead to, so no test needs the keyboard, the mouse or the
// focus.
class PerkDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEditorDialogs();
    // The script machine has to exist before LoadFiles, because the load itself runs the perk's
    // first script-binding pass, which is checked at the end of this method.
    MondrelVM::Create();
    FixtureBuilder b(false);
    // The entry's DATA chunk holds the spell's form ID. That link is what makes the entry list
    // show NightEye for the ability, so the SPEL record below must keep the same ID.
    const std::string entry = b.Sub().Chunk("PRKE", B({1, 0, 5})).Chunk("DATA", b.Sub().U32(kSpellID).Get())
                                  .Chunk("PRKF", "").Get();
    m_data.WriteFile(
        "Perks.qdp",
        b.File(b.Group(0, CodeOf("SPEL"), b.Record("SPEL", kSpellID, b.Text("EDID", "NightEye") + FreshSpellSubRecords(b))) +
               b.Group(0, CodeOf("PERK"),
                       b.Record("PERK", kPerkID,
                                b.Text("EDID", "Sneaky") + b.Text("FULL", "Sneak") +
                                    b.Sub().Chunk("DATA", B({0, 5, 2, 1, 0})).Get() + entry))));
    m_data.Select({}, "Perks.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null both for a missing form and for a form of another class. The fatal
    // assertion after it keeps the test body from running on a null perk.
    m_perk = dynamic_cast<VLTPerk*>(QRNForm::LookupByID(kPerkID));
    ASSERT_NE(m_perk, nullptr);
    // The load's initialisation ran the first script-binding pass for the perk.
    EXPECT_TRUE(MondrelVM::GetSingleton()->HasProcessedFormScripts1(kPerkID));
  }
  // Some tests end with the perk's dialog still open. It is closed here, before the fixture's
  // members are destroyed, while the perk it shows still exists.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  // Row and column count from zero. The tests read rank in column 0, priority in 1, type in 2, the
  // spell or entry point in 3, the function in 4 and its data in 5. The buffer starts empty, so a
  // request that writes nothing gives "".
  static std::string Cell(HWND list, int row, int column) {
    char text[260] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // Sends the dialog the notification a list view gives its parent on a key press. SendMessageA
  // returns only when the handler is done, and Insert runs the modal entry dialog inside it, so
  // the ModalDialogScript has to be in place before this call.
  static void Key(HWND dialog, WORD key) {
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = GetDlgItem(dialog, VLTPerkEditor::kEntryList);
    down.hdr.idFrom = VLTPerkEditor::kEntryList;
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(dialog, WM_NOTIFY, VLTPerkEditor::kEntryList, LPARAM(&down));
  }
  // The row travels in the notification, so it need not be selected first. Afterwards the message
  // queue is emptied, so that anything the handler posted rather than did at once has also run
  // before the caller looks at the result.
  static void DoubleClick(HWND dialog, int row) {
    NMITEMACTIVATE activate{};
    activate.hdr.hwndFrom = GetDlgItem(dialog, VLTPerkEditor::kEntryList);
    activate.hdr.idFrom = VLTPerkEditor::kEntryList;
    activate.hdr.code = NM_DBLCLK;
    activate.iItem = row;
    SendMessageA(dialog, WM_NOTIFY, VLTPerkEditor::kEntryList, LPARAM(&activate));
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  // Selecting in a combo box by message does not raise CBN_SELCHANGE, so the notification is sent
  // by hand; without it the dialog would not react to the choice. A failed assertion leaves only
  // this helper, and the caller goes on.
  static void Choose(HWND dialog, int combo, const char* text) {
    ASSERT_GE(ComboBoxSelectString(GetDlgItem(dialog, combo), text), 0) << text;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), LPARAM(GetDlgItem(dialog, combo)));
  }
  static std::string Text(HWND dialog, int control) {
    char text[260] = "";
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return text;
  }

  DataFolderScope m_data;
  // Looked up in the loaded data, not owned by the fixture: no test deletes it.
  VLTPerk* m_perk = nullptr;
};

}  // namespace

// Opens the entry dialog twice through Insert. The Cancel pass must leave the one loaded row
// alone; the OK pass must add a second one.
TEST_F(PerkDialogTest, InsertWithCancelChangesNothingAndOKAddsAQuestEntryAtItsPlace) {
  QRNDialog::OpenFormDialog(m_perk, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_perk);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, VLTPerkEditor::kEntryList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(Cell(list, 0, 2), "Ability");
  EXPECT_EQ(Cell(list, 0, 3), "NightEye");
  EXPECT_EQ(Text(dialog, VLTPerkEditor::kRankCountEdit), "2");
  {
    // The lambda answers the dialog when it opens. Without it the modal dialog would wait for
    // input and the test would hang.
    ModalDialogScript script({[](HWND entry) { SendMessageA(entry, WM_COMMAND, IDCANCEL, 0); }});
    Key(dialog, VK_INSERT);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  {
    // The rank count typed but not confirmed is offered at once; the new quest entry goes on rank 3.
    SetDlgItemTextA(dialog, VLTPerkEditor::kRankCountEdit, "3");
    // The loaded rank count is 2, so three items in the entry dialog's rank combo can only come
    // from the number typed here, although the perk dialog has not had its OK.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTPerkEditor::kRankCountEdit, EN_CHANGE), 0);
    int ranks = 0;
    ModalDialogScript script({[&](HWND entry) {
      ranks = int(SendDlgItemMessageA(entry, VLTPerkEditor::kRankCombo, CB_GETCOUNT, 0, 0));
      // The selection is zero-based: index 2 is the third rank, which the list then shows as "3".
      SendDlgItemMessageA(entry, VLTPerkEditor::kRankCombo, CB_SETCURSEL, 2, 0);
      SendMessageA(entry, WM_COMMAND, IDOK, 0);
    }});
    Key(dialog, VK_INSERT);
    EXPECT_EQ(ranks, 3);
  }
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  // Rank 3 sorts behind the loaded ability, which puts the new entry in row 1. The script chose no
  // type, so the row also shows that a new entry starts as a quest entry.
  EXPECT_EQ(Cell(list, 1, 0), "3");
  EXPECT_EQ(Cell(list, 1, 2), "任务");
  // Delete takes the selected row away.
  ListViewSelectItem(list, 1, false);
  // The key notification carries no row. Delete works on the list's selection, which is why the
  // row is selected just before.
  Key(dialog, VK_DELETE);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
}

// Follows one edit through three stages: the entry dialog's controls, the list row drawn from the
// working copy, and the perk itself after OK.
TEST_F(PerkDialogTest, AnEntryEditedAsAnEntryPointIsKeptOnOK) {
  QRNDialog::OpenFormDialog(m_perk, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_perk);
  ASSERT_NE(dialog, nullptr);
  std::vector<std::string> functions;
  // These start with values the checks below reject, so a script that never ran cannot pass for a
  // good result.
  bool fragmentAreaHidden = false;
  int labelWidth = 0;
  std::string shownValue;
  {
    ModalDialogScript script({[&](HWND entry) {
      // Typed before the type changes. The 7 must survive the switch from ability to entry point
      // and is found again in the list and in the saved entry.
      SetDlgItemTextA(entry, VLTPerkEditor::kPriorityEdit, "7");
      SendMessageA(entry, WM_COMMAND, MAKEWPARAM(VLTPerkEditor::kEntryPointRadio, BN_CLICKED), 0);
      Choose(entry, VLTPerkEditor::kEntryPointCombo, "Activate");
      HWND combo = GetDlgItem(entry, VLTPerkEditor::kFunctionCombo);
      // Reads the whole combo in its own order, so the comparison below also fails on an extra
      // function, not just on a missing one.
      for (int i = 0; i < int(SendMessageA(combo, CB_GETCOUNT, 0, 0)); ++i) {
        char text[100] = "";
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        functions.push_back(text);
      }
      // Has to be read here, while the activate choice is still selected; the next choices swap in
      // another function's controls.
      fragmentAreaHidden = !IsWindowVisible(GetDlgItem(entry, EntryPointFunctionDataLayout::kFragmentArea));
      // Back to a value function: one edit below "Value =".
      Choose(entry, VLTPerkEditor::kEntryPointCombo, "Calculate Weapon Damage");
      // The entry point is chosen first because it decides which functions the combo offers.
      Choose(entry, VLTPerkEditor::kFunctionCombo, "Set Value");
      HWND label = GetDlgItem(entry, EntryPointFunctionDataLayout::kLabel1);
      RECT rect{};
      GetWindowRect(label, &rect);
      // Taken from the window's real rectangle, so it tests the width the dialog applied and not
      // only the one the layout computes.
      labelWidth = rect.right - rect.left;
      shownValue = Text(entry, EntryPointFunctionDataLayout::kLabel1);
      SetDlgItemTextA(entry, EntryPointFunctionDataLayout::kEdit1, "2.5");
      SendMessageA(entry, WM_COMMAND, IDOK, 0);
    }});
    DoubleClick(dialog, 0);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(functions, (std::vector<std::string>{"Add Activate Choice"}));
  EXPECT_TRUE(fragmentAreaHidden);
  EXPECT_EQ(shownValue, "Value =");
  // "Value =" has seven characters at 5 pixels each, plus 5: 40 pixels.
  EXPECT_EQ(labelWidth, 5 * 7 + 5);
  HWND list = GetDlgItem(dialog, VLTPerkEditor::kEntryList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(Cell(list, 0, 1), "7");
  EXPECT_EQ(Cell(list, 0, 3), "Calculate Weapon Damage");
  EXPECT_EQ(Cell(list, 0, 4), "Set Value");
  // The list shows two decimals, so the typed 2.5 appears as 2.50, while the stored value is
  // compared as a float further down.
  EXPECT_EQ(Cell(list, 0, 5), "2.50");
  // Nothing reaches the perk before OK.
  ASSERT_EQ(m_perk->GetEntries().size(), 1u);
  // The list already shows an entry point while the perk still holds its ability, which proves
  // that the rows come from the copy.
  EXPECT_EQ(m_perk->GetEntries()[0]->GetType(), VLTPerkEntry::kAbility);
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(m_perk->GetEntries().size(), 1u);
  // Fetched anew after OK. An object cannot change its class, so the entry point is a different
  // object from the ability that was in this slot, and an older pointer must not be used.
  auto* point = dynamic_cast<VLTEntryPointPerkEntry*>(m_perk->GetEntries()[0]);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetPriority(), 7);
  // Nothing in the test sets the tabs; the three come with the chosen entry point.
  EXPECT_EQ(point->GetTabCount(), 3);
  auto* value = dynamic_cast<VLTEntryPointFunctionDataOneValue*>(point->GetFunctionData());
  ASSERT_NE(value, nullptr);
  EXPECT_FLOAT_EQ(value->GetValue(), 2.5f);
}

// The first argument picks a layout, the second a placement in it. A table width of zero means 5
// pixels per character plus 5, while another width is used as it stands.
TEST(EntryPointFunctionDataLayout, TextPlacementsOfWidthZeroAreSizedByTheirText) {
  // The text has 22 characters, counting its trailing space, which gives 115.
  EXPECT_EQ(EntryPointFunctionDataLayout::PlacementWidth(4, 0), 5 * 22 + 5);  // "Value = Value + rand( "
  EXPECT_EQ(EntryPointFunctionDataLayout::PlacementWidth(4, 2), 10);          // "," (height 0)
  EXPECT_EQ(EntryPointFunctionDataLayout::PlacementWidth(9, 7), 340);         // the fragment area
  // Layouts 0 and 16 have no controls; both must give a count of zero.
  EXPECT_EQ(EntryPointFunctionDataLayout::GetPlacementCount(0), 0u);
  EXPECT_EQ(EntryPointFunctionDataLayout::GetPlacementCount(16), 0u);
}

// Two edits on one working copy: row 0 goes to another type and back, and row 1 keeps its type but
// gets another entry point.
TEST_F(PerkDialogTest, ATypeChangeStartsAFreshEntryAndAnotherEntryPointResetsTheConditions) {
  // An entry point with a condition on tab 0, beside the ability.
  auto* point = static_cast<VLTEntryPointPerkEntry*>(VLTPerkEntry::Create(VLTPerkEntry::kEntryPoint, m_perk));
  point->SetRank(1);
  // The tabs must exist before GetConditions(0) is used. The item added next makes tab 0
  // non-empty, so finding it empty at the end proves a reset.
  point->ResetConditionTabs(3);
  point->GetConditions(0)->AppendItem(QRNConditionItem());
  // Added before the dialog opens, because the dialog edits a copy of the perk as it stands then.
  m_perk->AddEntry(point);
  QRNDialog::OpenFormDialog(m_perk, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_perk);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, VLTPerkEditor::kEntryList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  {
    // Ability -> entry point -> ability: a fresh ability (no spell) with the rank and priority shown.
    ModalDialogScript script({[&](HWND entry) {
      SetDlgItemTextA(entry, VLTPerkEditor::kPriorityEdit, "4");
      SendMessageA(entry, WM_COMMAND, MAKEWPARAM(VLTPerkEditor::kEntryPointRadio, BN_CLICKED), 0);
      // Coming back to ability does not bring the first ability back: its NightEye spell is lost,
      // and only what the dialog itself shows, such as the priority 4, is carried over.
      SendMessageA(entry, WM_COMMAND, MAKEWPARAM(VLTPerkEditor::kAbilityRadio, BN_CLICKED), 0);
      SendMessageA(entry, WM_COMMAND, IDOK, 0);
    }});
    DoubleClick(dialog, 0);
  }
  EXPECT_EQ(Cell(list, 0, 1), "4");
  EXPECT_EQ(Cell(list, 0, 2), "Ability");
  EXPECT_EQ(Cell(list, 0, 3), "");
  {
    // Another entry point with three tabs as well: the conditions start empty.
    ModalDialogScript script({[&](HWND entry) {
      // The tab count stays at three on purpose: a reset made only when the count changes would
      // keep the old condition and fail this test.
      Choose(entry, VLTPerkEditor::kEntryPointCombo, "Calculate My Critical Hit Chance");
      SendMessageA(entry, WM_COMMAND, IDOK, 0);
    }});
    DoubleClick(dialog, 1);
  }
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(m_perk->GetEntries().size(), 2u);
  // Still at index 1: neither edit moved an entry to another place.
  auto* edited = dynamic_cast<VLTEntryPointPerkEntry*>(m_perk->GetEntries()[1]);
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->GetEntryPoint(), 1);
  ASSERT_EQ(edited->GetTabCount(), 3);
  EXPECT_TRUE(edited->GetConditions(0)->IsEmpty());
  auto* ability = dynamic_cast<VLTAbilityPerkEntry*>(m_perk->GetEntries()[0]);
  ASSERT_NE(ability, nullptr);
  EXPECT_EQ(ability->GetSpell(), nullptr);
  EXPECT_EQ(ability->GetPriority(), 4);
}

namespace {

// Binary mode keeps the line ends as written. A file that cannot be opened gives an empty string,
// so a caller's search for text fails instead of throwing.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The perk's fragment script name.
constexpr const char* kPerkScript = "PRKF_Sneaky_000008C0";

// Our own compiler configured over script folders inside the test's working folder.
class PerkFragmentTest : public PerkDialogTest {
 protected:
  void SetUp() override {
    PerkDialogTest::SetUp();
    m_compiler = std::make_unique<RealScriptCompilerScope>();
  }
  void TearDown() override {
    // The dialogs go first, since their panes may still use the fragments. The fragment map and
    // the bindings are reached through the singleton under the form ID and are not members of the
    // fixture, so they are cleared by hand for the next test, whose perk has the same ID.
    PerkDialogTest::TearDown();
    MondrelVM::GetSingleton()->GetFragmentScriptMap().RemoveFormFragments(kPerkID);
    bound_scripts::Unbind(kPerkID);
    m_compiler.reset();
  }
  // Whether the perk's fragment script was compiled since the last mark; marks again.
  static bool CompiledSinceMark() {
    // Asked before marking, since a new mark would hide the compile. Each call therefore covers
    // only the time since the one before: a second call straight after a true one gives false.
    const bool compiled = RealScriptCompilerScope::Compiled(kPerkScript);
    RealScriptCompilerScope::Mark();
    return compiled;
  }
  // In the entry dialog: the entry becomes an activate choice, whose fragment pane shows.
  static void MakeActivateChoice(HWND entry) {
    SendMessageA(entry, WM_COMMAND, MAKEWPARAM(VLTPerkEditor::kEntryPointRadio, BN_CLICKED), 0);
    Choose(entry, VLTPerkEditor::kEntryPointCombo, "Activate");
  }
  // The working entry's fragment pane and its text page's code edit.
  static MRScript::FragmentDlg* Pane(HWND entry) {
    // Looked up on each call and not kept, because a type change replaces the working entry, and
    // the pane is found through that entry.
    return VLTPerkEditor::GetFragmentPane(VLTPerkEditor::GetWorkingEntry(entry));
  }
  static HWND CodeEdit(HWND entry) { return Pane(entry)->GetTextPage()->GetItem(MRScript::EditDialogBase::kCodeEdit); }
  static std::string Code(HWND entry) {
    char text[260] = "";
    GetWindowTextA(CodeEdit(entry), text, sizeof text);
    return text;
  }
  static void TypeCode(HWND entry, const char* text) { SetWindowTextA(CodeEdit(entry), text); }
  // Types text and presses the pane's compile button; a failed compile opens the script error window.
  static void Compile(HWND entry, const char* text) {
    TypeCode(entry, text);
    // The button belongs to the text page inside the pane, so its command goes to the page's
    // window and not to the entry dialog.
    MRScript::Internal::FragmentEditDlg* page = Pane(entry)->GetTextPage();
    HWND button = page->GetItem(MRScript::EditDialogBase::kCompileButton);
    SendMessageA(page->GetWindow(), WM_COMMAND, MAKEWPARAM(MRScript::EditDialogBase::kCompileButton, BN_CLICKED),
                 LPARAM(button));
  }

  // Held by pointer so that it can start after the base class has loaded the data and end in
  // TearDown, before the base's members go.
  std::unique_ptr<RealScriptCompilerScope> m_compiler;
};

}  // namespace

TEST_F(PerkFragmentTest, TheActivateChoicePaneTestCompilesItsFragmentAndOKCompilesThePerksScriptOnce) {
  QRNDialog::OpenFormDialog(m_perk, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_perk);
  ASSERT_NE(dialog, nullptr);
  // Each flag starts as the opposite of what is expected, and the error count at -1, so a step
  // that was skipped shows up as a failure.
  bool paneShown = false, paneHiddenForOtherData = false, compileEnabled = false;
  bool compiledEmpty = true, compiledError = true, compiledGood = false;
  int errorsAfterEmpty = -1;
  std::vector<std::string> errors;
  {
    ModalDialogScript script({[&](HWND entry) {
                                MakeActivateChoice(entry);
                                paneShown = IsWindowVisible(Pane(entry)->GetWindow()) != 0;
                                compileEnabled = IsWindowEnabled(Pane(entry)->GetTextPage()->GetItem(
                                                     MRScript::EditDialogBase::kCompileButton)) != 0;
                                // An empty fragment compiles without the compiler.
                                Compile(entry, "");
                                // Read right after each attempt; asked only at the end, one good
                                // compile would hide which of the three ran.
                                compiledEmpty = CompiledSinceMark();
                                errorsAfterEmpty = int(errors.size());
                                // The refused text opens the error window while the entry dialog
                                // is still up. The script's second function, ReadErrorWindow,
                                // answers it and notes its text.
                                Compile(entry, "error here");
                                compiledError = CompiledSinceMark();
                                Compile(entry, "Debug.Trace(\"chosen\")");
                                compiledGood = CompiledSinceMark();
                                // Another function's data hides the pane; the activate choice shows it again with its text.
                                Choose(entry, VLTPerkEditor::kEntryPointCombo, "Calculate Weapon Damage");
                                paneHiddenForOtherData = !IsWindowVisible(Pane(entry)->GetWindow());
                                Choose(entry, VLTPerkEditor::kEntryPointCombo, "Activate");
                                EXPECT_EQ(Code(entry), "Debug.Trace(\"chosen\")");
                                SendMessageA(entry, WM_COMMAND, IDOK, 0);
                              },
                              ReadErrorWindow(&errors)});
    DoubleClick(dialog, 0);
    // The entry dialog and the one error window.
    EXPECT_EQ(script.Opened(), 2);
  }
  EXPECT_TRUE(paneShown);
  EXPECT_TRUE(compileEnabled);
  EXPECT_TRUE(paneHiddenForOtherData);
  EXPECT_FALSE(compiledEmpty);
  EXPECT_EQ(errorsAfterEmpty, 0);
  EXPECT_FALSE(compiledError);
  EXPECT_TRUE(compiledGood);
  // The compiler's own message names the temporary source it refused.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(kPerkScript), std::string::npos) << errors[0];
  // The test compiles left no source behind and stored nothing.
  const std::string name = MondrelVM::GetSingleton()->GetFragmentScriptMap().GetScriptName(kPerkID);
  ASSERT_EQ(name, kPerkScript);
  // Both the temporary and the final place are checked, as the perk dialog has not had its OK yet.
  EXPECT_FALSE(std::filesystem::exists("Source/Scripts/temp/" + name + ".osc"));
  EXPECT_FALSE(std::filesystem::exists("Source/Scripts/" + name + ".osc"));

  MessageBoxRecorder boxes;
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  const std::string source = ReadText("Source/Scripts/" + name + ".osc");
  EXPECT_NE(source.find("Debug.Trace(\"chosen\")"), std::string::npos) << source;
  // The mark was last set after the good test compile, so a true answer here can only come from
  // the perk dialog's OK.
  EXPECT_TRUE(CompiledSinceMark());
  EXPECT_TRUE(boxes.m_boxes.empty());
  MRScript::FragmentScriptMap::KeyedFragments stored;
  ASSERT_TRUE(MondrelVM::GetSingleton()->GetFragmentScriptMap().GetPerkFragments(kPerkID, stored));
  // Three texts were tried in the pane, yet one fragment is stored: the pane's last text counts,
  // not the attempts.
  ASSERT_EQ(stored.GetCount(), 1u);
  EXPECT_EQ(stored.begin()->second->code, "Debug.Trace(\"chosen\")");
  EXPECT_EQ(stored.begin()->second->scriptName, name);
  EXPECT_EQ(stored.begin()->second->functionName, "Fragment_0");  // the test compiles' function
}

// A fragment that does not compile is still stored with the perk. Opening it again must show the
// text, and an OK without changes must not try it again.
TEST_F(PerkFragmentTest, AFragmentThatFailsOnOKShowsTheCompilersLinesAndAnUnchangedOKCompilesNothing) {
  QRNDialog::OpenFormDialog(m_perk, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_perk);
  ASSERT_NE(dialog, nullptr);
  {
    ModalDialogScript script({[&](HWND entry) {
      MakeActivateChoice(entry);
      // Only typed, not compiled: closing the entry dialog with OK accepts the broken text, and
      // the script has no answer ready for an error window.
      TypeCode(entry, "an error");
      SendMessageA(entry, WM_COMMAND, IDOK, 0);
    }});
    DoubleClick(dialog, 0);
  }
  std::vector<std::string> errors;
  {
    MessageBoxRecorder boxes;
    // Set up before OK, because the error window opens inside that call.
    ModalDialogScript script({ReadErrorWindow(&errors)});
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(boxes.m_boxes.empty());
  }
  EXPECT_FALSE(CompiledSinceMark());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(kPerkScript), std::string::npos) << errors[0];

  // Opened again, the entry's pane shows the stored fragment; OK without a change runs no compiler.
  QRNDialog::OpenFormDialog(m_perk, nullptr, false, 1);
  dialog = QRNDialog::FindFormDialog(m_perk);
  ASSERT_NE(dialog, nullptr);
  std::string shown;
  {
    ModalDialogScript script({[&](HWND entry) {
      shown = Code(entry);
      // Cancelled, so that looking at the fragment leaves the working copy as it was.
      SendMessageA(entry, WM_COMMAND, IDCANCEL, 0);
    }});
    DoubleClick(dialog, 0);
  }
  EXPECT_EQ(shown, "an error");
  // The comparison sees a fragment changed in the working copy's pane, and only that.
  auto* shownPerk = dynamic_cast<VLTPerk*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(shownPerk, nullptr);
  ASSERT_EQ(shownPerk->GetEntries().size(), 1u);
  // Taken from the copy's entry, since the pane belongs to the dialog's working copy and not to
  // the stored perk.
  MRScript::FragmentDlg* pane = VLTPerkEditor::GetFragmentPane(shownPerk->GetEntries()[0]);
  EXPECT_FALSE(m_perk->IsDifferentForm(shownPerk));
  MRScript::FragmentScriptInfo::Pointer stored;
  pane->GetFragmentText(stored);
  ASSERT_TRUE(stored);
  // A separate object with the same contents. Changing the code in the stored one directly would
  // leave nothing to put back.
  MRScript::FragmentScriptInfo::Pointer changed(new MRScript::FragmentScriptInfo(*stored));
  changed->SetCode("Debug.Trace(\"changed\")");
  pane->SetFragmentText(changed);
  EXPECT_TRUE(m_perk->IsDifferentForm(shownPerk));
  // Asked from both sides, because only one of the two perks has the changed pane and the
  // difference must be seen whichever one does the comparing.
  EXPECT_TRUE(shownPerk->IsDifferentForm(m_perk));
  // Puts the first text back, so that the OK below really is one without changes.
  pane->SetFragmentText(stored);
  // A compile of the stored fragment would fail again and show the error window.
  ModalDialogScript script({ReadErrorWindow(&errors)});
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(script.Opened(), 0);
}

TEST(EntryPointFragmentUIHandler, AResultScriptCompilesAsAFragmentOfTheOldScriptCompiler) {
  // Built without an entry dialog: result scripts do not need one, but a fragment with code does.
  NiPointer<EntryPointFragmentUIHandler> handler = new EntryPointFragmentUIHandler(nullptr);
  std::string message;
  // An unknown variable fails the compile.
  EXPECT_FALSE(handler->CompileResultScript("set x to 1", message));
  EXPECT_EQ(message, "Old script compilation failed - check warnings.txt");
  SetForceNextWarningBox(false);
  EXPECT_TRUE(handler->CompileResultScript("Return", message));
  // The same string still held the failure text, so this shows that a successful compile clears
  // it.
  EXPECT_EQ(message, "");
  // Without an entry dialog only an empty fragment compiles.
  EXPECT_TRUE(handler->CompileFragment("", message));
  EXPECT_FALSE(handler->CompileFragment("Debug.Trace()", message));
}

// Typing a fragment in an entry must list its script in the perk's script pane at once, before the
// perk's own OK, and Remove must ask first.
TEST_F(PerkFragmentTest, TheAttachedScriptsPaneListsTheFragmentScriptAndKeepsItWhenRemovingIsAnsweredNo) {
  QRNDialog::OpenFormDialog(m_perk, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_perk);
  ASSERT_NE(dialog, nullptr);
  HWND scripts = ScriptPaneItem(dialog, MRScript::ListDlg::kScriptList);
  ASSERT_NE(scripts, nullptr);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, VLTPerkEditor::kScriptsPlaceholder)));
  EXPECT_EQ(SendMessageA(scripts, LVM_GETITEMCOUNT, 0, 0), 0);
  {
    ModalDialogScript script({[&](HWND entry) {
      MakeActivateChoice(entry);
      TypeCode(entry, "Debug.Trace(\"chosen\")");
      SendMessageA(entry, WM_COMMAND, IDOK, 0);
    }});
    DoubleClick(dialog, 0);
  }
  // The entry's fragment lists the perk's fragment script.
  ASSERT_EQ(SendMessageA(scripts, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(Cell(scripts, 0, 0), "PRKF_Sneaky_000008C0");
  LVITEMA state{};
  // One value serves as both mask and state, so exactly the selected and focused bits are switched
  // on; Remove needs a selected row.
  state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(scripts, LVM_SETITEMSTATE, 0, LPARAM(&state));
  auto* pane = static_cast<MRScript::ListDlg*>(
      dynamic_cast<VLTPerk*>(QRNDialog::GetLocalCopyForm(dialog))->GetScriptListPaneObject());
  ASSERT_NE(pane, nullptr);
  pane->UpdateButtons();
  EXPECT_TRUE(IsWindowEnabled(ScriptPaneItem(dialog, MRScript::ListDlg::kRemoveButton)));
  MessageBoxRecorder boxes;
  // Used up in order: the first Remove is answered No and keeps the row, the second Yes and takes
  // it away.
  boxes.m_answers = {IDNO, IDYES};
  const auto remove = [&] {
    PressScriptPaneButton(dialog, MRScript::ListDlg::kRemoveButton);
  };
  remove();
  // Asserted fatally because the next lines index the first box.
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, FragmentRemoveCheckFunctor::kQuestion);
  EXPECT_EQ(boxes.m_boxes[0].caption, FragmentRemoveCheckFunctor::kTitle);
  EXPECT_EQ(SendMessageA(scripts, LVM_GETITEMCOUNT, 0, 0), 1);
  remove();
  EXPECT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(SendMessageA(scripts, LVM_GETITEMCOUNT, 0, 0), 0);
  // Without the editing switch Remove is off.
  pane->SetEditable(false);
  EXPECT_FALSE(IsWindowEnabled(ScriptPaneItem(dialog, MRScript::ListDlg::kRemoveButton)));
  // The typed fragment made the perk's entry in the fragment script map; Cancel takes it away.
  EXPECT_TRUE(MondrelVM::GetSingleton()->GetFragmentScriptMap().HasEntry(kPerkID));
  // The map entry was made while editing, before any OK, so Cancel has to undo it outside the
  // working copy too.
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(QRNDialog::FindFormDialog(m_perk), nullptr);
  EXPECT_FALSE(MondrelVM::GetSingleton()->GetFragmentScriptMap().HasEntry(kPerkID));
}

TEST_F(PerkFragmentTest, OKBindsTheListedFragmentScriptToThePerk) {
  QRNDialog::OpenFormDialog(m_perk, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(m_perk);
  ASSERT_NE(dialog, nullptr);
  {
    ModalDialogScript script({[&](HWND entry) {
      MakeActivateChoice(entry);
      TypeCode(entry, "Debug.Trace(\"chosen\")");
      SendMessageA(entry, WM_COMMAND, IDOK, 0);
    }});
    DoubleClick(dialog, 0);
  }
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  // Compares the whole list, so a script bound twice or a second name fails as well as a missing
  // one.
  EXPECT_EQ(bound_scripts::Names(kPerkID), std::vector<std::string>{"PRKF_Sneaky_000008C0"});
}
