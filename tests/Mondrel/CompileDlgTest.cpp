// The compile window on the stand-in compiler: a status per name, one result
// message per name in order and then the end, OK refused (Escape and the
// close box too) while the worker runs, the window ending by itself when all
// compiled and staying with the failed output readable otherwise, a list
// shortened during the compile; the pick-to-compile window's file list and
// buttons, and its OK handing the checked files to the compile window.

#include "Mondrel/Script/Compile/CompileDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/CompiledScriptDatabaseScope.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/ObtainFilenames.h"
#include "Mondrel/Script/Compile/PickScriptsToCompileDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Sync.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

namespace fs = std::filesystem;
using MRScript::CompileDlg;
using MRScript::PickScriptsToCompileDlg;

// Runs the thread's messages (the worker's sent ones among them) until ready
// or 30 s have passed; false on the time-out.
bool PumpUntil(const std::function<bool()>& ready) {
  // The unsigned subtraction below stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
  // it gives 32 ms.
  const DWORD start = GetTickCount();
  // The condition is tested before any message is handled, so a state already reached returns at
  // once.
  while (!ready()) {
    if (GetTickCount() - start > 30000) return false;
    MSG message;
    // PeekMessageA also delivers messages sent from other threads, even when it returns none
    // itself. Without this call the worker would stay blocked in its send and the compile would
    // never advance.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // Gives the worker time to run instead of spinning on an empty queue.
    Sleep(1);
  }
  return true;
}

// An ended dialog is hidden at once and destroyed once its loop regains control.
bool Ended(HWND dialog) { return !IsWindow(dialog) || !IsWindowVisible(dialog); }

std::string ControlText(HWND dialog, int id) {
  // Longer text is cut to 4095 characters; a control without text gives an empty string.
  char text[4096] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// The list's NM_CLICK on an item's first column (-1: below the rows).
void ClickRow(HWND dialog, int row) {
  NMITEMACTIVATE click{};
  // The list reports clicks to its parent, so the notification is built by hand and sent to the
  // dialog, with no mouse involved.
  click.hdr.hwndFrom = GetDlgItem(dialog, CompileDlg::kScriptList);
  click.hdr.idFrom = UINT_PTR(CompileDlg::kScriptList);
  click.hdr.code = UINT(NM_CLICK);
  click.iItem = row;
  click.iSubItem = 0;
  // Sent, not posted: the output text has already changed when this returns, and callers read it
  // straight away.
  SendMessageA(dialog, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

// Each row of the compile window's list: the name and the status, tab-separated.
std::vector<std::string> ListStatuses(HWND list) {
  std::vector<std::string> rows;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    std::string text;
    for (int column = 0; column < 2; ++column) {
      // Emptied for each cell, so a failed read gives an empty text and not the previous cell's.
      char cell[260] = "";
      LVITEMA item{};
      // The row travels in wParam and the column in the item, 0 for the name and 1 for the status.
      item.iSubItem = column;
      item.pszText = cell;
      item.cchTextMax = sizeof cell;
      SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
      // A row reads like "CdtPickB.osc", a tab, then "Succeeded".
      text += (column != 0 ? "\t" : "") + std::string(cell);
    }
    rows.push_back(text);
  }
  return rows;
}

// The command goes straight to the dialog, not through the button, so it arrives even when the
// button is disabled. That lets a test check that the dialog itself refuses OK.
void Press(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

// Records the worker's messages as the window receives them (-1: the end),
// and can shorten the caller's list while the first result is handled.
class RecordingCompileDlg : public CompileDlg {
 public:
  // The array is kept by reference here and must outlive the dialog; shortening it has to reach
  // the very list that the compile works from.
  RecordingCompileDlg(QXTArray<QXFixedString>& names, bool shortenAfterFirst)
      : CompileDlg(names), m_names(names), m_shorten(shortenAfterFirst) {}
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The base class handles the message first, so once -1 is recorded the window has finished its
    // own end-of-compile work.
    const INT_PTR answer = CompileDlg::DialogProc(message, wParam, lParam);
    if (message == kResultMessage) {
      m_messages.push_back(int(wParam));
      // The worker waits in its send: the list may change here.
      if (m_shorten && wParam == 0) m_names.SetSize(1);
    }
    if (message == kFinishedMessage) m_messages.push_back(-1);
    return answer;
  }
  // Filled in the dialog procedure, so a test's script step can wait on it by pumping messages.
  std::vector<int> m_messages;

 private:
  QXTArray<QXFixedString>& m_names;
  bool m_shorten;
};

class CompileDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterEditorResources());
    MondrelVM::Create();
    m_vm = MondrelVM::GetSingleton();
    m_database = std::make_unique<CompiledScriptDatabaseScope>();
    // The virtual machine is a singleton that outlives the test, which is why TearDown sets the
    // default folders again.
    m_vm->SetFolders("Source/Scripts/", "Data/Scripts/", TARNWICK_FAKE_COMPILER_DIR);
    fs::create_directories("Source/Scripts");
    fs::create_directories("Data/Scripts");
    setenv("FAKE_COMPILER_LOG", (m_folder.GetPath() / "calls.log").c_str(), 1);
  }
  void TearDown() override {
    // Variables left set would reach the compiler runs of later tests, for instance as a fixed
    // exit code or a 200 ms delay.
    for (const char* name : {"FAKE_COMPILER_LOG", "FAKE_COMPILER_EXIT", "FAKE_COMPILER_SLEEP_MS", "FAKE_COMPILER_STDOUT"})
      unsetenv(name);
    m_vm->SetFolders(MondrelVM::kDefaultSourceFolder, MondrelVM::kDefaultCompiledFolder,
                     MondrelVM::kDefaultCompilerFolder);
    m_database.reset();
  }
  static void Source(const std::string& file, const std::string& text) {
    // The file name may hold a sub-folder, as in "Nested/CdtPickC.osc", which has to exist before
    // the stream opens.
    fs::create_directories((fs::path("Source/Scripts") / file).parent_path());
    // Binary mode writes the "\r\n" of the sources unchanged.
    std::ofstream(fs::path("Source/Scripts") / file, std::ios::binary) << text;
  }
  static QXTArray<QXFixedString> Names(const std::vector<std::string>& names) {
    QXTArray<QXFixedString> list;
    for (const std::string& name : names) list.Add(QXFixedString(name.c_str()));
    return list;
  }
  // The first word (the script name) of each compiler run, in order.
  std::vector<std::string> Calls() const {
    // Without a compiler run there is no log; the stream then fails to open and the result is an
    // empty list.
    std::ifstream log(m_folder.GetPath() / "calls.log");
    std::vector<std::string> calls;
    // A line without a space is kept whole, since substr then takes everything up to the end.
    for (std::string line; std::getline(log, line);) calls.push_back(line.substr(0, line.find(' ')));
    return calls;
  }

  TemporaryWorkingFolder m_folder;
  MondrelVM* m_vm = nullptr;
  std::unique_ptr<CompiledScriptDatabaseScope> m_database;
};

}  // namespace

