// The begin/end/change page of the package dialog with our own script
// compiler (a compile shows in the compiled file it writes): three fragment
// panes and the attached-scripts list on one page, the end pane only for a
// package that can complete, test compiles, OK writing and compiling the
// package's fragment script, and the question before its removal.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/QRNForms/AI/PackageFragmentPanels.h"
#include "Mondrel/QRNForms/AI/PackageFragmentRemoveCheckFunctor.h"
#include "Mondrel/QRNForms/AI/QRNPackage_Editor.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/RealScriptCompilerScope.h"
#include "Mondrel/ScriptPaneItems.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/BoundScriptsTestSupport.h"
#include "Mondrel/ErrorWindowAnswers.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QXMain/INIPrefSettingCollection.h"

namespace {

// The fixture's two packages, "Nap" with 60 minutes and "Doze" with 0. That number is what makes
// only the first able to complete, and so to have an end pane.
constexpr uint32_t kCompletingID = 0x900, kEndlessID = 0x901;

// Builds one PACK record in memory. The byte runs are brace lists of char because they hold zero
// bytes, at which a string literal would be cut short. Of the package data, only the minutes in
// the last four bytes of PSDT vary between callers.
std::string PackageRecord(FixtureBuilder& b, uint32_t id, const std::string& editorID, int32_t minutes) {
  const std::string pkdt = b.Sub().U32(0).Raw(std::string{char(4), 0, 2, 0}).U16(0xFFFF).U16(0).Get();
  const std::string psdt = b.Sub().Raw(std::string{char(0xFF), char(0xFF), 0, char(0xFF), char(0xFF), 0, 0, 0})
                               .U32(uint32_t(minutes)).Get();
  return b.Record("PACK", id, b.Text("EDID", editorID) + b.Sub().Chunk("PKDT", pkdt).Chunk("PSDT", psdt).Get());
}

// Reads in binary mode so that line endings arrive as they are on disk. A file that cannot be
// opened gives "", so a missing script source shows up as a failed search in the caller.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Loads a data file with both packages for each test and drives the real dialog through window
// messages. Pane indexes run 0 for begin, 1 for end and 2 for change, the same order in which the
// fragment script map hands back its three pointers.
class PackageFragmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEditorDialogs();
    MondrelVM::Create();
    FixtureBuilder b(false);
    m_data.WriteFile("Packages.qdp", b.File(b.Group(0, CodeOf("PACK"), PackageRecord(b, kCompletingID, "Nap", 60) +
                                                                           PackageRecord(b, kEndlessID, "Doze", 0))));
    m_data.Select({}, "Packages.qdp");
    // A failed load leaves SetUp here with m_compiler still null. The test body is then skipped
    // but TearDown still runs, and its reset() accepts the null pointer.
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_compiler = std::make_unique<RealScriptCompilerScope>();
  }
  // Dialogs go first, while the forms and fragments they work on still exist. The fragment map is
  // reached through the VM singleton and not owned by the fixture, so the entries and script
  // bindings of both packages are taken out by hand.
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    for (uint32_t id : {kCompletingID, kEndlessID}) {
      MondrelVM::GetSingleton()->GetFragmentScriptMap().RemoveFormFragments(id);
      bound_scripts::Unbind(id);
    }
    m_compiler.reset();
  }
  // Gives null both for an unknown ID and for a form of another type, since dynamic_cast passes
  // null through.
  static QRNPackage* Package(uint32_t id) { return dynamic_cast<QRNPackage*>(QRNForm::LookupByID(id)); }
  // Opens the package's dialog on its begin/end/change tab.
  static HWND OpenEventsPage(QRNPackage* package) {
    QRNDialog::OpenFormDialog(package, nullptr, false, 1);
    HWND dialog = QRNDialog::FindFormDialog(package);
    if (dialog == nullptr) return nullptr;
    SelectTab(dialog, 4);
    return dialog;
  }
  // TCM_SETCURSEL moves the selection without sending TCN_SELCHANGE, so the notification is sent
  // by hand; without it the dialog would not learn of the change. SendMessage returns only after
  // the handler has run, so the header can live on the stack.
  static void SelectTab(HWND dialog, int tab) {
    HWND tabs = GetDlgItem(dialog, QRNPackageEditor::kTabs);
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR header = {tabs, UINT_PTR(QRNPackageEditor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, QRNPackageEditor::kTabs, reinterpret_cast<LPARAM>(&header));
  }
  // The dialog edits a copy of the package, and the fragment panels are looked up by that copy,
  // not by the package itself. The copy is fetched anew on each use because it belongs to one
  // opening of the dialog.
  static QRNPackage* Copy(HWND dialog) { return dynamic_cast<QRNPackage*>(QRNDialog::GetLocalCopyForm(dialog)); }
  // A control of one pane's code page.
  static HWND PaneControl(HWND dialog, int index, int id) {
    return PackageFragmentPanels::GetFragmentPanel(Copy(dialog), index)->GetTextPage()->GetItem(id);
  }
  // Types text into the pane and presses its compile button: the script
  // error window's text when the compile failed, else "".
  static std::string Compile(HWND dialog, int index, const char* text) {
    MRScript::Internal::FragmentEditDlg* page = PackageFragmentPanels::GetFragmentPanel(Copy(dialog), index)->GetTextPage();
    SetWindowTextA(page->GetItem(MRScript::EditDialogBase::kCodeEdit), text);
    std::vector<std::string> errors;
    // Set up before the button press because SendMessage does not return while a modal error
    // window is open; the script has to be waiting to read it. When the compile succeeds no window
    // appears and errors stays empty.
    ModalDialogScript script({ReadErrorWindow(&errors)});
    SendMessageA(page->GetWindow(), WM_COMMAND, MAKEWPARAM(MRScript::EditDialogBase::kCompileButton, BN_CLICKED),
                 LPARAM(page->GetItem(MRScript::EditDialogBase::kCompileButton)));
    return errors.empty() ? std::string() : errors[0];
  }
  // Asks the pane for its current fragment. A pane without a fragment and one with empty code both
  // give "".
  static std::string PaneCode(HWND dialog, int index) {
    MRScript::FragmentScriptInfo::Pointer fragment;
    PackageFragmentPanels::GetFragmentPanel(Copy(dialog), index)->GetFragmentText(fragment);
    return fragment ? fragment->code : std::string();
  }

  // Declared before m_compiler, so it is destroyed after it: the compiler scope goes while the
  // data folder is still there.
  DataFolderScope m_data;
  std::unique_ptr<RealScriptCompilerScope> m_compiler;
};