TEST_F(CompileDlgTest, EveryNameCompiledEndsTheWindowByItselfAfterOneResultPerNameInOrder) {
  Source("CdtAlphaOne.osc", "ScriptName CdtAlphaOne\r\n");
  Source("CdtBetaTwo.osc", "ScriptName CdtBetaTwo\r\n");
  // One name with its extension and one without, to show that both forms compile.
  QXTArray<QXFixedString> names = Names({"CdtAlphaOne", "CdtBetaTwo.osc"});
  RecordingCompileDlg dialog(names, false);
  bool ended = false;
  // The step presses nothing and only waits, so the window can end by no other means than its own.
  ModalDialogScript script({[&](HWND window) { ended = PumpUntil([window] { return Ended(window); }); }});
  EXPECT_TRUE(dialog.DoModal(CompileDlg::kDialog, nullptr));
  EXPECT_TRUE(ended);
  EXPECT_EQ(dialog.m_messages, (std::vector<int>{0, 1, -1}));
  EXPECT_EQ(dialog.GetStatuses(), (std::vector<std::string>{"Succeeded", "Succeeded"}));
  // The extension goes: the store knows scripts by their bare names.
  EXPECT_EQ(dialog.GetSucceededNames(), (std::vector<std::string>{"CdtAlphaOne", "CdtBetaTwo"}));
  // The compiler gets each name as the caller wrote it, extension included, unlike the succeeded
  // names above.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"CdtAlphaOne", "CdtBetaTwo.osc"}));
  // The stand-in prints its arguments: the output is the compiler's own.
  EXPECT_EQ(dialog.GetOutput(0).rfind("CdtAlphaOne\n", 0), 0u) << dialog.GetOutput(0);
  EXPECT_TRUE(dialog.IsDone());
}