// The fragment script name the completing package "Nap" is given.
const std::string kNapScript = "PF_Nap_00000900";

}  // namespace

TEST_F(PackageFragmentTest, APackageThatCannotCompleteHasNoEndPane) {
  HWND dialog = OpenEventsPage(Package(kEndlessID));
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(QRNPackageEditor::GetShownPage(dialog), QRNPackageEditor::kEventsPage);
  HWND placeholder = GetDlgItem(dialog, 5469);
  ASSERT_NE(placeholder, nullptr);
  // IsWindowVisible also needs the parent windows to be visible, so this holds only with the
  // events page really on show.
  EXPECT_TRUE(IsWindowVisible(placeholder));
  EXPECT_FALSE(IsWindowEnabled(placeholder));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 5468)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 5646)));
  // The end pane's panel object exists even here; what it lacks is a window. Code that uses this
  // panel has to allow for a null handle.
  EXPECT_EQ(PackageFragmentPanels::GetFragmentPanel(Copy(dialog), 1)->GetWindow(), nullptr);
  EXPECT_NE(PackageFragmentPanels::GetFragmentPanel(Copy(dialog), 0)->GetWindow(), nullptr);
  EXPECT_NE(PackageFragmentPanels::GetFragmentPanel(Copy(dialog), 2)->GetWindow(), nullptr);
  char idle[32] = {};
  GetDlgItemTextA(dialog, 2662, idle, int(sizeof idle));
  EXPECT_STREQ(idle, "选择");
}