TEST_F(CompileDlgTest, AFailureKeepsTheWindowOpenWithOkEnabledAndAClickShowsThatOutput) {
  Source("CdtGoodThree.osc", "ScriptName CdtGoodThree\r\n");
  Source("CdtBadFour.osc", "ScriptName CdtBadFour\r\nerror\r\n");
  QXTArray<QXFixedString> names = Names({"CdtGoodThree", "CdtBadFour"});
  RecordingCompileDlg dialog(names, false);
  // The step only records what it sees while the dialog is open; the checks follow once DoModal
  // has returned.
  struct Seen {
    bool finished = false, open = false, okEnabled = false;
    std::string before, failed, succeeded, nothing;
  } seen;
  ModalDialogScript script({[&](HWND window) {
    // Read before any row is clicked, so the placeholder is expected whatever the worker has done
    // by then.
    seen.before = ControlText(window, CompileDlg::kOutputText);
    // Waits for the end message and not for the window to close, because after a failure it stays
    // open.
    seen.finished = PumpUntil([&] { return !dialog.m_messages.empty() && dialog.m_messages.back() == -1; });
    seen.open = !Ended(window);
    seen.okEnabled = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
    ClickRow(window, 1);
    seen.failed = ControlText(window, CompileDlg::kOutputText);
    ClickRow(window, 0);
    seen.succeeded = ControlText(window, CompileDlg::kOutputText);
    // A click below the rows clears the selection and brings the placeholder back.
    ClickRow(window, -1);
    seen.nothing = ControlText(window, CompileDlg::kOutputText);
    // Nothing else closes the window after a failure; without this press DoModal would not return.
    Press(window, IDOK);
  }});
  // DoModal answers true although one script failed; the failure shows in the statuses and the
  // succeeded names.
  EXPECT_TRUE(dialog.DoModal(CompileDlg::kDialog, nullptr));
  EXPECT_TRUE(seen.finished);
  EXPECT_TRUE(seen.open);
  EXPECT_TRUE(seen.okEnabled);
  EXPECT_EQ(seen.before, "<nothing selected>");
  EXPECT_NE(seen.failed.find("CdtBadFour.osc(1,1): error"), std::string::npos) << seen.failed;
  // rfind from position 0 tests for a prefix: the output has to begin with the script name.
  EXPECT_EQ(seen.succeeded.rfind("CdtGoodThree\n", 0), 0u) << seen.succeeded;
  EXPECT_EQ(seen.nothing, "<nothing selected>");
  EXPECT_EQ(dialog.GetStatuses(), (std::vector<std::string>{"Succeeded", "Failed"}));
  EXPECT_EQ(dialog.GetSucceededNames(), (std::vector<std::string>{"CdtGoodThree"}));
}

TEST_F(CompileDlgTest, OkEscapeAndTheCloseBoxAreRefusedWhileTheWorkerRuns) {
  // Each run takes 200 ms, so the window is still compiling when the step runs.
  setenv("FAKE_COMPILER_EXIT", "0", 1);
  setenv("FAKE_COMPILER_SLEEP_MS", "200", 1);
  setenv("FAKE_COMPILER_STDOUT", "compiled", 1);
  // No source files are written for these names: the exit code and output set above decide each
  // result.
  QXTArray<QXFixedString> names = Names({"CdtSlowFive", "CdtSlowSix", "CdtSlowSeven"});
  RecordingCompileDlg dialog(names, false);
  struct Seen {
    // Each flag starts at the opposite of the value expected below, so a step that never ran fails
    // the test.
    bool okEnabled = true, openAfterRefusals = false, doneThen = true, ended = false;
    std::vector<std::string> rows;
    std::string statusCell;
  } seen;
  ModalDialogScript script({[&](HWND window) {
    seen.okEnabled = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
    // IDCANCEL is the command a dialog receives when Escape is pressed.
    SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    SendMessageA(window, WM_CLOSE, 0, 0);
    Press(window, IDOK);
    seen.openAfterRefusals = !Ended(window);
    seen.doneThen = dialog.IsDone();
    HWND list = GetDlgItem(window, CompileDlg::kScriptList);
    char cell[64] = "";
    LVITEMA item{};
    item.iSubItem = 1;
    item.pszText = cell;
    item.cchTextMax = sizeof cell;
    // Row 2 is the last name. Two runs of 200 ms come before its turn, so it still has its
    // starting status.
    SendMessageA(list, LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&item));
    seen.statusCell = cell;
    // Rows clicked while the worker writes the results.
    seen.ended = PumpUntil([&] {
      // Checked first, so that no click goes to a window that has already ended.
      if (Ended(window)) return true;
      // The row follows the number of messages so far: 0, 1 and 2 pick that row, 3 wraps to row 0.
      // This reads outputs while results are still arriving.
      ClickRow(window, int(dialog.m_messages.size() % 3));
      return false;
    });
  }});
  EXPECT_TRUE(dialog.DoModal(CompileDlg::kDialog, nullptr));
  EXPECT_FALSE(seen.okEnabled);
  EXPECT_TRUE(seen.openAfterRefusals);
  EXPECT_FALSE(seen.doneThen);
  EXPECT_EQ(seen.statusCell, "Uncompiled");
  EXPECT_TRUE(seen.ended);
  EXPECT_EQ(dialog.m_messages, (std::vector<int>{0, 1, 2, -1}));
  EXPECT_EQ(dialog.GetOutput(2), "compiled");
}