TEST_F(PackageFragmentTest, EachPaneTestCompilesAndOKWritesAndCompilesTheFragmentScript) {
  QRNPackage* package = Package(kCompletingID);
  HWND dialog = OpenEventsPage(package);
  ASSERT_NE(dialog, nullptr);
  // Empty text is accepted without an error, yet produces no compiled file, as the next check
  // shows.
  EXPECT_EQ(Compile(dialog, 0, ""), "");
  EXPECT_FALSE(RealScriptCompilerScope::Compiled(kNapScript));
  // The compiler's own message names the temporary source it refused.
  const std::string failed = Compile(dialog, 1, "an error");
  EXPECT_NE(failed.find(kNapScript), std::string::npos) << failed;
  EXPECT_FALSE(RealScriptCompilerScope::Compiled(kNapScript));
  EXPECT_EQ(Compile(dialog, 1, "Debug.Trace(\"tested\")"), "");
  EXPECT_TRUE(RealScriptCompilerScope::Compiled(kNapScript));
  // Starts a new count: Compiled() then reports only compiles made after this point. Without it
  // the test compile above would satisfy the check made after OK.
  RealScriptCompilerScope::Mark();
  // Emptying the end pane and filling the change pane leaves one fragment of three, so the test
  // can tell below that cleared panes are stored as null and not as empty fragments.
  SetWindowTextA(PaneControl(dialog, 1, MRScript::EditDialogBase::kCodeEdit), "");
  SetWindowTextA(PaneControl(dialog, 2, MRScript::EditDialogBase::kCodeEdit), "Debug.Trace(\"changed\")");
  // A page change keeps the panes' texts.
  SelectTab(dialog, 1);
  SelectTab(dialog, 4);
  EXPECT_TRUE(PackageFragmentPanels::HasFragments(Copy(dialog)));
  // The typed text alone makes the copy differ from the package; no other field was touched.
  EXPECT_TRUE(package->IsDifferentForm(Copy(dialog)));
  MessageBoxRecorder boxes;
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(boxes.m_boxes.empty());
  const std::string name = MondrelVM::GetSingleton()->GetFragmentScriptMap().GetScriptName(kCompletingID);
  // The name is built from the kind prefix PF, the editor ID Nap and the form ID 0x900 as eight
  // hex digits.
  EXPECT_EQ(name, kNapScript);
  EXPECT_TRUE(RealScriptCompilerScope::Compiled(name));
  RealScriptCompilerScope::Mark();
  // The path is relative, so it is resolved against the current directory of the test process.
  const std::string source = ReadText("Source/Scripts/" + name + ".osc");
  EXPECT_NE(source.find("Debug.Trace(\"changed\")"), std::string::npos) << source;
  MRScript::FragmentScriptInfo::Pointer stored[3];
  ASSERT_TRUE(MondrelVM::GetSingleton()->GetFragmentScriptMap().GetPackageFragments(kCompletingID, stored[0],
                                                                                    stored[1], stored[2]));
  EXPECT_EQ(stored[0].Get(), nullptr);
  EXPECT_EQ(stored[1].Get(), nullptr);
  ASSERT_NE(stored[2].Get(), nullptr);
  EXPECT_EQ(stored[2]->scriptName, name);

  // Opened again: the change pane shows the stored fragment, the list the
  // script; opening and closing the page changes nothing.
  dialog = OpenEventsPage(package);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(PaneCode(dialog, 2), "Debug.Trace(\"changed\")");
  SelectTab(dialog, 0);
  EXPECT_FALSE(package->IsDifferentForm(Copy(dialog)));
  EXPECT_EQ(ScriptPaneItem(dialog, MRScript::ListDlg::kScriptList), nullptr);  // the list went with its page
  SelectTab(dialog, 4);
  // The list is created anew with its page, so its handle has to be looked up after the tab
  // change.
  HWND scripts = ScriptPaneItem(dialog, MRScript::ListDlg::kScriptList);
  EXPECT_EQ(SendMessageA(scripts, LVM_GETITEMCOUNT, 0, 0), 1);
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(RealScriptCompilerScope::Compiled(name));  // nothing changed: no compile
}