TEST_F(CompileDlgTest, ANameThatVanishedFromTheListFailsWithItsMessage) {
  Source("CdtKeptEight.osc", "ScriptName CdtKeptEight\r\n");
  Source("CdtGoneNine.osc", "ScriptName CdtGoneNine\r\n");
  QXTArray<QXFixedString> names = Names({"CdtKeptEight", "CdtGoneNine"});
  // True makes the dialog cut the list to one name while it handles result 0.
  RecordingCompileDlg dialog(names, true);
  bool open = false;
  ModalDialogScript script({[&](HWND window) {
    PumpUntil([&] { return !dialog.m_messages.empty() && dialog.m_messages.back() == -1; });
    open = !Ended(window);
    Press(window, IDOK);
  }});
  EXPECT_TRUE(dialog.DoModal(CompileDlg::kDialog, nullptr));
  EXPECT_TRUE(open);
  // Both rows remain although the list now holds one name: the statuses keep the count from the
  // start.
  EXPECT_EQ(dialog.GetStatuses(), (std::vector<std::string>{"Succeeded", "Failed"}));
  EXPECT_EQ(dialog.GetOutput(1), "Unable to get script name");
  // The source of the second script exists, yet the compiler is not called for it: the failure
  // comes from the missing name alone.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"CdtKeptEight"}));
}