TEST_F(PackageFragmentTest, AFailingFragmentOnOKShowsTheErrorsAndStaysSaved) {
  QRNPackage* package = Package(kCompletingID);
  HWND dialog = OpenEventsPage(package);
  ASSERT_NE(dialog, nullptr);
  SetWindowTextA(PaneControl(dialog, 0, MRScript::EditDialogBase::kCodeEdit), "an error");
  // Declared outside the block because the error window reader writes through this pointer, and
  // the strings are checked after the script and the recorder are gone.
  std::vector<std::string> errors;
  {
    MessageBoxRecorder boxes;
    ModalDialogScript script({ReadErrorWindow(&errors)});
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(boxes.m_boxes.empty());
  }
  // Exactly one error window, checked with ASSERT since errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(kNapScript), std::string::npos) << errors[0];
  EXPECT_FALSE(RealScriptCompilerScope::Compiled(kNapScript));
  MRScript::FragmentScriptInfo::Pointer stored[3];
  ASSERT_TRUE(MondrelVM::GetSingleton()->GetFragmentScriptMap().GetPackageFragments(kCompletingID, stored[0],
                                                                                    stored[1], stored[2]));
  ASSERT_NE(stored[0].Get(), nullptr);
  // A failed compile does not undo the save: the text stays in the map as typed, although no
  // compiled file exists.
  EXPECT_EQ(stored[0]->code, "an error");
  EXPECT_EQ(stored[1].Get(), nullptr);
  EXPECT_EQ(stored[2].Get(), nullptr);
}

TEST_F(PackageFragmentTest, RemovingTheFragmentScriptAsksAndNoKeepsIt) {
  HWND dialog = OpenEventsPage(Package(kCompletingID));
  ASSERT_NE(dialog, nullptr);
  SetWindowTextA(PaneControl(dialog, 0, MRScript::EditDialogBase::kCodeEdit), "Debug.Trace(\"begin\")");
  // Makes the list show the script for the text just typed, before anything has been saved or
  // compiled.
  SendMessageA(dialog, PackageFragmentPanels::kListFragmentScriptMessage, 0, 0);
  HWND scripts = ScriptPaneItem(dialog, MRScript::ListDlg::kScriptList);
  ASSERT_EQ(SendMessageA(scripts, LVM_GETITEMCOUNT, 0, 0), 1);
  LVITEMA state{};
  // stateMask says which bits the message may change and state gives their values, so both need
  // the same flags. Item 0 is the only row.
  state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(scripts, LVM_SETITEMSTATE, 0, LPARAM(&state));
  // The selection was set by message, so the buttons are brought up to date with it before Remove
  // is pressed.
  PackageFragmentPanels::GetScriptListPanel(Copy(dialog))->UpdateButtons();
  MessageBoxRecorder boxes;
  // Answers are used in order: the first removal gets No and keeps the row, the second gets Yes
  // and empties the list. The row stays selected in between, so it is not selected again.
  boxes.m_answers = {IDNO, IDYES};
  const auto remove = [&] {
    PressScriptPaneButton(dialog, MRScript::ListDlg::kRemoveButton);
  };
  remove();
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, PackageInternal::FragmentRemoveCheckFunctor::kQuestion);
  EXPECT_EQ(boxes.m_boxes[0].caption, std::string("Package Script Dialog"));
  EXPECT_EQ(SendMessageA(scripts, LVM_GETITEMCOUNT, 0, 0), 1);
  remove();
  EXPECT_EQ(SendMessageA(scripts, LVM_GETITEMCOUNT, 0, 0), 0);
  // The typed fragment made the package's entry in the fragment script map; Cancel takes it away.
  EXPECT_TRUE(MondrelVM::GetSingleton()->GetFragmentScriptMap().HasEntry(kCompletingID));
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(QRNDialog::FindFormDialog(Package(kCompletingID)), nullptr);
  EXPECT_FALSE(MondrelVM::GetSingleton()->GetFragmentScriptMap().HasEntry(kCompletingID));
}