TEST(ObtainFilenames, AScriptSourceHasAtLeastOneCharacterBeforeItsExtensionInAnyCase) {
  const struct {
    const char* name;
    bool script;
  } cases[] = {{".osc", false}, {"a.osc", true}, {"Upper.OSC", true}, {"Mixed.OsC", true},
               {"x.osc.txt", false}, {"osc", false}, {"ab.os", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(MRScript::ObtainFilenames::IsScriptFileName(c.name), c.script) << c.name;
  MRScript::ObtainFilenames names;
  // Both separators end a folder part, so only "Far.osc" is kept.
  names.ProcessName("sub\\deeper/Far.osc", nullptr);
  // The rule applies after the folder is removed: "sub\\.osc" has characters before the extension,
  // but its file name does not.
  names.ProcessName("sub\\.osc", nullptr);
  EXPECT_EQ(names.GetNames(), (std::vector<std::string>{"Far.osc"}));
}

TEST_F(CompileDlgTest, ThePickWindowListsTheSourcesAndCompilesTheCheckedOnesInListOrder) {
  // Written before CdtPickA so that creation order differs from the sorted order expected below.
  Source("CdtPickB.osc", "ScriptName CdtPickB\r\n");
  Source("CdtPickA.OSC", "ScriptName CdtPickA\r\n");
  Source("Nested/CdtPickC.osc", "ScriptName CdtPickC\r\n");
  Source(".osc", "not a script");
  Source("CdtNotes.txt", "not a script");
  struct Seen {
    std::vector<std::string> rows;
    bool okAtStart = true, okChecked = false, okUnchecked = true, compileEnded = false, pickHidden = false;
    std::vector<std::string> statuses;
  } seen;
  PickScriptsToCompileDlg dialog;
  // One step per dialog in the order they open: first the pick window, then the compile window
  // that its OK opens.
  ModalDialogScript script({[&](HWND window) {
                              HWND list = GetDlgItem(window, PickScriptsToCompileDlg::kScriptList);
                              const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
                              for (int i = 0; i < count; ++i) {
                                QXFixedString text;
                                MRScript::GetListViewItemText(list, i, text);
                                seen.rows.emplace_back(text.c_str());
                              }
                              seen.okAtStart = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
                              Press(window, PickScriptsToCompileDlg::kCheckAllButton);
                              seen.okChecked = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
                              Press(window, PickScriptsToCompileDlg::kUncheckAllButton);
                              seen.okUnchecked = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
                              Press(window, PickScriptsToCompileDlg::kCheckAllButton);
                              // The space bar unchecks the focused row: the first one.
                              SendMessageA(list, LVM_SETITEMSTATE, 0, [] {
                                // Static, because the message is sent after the lambda has
                                // returned and the pointer must still be valid then.
                                static LVITEMA focus{};
                                focus.stateMask = LVIS_FOCUSED;
                                focus.state = LVIS_FOCUSED;
                                return reinterpret_cast<LPARAM>(&focus);
                              }());
                              // All rows are checked at this point and row 0 has the focus, so the
                              // key unchecks CdtPickA.OSC and leaves two to compile.
                              SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
                              Press(window, IDOK);
                            },
                            [&](HWND window) {
                              seen.pickHidden = !IsWindowVisible(GetParent(window));
                              // The nested source is not in the import folder: its compile fails and the window stays.
                              HWND ok = GetDlgItem(window, IDOK);
                              // This compile window is created inside the pick dialog, so no
                              // recorded messages are at hand. OK becoming enabled is the sign
                              // that the worker has finished.
                              seen.compileEnded = PumpUntil([ok] { return IsWindowEnabled(ok) != FALSE; });
                              seen.statuses = ListStatuses(GetDlgItem(window, CompileDlg::kScriptList));
                              Press(window, IDOK);
                            }});
  EXPECT_TRUE(dialog.DoModal(PickScriptsToCompileDlg::kDialog, nullptr));
  // Both steps ran; with a count of 1 the compile window would never have opened.
  EXPECT_EQ(script.Opened(), 2);
  // Sorted by name; ".osc" alone and other files are no scripts; sub-folders count.
  EXPECT_EQ(seen.rows, (std::vector<std::string>{"CdtPickA.OSC", "CdtPickB.osc", "CdtPickC.osc"}));
  EXPECT_FALSE(seen.okAtStart);
  EXPECT_TRUE(seen.okChecked);
  EXPECT_FALSE(seen.okUnchecked);
  EXPECT_TRUE(seen.pickHidden);
  EXPECT_TRUE(seen.compileEnded);
  EXPECT_EQ(seen.statuses, (std::vector<std::string>{"CdtPickB.osc\tSucceeded", "CdtPickC.osc\tFailed"}));
  // These are the names handed to the compile window in list order, so the failed one is among
  // them.
  EXPECT_EQ(dialog.GetCompiledNames(), (std::vector<std::string>{"CdtPickB.osc", "CdtPickC.osc"}));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"CdtPickB.osc", "CdtPickC.osc"}));
}

TEST_F(CompileDlgTest, ThePickWindowWithoutSourcesOffersNothingAndCancelCompilesNothing) {
  PickScriptsToCompileDlg dialog;
  // All start true, so the checks below hold only if the step really read three disabled buttons.
  bool okEnabled = true, allEnabled = true, noneEnabled = true;
  ModalDialogScript script({[&](HWND window) {
    okEnabled = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
    allEnabled = IsWindowEnabled(GetDlgItem(window, PickScriptsToCompileDlg::kCheckAllButton)) != FALSE;
    noneEnabled = IsWindowEnabled(GetDlgItem(window, PickScriptsToCompileDlg::kUncheckAllButton)) != FALSE;
    // With OK disabled, Cancel is the way out, and it makes DoModal answer false.
    Press(window, IDCANCEL);
  }});
  EXPECT_FALSE(dialog.DoModal(PickScriptsToCompileDlg::kDialog, nullptr));
  EXPECT_FALSE(okEnabled);
  EXPECT_FALSE(allEnabled);
  EXPECT_FALSE(noneEnabled);
  EXPECT_TRUE(dialog.GetCompiledNames().empty());
  EXPECT_TRUE(Calls().empty());
}