// Fragment script names: kind prefix, editor ID cut to the budget, form ID,
// a suffix when another form has the name, and the DLC prefix.
TEST(FragmentScriptNames, NamesKeepTheirFormIDAndSuffixWithinTheBudget) {
  struct Case {
    const char* dlc;
    const char* kind;
    const char* editorID;
    uint32_t formID;
    // Attempt 0 gives the plain name; a higher one is appended as a suffix, so 1 ends in "_1".
    uint32_t attempt;
    const char* name;
  };
  const Case cases[] = {
      {"", "QF", "Main01", 0x1A2B3, 0, "QF_Main01_0001A2B3"},
      {"ABC", "QF", "Main01", 0x1A2B3, 0, "ABC_QF_Main01_0001A2B3"},
      {"", "QF", "Main01", 0x1A2B3, 1, "QF_Main01_0001A2B3_1"},
      {"", "PRKF", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x12, 0, "PRKF_ABCDEFGHIJKLMNOPQRSTUVW_00000012"},
      {"", "PRKF", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x12, 255, "PRKF_ABCDEFGHIJKLMNOPQRS_00000012_255"},
      // A hand-set prefix over 4 characters is cut to 4.
      {"ABCDEFGH", "SF", "Scene", 0x5, 0, "ABCD_SF_Scene_00000005"},
  };
  // For PRKF, the prefix with its underscore takes 5 characters and the form ID with its own 9,
  // and 23 letters of the editor ID remain, 37 in all. The suffix "_255" takes 4 more, so the
  // editor ID drops to 19 letters and the total stays 37. The form ID and suffix are kept whole
  // because they make the name unique.
  for (const Case& c : cases) {
    const std::string name = MRScript::FragmentScriptMap::MakeScriptName(c.dlc, c.kind, c.editorID, c.formID, c.attempt);
    EXPECT_EQ(name, c.name);
    EXPECT_LE(name.size(), 38u) << name;
  }
  EXPECT_STREQ(MRScript::FragmentScriptMap::GetKindPrefix(76), "TIF");
  EXPECT_STREQ(MRScript::FragmentScriptMap::GetKindPrefix(79), "PF");
  // A kind without fragment scripts gives a null pointer, not an empty string, so callers must
  // test for it.
  EXPECT_EQ(MRScript::FragmentScriptMap::GetKindPrefix(4), nullptr);
}

TEST_F(PackageFragmentTest, AGeneratedScriptNameAvoidsAnotherFormsNameAndTakesTheDLCPrefix) {
  MRScript::FragmentScriptMap& map = MondrelVM::GetSingleton()->GetFragmentScriptMap();
  MRScript::FragmentScriptMap::DataPointer created;
  map.CreateFragmentScript(0x7FFFF0, "", created);
  EXPECT_EQ(created.Get(), nullptr);  // no such form
  // Another form's fragments under the name put its source in the cache.
  map.SetPackageFragments(kEndlessID, "PF_Nap_00000900", nullptr, nullptr, nullptr);
  // The plain name now belongs to the other package, so attempt 0 is refused and attempt 1 gives
  // the name ending in "_1".
  map.CreateFragmentScript(kCompletingID, "", created);
  ASSERT_NE(created.Get(), nullptr);
  EXPECT_EQ(map.GetScriptName(kCompletingID), "PF_Nap_00000900_1");
  // Drops the entry so that the next call generates a name afresh. The other package still holds
  // the plain name, but the prefixed one differs from it and needs no suffix.
  map.RemoveFormFragments(kCompletingID);
  Setting* prefix = INIPrefSettingCollection::GetSingleton()->Find("sDLCPrefix:Ostrel");
  ASSERT_NE(prefix, nullptr);
  // Copied into a string of its own before the setting is overwritten. A null value is turned into
  // "" because std::string cannot be built from null.
  const std::string saved = prefix->GetString() != nullptr ? prefix->GetString() : "";
  prefix->SetString("DLC1");
  map.CreateFragmentScript(kCompletingID, "", created);
  // Put back before the assertion, which would leave the function on failure and let the prefix
  // leak into the script names of later tests.
  prefix->SetString(saved.c_str());
  ASSERT_NE(created.Get(), nullptr);
  EXPECT_EQ(map.GetScriptName(kCompletingID), "DLC1_PF_Nap_00000900");
}
