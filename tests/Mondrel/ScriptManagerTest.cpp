// The script manager: its records from the compiled scripts and the source
// files, the name index after a rebuild, the version-control status at most
// once per five seconds of the (injected) timer, the manager window with its
// filter, sort and reuse, the script-use window, the list compile, and the
// source-file helpers.

#include "Mondrel/Script/Manager/ScriptManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/CompiledScriptDatabaseScope.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/Script/Compile/CompileDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/ObjectBindPolicy.h"
#include "Mondrel/ErrorWindowAnswers.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Mondrel/Script/NewScriptDlg.h"
#include "Mondrel/Script/Manager/ScriptManagerDlg.h"
#include "Mondrel/Script/Manager/ScriptUseInfoDlg.h"
#include "Mondrel/Script/SourceScripts.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/RenderWindow/EditorTimer.h"
#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Perforce/PerforceLocalDepot.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "QXCore/FrameTimer.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace {

namespace fs = std::filesystem;
using MRScript::Internal::ScriptManager;
using MRScript::Internal::ScriptManagerDlg;
using MRScript::Internal::ScriptRecord;

// Milliseconds the script manager reads as the current time. The clock is handed over as a plain
// function pointer, which can carry no state, so the value lives in a global. SetUp puts it at
// 1000 rather than 0, so a record stamped by a status query can be told from one whose time is
// still 0.
uint32_t g_scriptManagerTestNow = 0;
uint32_t ScriptManagerTestClock() { return g_scriptManagerTestNow; }

// Text and caption of one message box, copied into strings because the hook receives bare pointers
// that belong to the caller.
struct ManagerBox {
  std::string text;
  std::string caption;
};

// Stands in for the message box: it notes the box in the vector passed as context, the fixture's
// m_boxes, and answers OK at once, so no test waits for a user. Tests also use the vector the
// other way round and expect it empty where the program has to stay silent.
int RecordManagerBox(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  static_cast<std::vector<ManagerBox>*>(context)->push_back({text, caption});
  return IDOK;
}

// Each row of a list view, its columns joined by tabs.
std::vector<std::string> ListRows(HWND list) {
  std::vector<std::string> rows;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // The number of columns is asked of the list because it varies: four without version control,
  // six with it.
  const int columns = ListViewGetColumnCount(list);
  for (int row = 0; row < count; ++row) {
    std::string text;
    for (int column = 0; column < columns; ++column) {
      // The cell starts empty for each column and takes up to 259 characters and the terminator; a
      // longer text would be cut there.
      char cell[260] = "";
      LVITEMA item{};
      item.iSubItem = column;
      item.pszText = cell;
      item.cchTextMax = sizeof cell;
      SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
      // The tab goes before each column but the first, so an empty last column still leaves its
      // tab at the end of the row, as in "Shared\tNo\tYes\t0\tChecked In\t".
      text += (column != 0 ? "\t" : "") + std::string(cell);
    }
    rows.push_back(text);
  }
  return rows;
}

// A working folder with the script folders inside it, a fresh manager, the
// test's clock and boxes; everything is put back afterwards.
class ScriptManagerTest : public testing::Test {
 protected:
  // Builds the state step by step: the machine first, then the folders it searches, and last a
  // manager without records or windows from an earlier test. The folders are relative paths, so
  // they belong to the working folder m_folder, which as a member exists before SetUp runs.
  void SetUp() override {
    ASSERT_TRUE(RegisterEditorResources());
    MondrelVM::Create();
    m_vm = MondrelVM::GetSingleton();
    // The compiled scripts are found through the resource system of the working folder.
    m_database = std::make_unique<CompiledScriptDatabaseScope>();
    m_vm->SetFolders("Source/Scripts/", "Data/Scripts/", TARNWICK_FAKE_COMPILER_DIR);
    m_vm->ReleaseScriptTypes();
    fs::create_directories("Source/Scripts");
    fs::create_directories("Data/Scripts");
    ScriptManager::DestroyInstance();
    ScriptManager::CreateInstance();
    m_manager = ScriptManager::GetInstance();
    // SetClock hands back the clock it replaces; TearDown needs it to give the program its own
    // time again.
    m_previousClock = ScriptManager::SetClock(&ScriptManagerTestClock);
    g_scriptManagerTestNow = 1000;
    Win32SetMessageBoxHook(&RecordManagerBox, &m_boxes);
  }
  // Undoes SetUp for the tests that follow in the same process. The box hook goes first, since it
  // holds a pointer to m_boxes, which dies with the fixture. The manager is replaced rather than
  // just destroyed, so an instance exists afterwards as well.
  void TearDown() override {
    Win32SetMessageBoxHook(nullptr, nullptr);
    ScriptManager::DestroyInstance();
    ScriptManager::CreateInstance();
    ScriptManager::SetClock(m_previousClock);
    // The version control object belongs to the machine, which outlives the test, so it is
    // overwritten with a default one; otherwise the next test could start with version control in
    // use and see six columns where it expects four.
    m_vm->GetScriptVersionControl() = MRScript::ScriptVersionControl();
    if (m_depot) GetPerforceClient().SetConnection(nullptr);
    m_vm->ReleaseScriptTypes();
    m_vm->SetFolders(MondrelVM::kDefaultSourceFolder, MondrelVM::kDefaultCompiledFolder,
                     MondrelVM::kDefaultCompilerFolder);
    m_database.reset();
  }
  // Creates the folders on the way, so a test may name a path whose folder does not exist yet.
  // Binary mode keeps each "\r\n" as written. The stream is a temporary and is closed at the end
  // of the statement, so the text is on disk before the manager looks for it.
  void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Writes a compiled script holding one class with the file's own name, which the machine can
  // load; a test that wants one it cannot load writes other text with Write instead.
  void WriteCompiled(const std::string& name) {
    Write(fs::path("Data/Scripts") / (name + ".oex"),
          compiled_script_writer::WriteCompiledScript({compiled_script_writer::Class(name)}));
  }
  // Shows the manager and returns its window. It expects exactly one open window afterwards, so a
  // test that wants a second one opens it by other means. A failed expectation does not stop the
  // test, hence the null result, which callers assert against before they use the handle.
  HWND OpenWindow() {
    m_manager->ShowScriptManager();
    EXPECT_EQ(m_manager->GetOpenManagerWindows().size(), 1u);
    return m_manager->GetOpenManagerWindows().empty() ? nullptr
                                                        : m_manager->GetOpenManagerWindows().begin()->second->GetWindow();
  }

  TemporaryWorkingFolder m_folder;
  MondrelVM* m_vm = nullptr;
  std::unique_ptr<CompiledScriptDatabaseScope> m_database;
  ScriptManager* m_manager = nullptr;
  ScriptManager::Clock m_previousClock = nullptr;
  // Filled by RecordManagerBox through the context pointer given to the hook in SetUp.
  std::vector<ManagerBox> m_boxes;
  // Set by a test that connects the program's Perforce client to a depot of its own; it tells
  // TearDown to drop that connection.
  bool m_depot = false;
};

}  // namespace

TEST_F(ScriptManagerTest, RecordsComeFromTheCompiledScriptsThenTheSources) {
  WriteCompiled("Both");
  // The rebuild goes by the file alone, so this unreadable script is listed as compiled. The later
  // RefreshScriptState(1) asks the machine, which cannot load it, and the flag falls from 1 to 0.
  Write("Data/Scripts/OnlyCompiled.oex", "not a compiled script");
  Write("Source/Scripts/Both.osc", "ScriptName Both\r\n");
  Write("Source/Scripts/OnlySource.osc", "ScriptName OnlySource\r\n");
  Write("Source/Scripts/Notes.txt", "not a script");
  m_manager->RebuildScriptList();
  struct Case {
    const char* name;
    uint8_t loaded;
    uint8_t source;
  };
  // The four script files give three records: "Both" has one of each kind and is listed once with
  // both flags. The compiled names take indices 0 and 1, and the sources add just the name that is
  // still missing, at index 2. Notes.txt is passed over for its extension.
  const Case cases[] = {{"Both", 1, 1}, {"OnlyCompiled", 1, 0}, {"OnlySource", 0, 1}};
  ASSERT_EQ(m_manager->GetScriptCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    const ScriptRecord::Pointer record = m_manager->GetScript(i);
    ASSERT_TRUE(record);
    EXPECT_STREQ(record->m_name.c_str(), cases[i].name);
    EXPECT_EQ(record->m_index, i);
    EXPECT_EQ(record->m_loaded, cases[i].loaded) << cases[i].name;
    EXPECT_EQ(record->m_source, cases[i].source) << cases[i].name;
    EXPECT_EQ(record->m_status, 0u) << cases[i].name;  // no version control
    EXPECT_TRUE(record->m_users.empty());
  }
  EXPECT_EQ(m_manager->FindScript("onlysource")->m_index, 2u);  // names ignore case
  // Read again through the machine: only a linked, valid type loads.
  m_manager->RefreshScriptState(0);
  m_manager->RefreshScriptState(1);
  m_manager->RefreshScriptState(3);  // past the end: nothing
  EXPECT_EQ(m_manager->GetScript(0)->m_loaded, 1u);
  EXPECT_EQ(m_manager->GetScript(1)->m_loaded, 0u);
  EXPECT_FALSE(m_manager->GetScript(3));
  // A new script is added once, at the end.
  m_manager->AddScript("Fresh");
  // Differs from "Fresh" in case alone, so it names the same script and the count goes from 3 to
  // 4, not 5.
  m_manager->AddScript("FRESH");
  ASSERT_EQ(m_manager->GetScriptCount(), 4u);
  // AddScript looks at the disk for the flag: there is no Fresh.osc, so it stays 0.
  EXPECT_EQ(m_manager->GetScript(3)->m_source, 0u);
}

// The name index maps names to positions in the list, and both have to change together. Were old
// names left in the index after the list shrinks from three to one, "Alpha" would lead to Gamma's
// record and "Beta" to a position past the end.
TEST_F(ScriptManagerTest, ARebuildForgetsTheNamesItNoLongerListsAndUnknownNamesChangeNothing) {
  for (const char* name : {"Alpha", "Beta", "Gamma"}) WriteCompiled(name);
  m_manager->RebuildScriptList();
  ASSERT_EQ(m_manager->GetScriptCount(), 3u);
  fs::remove("Data/Scripts/Alpha.oex");
  fs::remove("Data/Scripts/Beta.oex");
  m_manager->RebuildScriptList();
  ASSERT_EQ(m_manager->GetScriptCount(), 1u);
  // "Alpha" had index 0, now Gamma's: it must find nothing rather than Gamma.
  EXPECT_FALSE(m_manager->FindScript("Alpha"));
  EXPECT_FALSE(m_manager->FindScript("Beta"));
  ASSERT_TRUE(m_manager->FindScript("Gamma"));
  EXPECT_EQ(m_manager->FindScript("Gamma")->m_index, 0u);
  // The source appears after the rebuild, so the record's source flag is out of date at 0. That
  // makes it a probe: the flag turns to 1 only when something refreshes this very record.
  Write("Source/Scripts/Gamma.osc", "ScriptName Gamma\r\n");
  // Neither name has a record any more. The call must neither add one nor touch Gamma, which the
  // count of 1 and the unchanged source flag show below.
  m_manager->OnScriptsCompiled({"Alpha", "Nobody"});
  QXTArray<QXFixedString> names;
  names.Add(QXFixedString("Beta"));
  names.Add(QXFixedString("Nobody"));
  m_manager->OnScriptUsersChanged(names);
  EXPECT_EQ(m_manager->GetScriptCount(), 1u);
  EXPECT_EQ(m_manager->GetScript(0)->m_source, 0u);  // not refreshed by other names
  // Written in lower case on purpose: a notification finds its record in any case, and now both
  // flags are read again.
  m_manager->OnScriptsCompiled({"gamma"});
  EXPECT_EQ(m_manager->GetScript(0)->m_source, 1u);
  EXPECT_EQ(m_manager->GetScript(0)->m_loaded, 1u);
  m_manager->OnScriptUsersCleared();
  EXPECT_TRUE(m_manager->GetScript(0)->m_users.empty());
}

// Two users share one depot store: Alice is the program's own client, Bob a second client beside
// it. What Bob does reaches the manager only through a status query, so each changed status in the
// list proves that a query was made, and the query count shows when none was.
TEST_F(ScriptManagerTest, StatusesComeFromVersionControlAtMostOnceInFiveSecondsUnlessForced) {
  const fs::path root = m_folder.GetPath();
  auto alice =
      std::make_unique<PerforceLocalDepot>((root / "store").string(), (root / "alice").string(), "alice", "alice-ws");
  // Taken before the pointer is moved into the client. The move hands over ownership while the
  // object stays where it is, so the reference remains good until TearDown drops the connection.
  const PerforceLocalDepot& aliceDepot = *alice;
  GetPerforceClient().SetConnection(std::move(alice));
  m_depot = true;
  PerforceClient bob;
  bob.SetConnection(
      std::make_unique<PerforceLocalDepot>((root / "store").string(), (root / "bob").string(), "bob", "bob-ws"));
  ASSERT_TRUE(m_vm->RefreshScriptSourceFolder());  // the sources follow the workspace
  const std::string depot = "//QRNVData/current/Source/Scripts/";
  const fs::path local = "QRNVData/current/Source/Scripts";
  // Bob submits Shared and Busy, then keeps Busy open; Alice syncs and opens Mine for add.
  for (const char* name : {"Busy", "Shared"}) {
    const std::string path = depot + name + ".osc";
    Write(root / "bob" / local / (std::string(name) + ".osc"), "ScriptName x\r\n");
    ASSERT_TRUE(bob.AddFile(path.c_str()));
    int32_t number = 0;
    ASSERT_TRUE(bob.CreateChangelist("test", {path}, number));
    ASSERT_TRUE(bob.SubmitNumberedChangelist(number));
  }
  // Busy is opened again after its submit, so for Alice it counts as open by someone else, while
  // Shared stays closed.
  ASSERT_TRUE(bob.CheckoutFile((depot + "Busy.osc").c_str()));
  std::vector<std::string> synced;
  // Brings Busy.osc and Shared.osc into Alice's workspace; the manager lists sources from the
  // local folder, and without the sync it would find just her own two files.
  ASSERT_TRUE(GetPerforceClient().SyncFile((depot + "...").c_str()));
  Write(root / "alice" / local / "Mine.osc", "ScriptName Mine\r\n");
  ASSERT_TRUE(GetPerforceClient().AddFile((depot + "Mine.osc").c_str()));
  // Lies in the folder but is not added to the depot, which gives the "Not Added" state.
  Write(root / "alice" / local / "Loose.osc", "ScriptName Loose\r\n");
  // The history already holds the sync and the add made above; remembering its length lets the
  // comparison start at the first request of the rebuild.
  const size_t asked = aliceDepot.GetHistory().size();
  m_manager->RebuildScriptList();
  // One connection: the folder's files listed, then each file's status.
  std::vector<std::string> requests(aliceDepot.GetHistory().begin() + long(asked), aliceDepot.GetHistory().end());
  // Loose.osc is missing from the "fstat" requests because the "files" answer does not contain it,
  // so one listing spares a request for each file the depot does not know. Mine.osc, opened for
  // add, is asked about like the submitted ones.
  EXPECT_EQ(requests, (std::vector<std::string>{"login -s", "files " + depot + "...", "fstat " + depot + "Busy.osc",
                                                "fstat " + depot + "Mine.osc", "fstat " + depot + "Shared.osc"}));
  struct Case {
    const char* name;
    uint32_t status;
    uint32_t time;  // not in the depot: never asked
  };
  // Covers the four states: 2 is open by another user, 1 is in the depot and open by nobody, 3 is
  // open by this user, 4 is not in the depot. Loose got its state without being asked about, so
  // its time stays 0 while the others carry the clock's 1000.
  const Case cases[] = {{"Busy", 2, 1000}, {"Shared", 1, 1000}, {"Mine", 3, 1000}, {"Loose", 4, 0}};
  ASSERT_EQ(m_manager->GetScriptCount(), 4u);
  for (const Case& c : cases) {
    const ScriptRecord::Pointer record = m_manager->FindScript(c.name);
    ASSERT_TRUE(record) << c.name;
    EXPECT_EQ(record->m_status, c.status) << c.name;
    EXPECT_EQ(record->m_statusTime, c.time) << c.name;
  }
  // The count goes by refreshes, not by requests: the rebuild sent five requests and counts once.
  EXPECT_EQ(m_manager->GetStatusQueryCount(), 1u);
  // The window shows the status column while version control is in use,
  // and who has each script open (this user too for one open here).
  HWND window = OpenWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(m_manager->GetStatusQueryCount(), 2u);  // the first window built the list again
  HWND list = GetDlgItem(window, ScriptManagerDlg::kScriptList);
  EXPECT_EQ(ListViewGetColumnCount(list), 6);
  // The rows come sorted by name, whereas the records stand in the order the rebuild found them.
  EXPECT_EQ(ListRows(list), (std::vector<std::string>{"Busy\tNo\tYes\t0\tChecked Out\tbob",
                                                      "Loose\tNo\tYes\t0\tNot Added\t",
                                                      "Mine\tNo\tYes\t0\tChecked Out\talice",
                                                      "Shared\tNo\tYes\t0\tChecked In\t"}));
  // Within 5000 ms only a forced refresh asks again.
  const uint32_t shared = m_manager->FindScript("Shared")->m_index;
  // The last query was stamped 1000, so exactly 5000 ms have passed, and the limit has to be
  // exceeded, not just reached.
  g_scriptManagerTestNow = 6000;
  m_manager->RefreshScriptStatus(shared, false);
  EXPECT_EQ(m_manager->GetStatusQueryCount(), 2u);
  ASSERT_TRUE(bob.CheckoutFile((depot + "Shared.osc").c_str()));
  // The forced query finds Bob's checkout and stamps the record with 6000. The next wait is
  // counted from there: at 11000 the difference is 5000 and nothing is asked, at 11001 it is 5001
  // and the query is made.
  m_manager->RefreshScriptStatus(shared, true);
  EXPECT_EQ(m_manager->GetStatusQueryCount(), 3u);
  EXPECT_EQ(m_manager->FindScript("Shared")->m_status, 2u);
  EXPECT_EQ(ListRows(list)[3], "Shared\tNo\tYes\t0\tChecked Out\tbob");
  g_scriptManagerTestNow = 11000;
  m_manager->RefreshScriptStatus(shared, false);
  EXPECT_EQ(m_manager->GetStatusQueryCount(), 3u);  // exactly 5000 ms later: not yet
  g_scriptManagerTestNow = 11001;
  m_manager->RefreshScriptStatus(shared, false);
  EXPECT_EQ(m_manager->GetStatusQueryCount(), 4u);
  // There are four records, so index 99 is out of range; even a forced refresh then asks nothing.
  m_manager->RefreshScriptStatus(99, true);
  EXPECT_EQ(m_manager->GetStatusQueryCount(), 4u);
  // A new script starts "Not Added" and is asked at once.
  m_manager->AddScript("Later");
  EXPECT_EQ(m_manager->FindScript("Later")->m_status, 4u);
  // Counted although the state remains 4: the depot was asked and does not know the script either.
  EXPECT_EQ(m_manager->GetStatusQueryCount(), 5u);
  DestroyWindow(window);
}

// Follows one window through its life. Closing it destroys the window but keeps the dialog object
// in a pool, and the next opening takes that object back together with its filter. The script list
// belongs to the manager, so it too survives the closing.
TEST_F(ScriptManagerTest, TheWindowIsShownOnceFilteredSortedAndReusedWithoutARebuild) {
  WriteCompiled("Other");
  Write("Source/Scripts/MixedCaseScript.osc", "ScriptName MixedCaseScript\r\n");
  Write("Source/Scripts/Other.osc", "ScriptName Other\r\n");
  HWND window = OpenWindow();  // no window yet: the list is built first
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(m_manager->GetOpenManagerWindows().begin()->first, 0u);
  char caption[64] = "";
  GetWindowTextA(window, caption, sizeof caption);
  EXPECT_STREQ(caption, "Ostrel管理器");
  HWND list = GetDlgItem(window, ScriptManagerDlg::kScriptList);
  EXPECT_EQ(ListViewGetColumnCount(list), 4);
  EXPECT_EQ(ListRows(list), (std::vector<std::string>{"MixedCaseScript\tNo\tYes\t0", "Other\tYes\tYes\t0"}));
  // A click on the name header again sorts descending; on "Compiled" ascending by the flag.
  NMLISTVIEW click{};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = ScriptManagerDlg::kScriptList;
  click.hdr.code = UINT(LVN_COLUMNCLICK);
  // A column click concerns no item, hence -1; the column is told in iSubItem.
  click.iItem = -1;
  click.iSubItem = 0;
  // Sent to the dialog as the list would send it. SendMessage returns after the click is handled,
  // so the rows can be read on the next line.
  SendMessageA(window, WM_NOTIFY, ScriptManagerDlg::kScriptList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(ListRows(list)[0], "Other\tYes\tYes\t0");
  // Another column than the sorted one starts ascending again, in spite of the descending order
  // just chosen: "No" comes before "Yes", which puts MixedCaseScript on top.
  click.iSubItem = 1;
  SendMessageA(window, WM_NOTIFY, ScriptManagerDlg::kScriptList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(ListRows(list)[0], "MixedCaseScript\tNo\tYes\t0");
  // The filter admits names containing its text in any case.
  SetDlgItemTextA(window, ScriptManagerDlg::kFilterEdit, "mixedcase");
  // The filter is applied when its timer fires; sending the timer message by hand saves waiting
  // for the delay.
  SendMessageA(window, WM_TIMER, ScriptManagerDlg::kFilterTimer, 0);
  EXPECT_EQ(ListRows(list), (std::vector<std::string>{"MixedCaseScript\tNo\tYes\t0"}));
  // Shown again: the same window.
  m_manager->ShowScriptManager();
  EXPECT_EQ(m_manager->GetOpenManagerWindows().size(), 1u);
  EXPECT_EQ(m_manager->GetOpenManagerWindows().begin()->second->GetWindow(), window);
  // Closed, its object is kept and reused; the list is not built again.
  DestroyWindow(window);
  EXPECT_TRUE(m_manager->GetOpenManagerWindows().empty());
  EXPECT_EQ(m_manager->GetClosedManagerWindowCount(), 1u);
  // Written while no window is open. The window that comes back must not find it, which proves
  // that reuse skips the rebuild; the explicit rebuild below does find it.
  Write("Source/Scripts/Later.osc", "ScriptName Later\r\n");
  window = OpenWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(m_manager->GetClosedManagerWindowCount(), 0u);
  EXPECT_EQ(m_manager->GetOpenManagerWindows().begin()->first, 0u);
  EXPECT_FALSE(m_manager->FindScript("Later"));
  m_manager->RebuildScriptList();
  EXPECT_TRUE(m_manager->FindScript("Later"));
  // The reused window still filters by "mixedcase", so the filter has to be emptied before all
  // three scripts can show: Other, MixedCaseScript and Later.
  SetDlgItemTextA(window, ScriptManagerDlg::kFilterEdit, "");
  SendMessageA(window, WM_TIMER, ScriptManagerDlg::kFilterTimer, 0);
  // The dialog object is the old one but its window is new, so the earlier list handle is no
  // longer valid.
  list = GetDlgItem(window, ScriptManagerDlg::kScriptList);
  EXPECT_EQ(ListRows(list).size(), 3u);
  // The selection follows its script through a rebuild that moves its index.
  ListViewSelectItem(list, ListViewFindItemByText(list, "Other"), false);
  const uint32_t before = m_manager->FindScript("Other")->m_index;
  // Compiled scripts are listed first, so Other, the one compiled script so far, has index 0 until
  // Aardvark is placed ahead of it. A selection kept by index would now rest on Aardvark.
  WriteCompiled("Aardvark");
  m_manager->RebuildScriptList();
  EXPECT_NE(m_manager->FindScript("Other")->m_index, before);
  char selected[64] = "";
  ListViewGetSelectedText(list, selected, sizeof selected);
  EXPECT_STREQ(selected, "Other");
  DestroyWindow(window);
}

// Use windows are looked up by the script they show, in any case of its name. One that is closed
// is no longer found, though its object waits in a pool for the next script, whichever that is.
TEST_F(ScriptManagerTest, TheUseWindowShowsItsScriptOnceAndIsReusedForTheNext) {
  Write("Source/Scripts/First.osc", "ScriptName First\r\n");
  Write("Source/Scripts/Second.osc", "ScriptName Second\r\n");
  m_manager->RebuildScriptList();
  m_manager->ShowScriptUsers("First");
  MRScript::Internal::ScriptUseInfoDlg* use = m_manager->FindUseWindow("First");
  ASSERT_NE(use, nullptr);
  HWND window = use->GetWindow();
  ASSERT_NE(window, nullptr);
  char text[64] = "";
  GetDlgItemTextA(window, MRScript::Internal::ScriptUseInfoDlg::kNameText, text, sizeof text);
  EXPECT_STREQ(text, "First");
  EXPECT_EQ(SendDlgItemMessageA(window, MRScript::Internal::ScriptUseInfoDlg::kUseList, LB_GETCOUNT, 0, 0), 0);
  m_manager->ShowScriptUsers("first");
  EXPECT_EQ(m_manager->FindUseWindow("First")->GetWindow(), window);
  DestroyWindow(window);
  EXPECT_EQ(m_manager->FindUseWindow("First"), nullptr);
  EXPECT_EQ(m_manager->GetClosedUseWindowCount(), 1u);
  m_manager->ShowScriptUsers("Second");
  // Compares the dialog objects: the one that showed First now shows Second, and the pool is empty
  // again.
  EXPECT_EQ(m_manager->FindUseWindow("Second"), use);
  EXPECT_EQ(m_manager->GetClosedUseWindowCount(), 0u);
  DestroyWindow(use->GetWindow());
}

// Compiles three scripts of which one succeeds. A failure must not end the run, so the log has to
// name all three in the order given, and the result is false because at least one failed.
TEST_F(ScriptManagerTest, AListCompileRunsTheCompilerPerNameShowsEachFailureAndRefreshesTheRecords) {
  setenv("FAKE_COMPILER_LOG", (m_folder.GetPath() / "calls.log").c_str(), 1);
  Write("Source/Scripts/Good.osc", "ScriptName Good\r\n");
  Write("Source/Scripts/Bad.osc", "ScriptName Bad\r\nerror\r\n");
  Write("Source/Scripts/Gone.osc", "ScriptName Gone\r\n");
  m_manager->RebuildScriptList();
  // Removed after the rebuild, so the record still claims a source. The compile then fails for the
  // missing file, and the refresh afterwards corrects the flag to 0.
  fs::remove("Source/Scripts/Gone.osc");
  // The compile window stays open after the failures; each failed row shows its output.
  std::vector<std::string> outputs;
  // CompileScripts does not return while its window is open, so the checks of the window run in
  // here, inside its modal loop, and what they read is carried out through the captured vector.
  ModalDialogScript script({[&](HWND window) {
    HWND ok = GetDlgItem(window, IDOK);
    // OK is enabled once the compiles are done. The wait dispatches messages itself, because the
    // window could not make progress while this function holds the thread. The limit of 30 seconds
    // keeps a stuck compile from hanging the test, and the unsigned subtraction stays right when
    // the tick count wraps to zero.
    for (DWORD start = GetTickCount(); !IsWindowEnabled(ok) && GetTickCount() - start < 30000;) {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
      Sleep(1);
    }
    // Rows follow the order of the names passed in: 0 is Good, 1 is Bad and 2 is Gone.
    for (int row : {1, 2}) {
      NMITEMACTIVATE click{};
      click.hdr.hwndFrom = GetDlgItem(window, MRScript::CompileDlg::kScriptList);
      click.hdr.idFrom = UINT_PTR(MRScript::CompileDlg::kScriptList);
      click.hdr.code = UINT(NM_CLICK);
      click.iItem = row;
      SendMessageA(window, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
      char text[1024] = "";
      GetDlgItemTextA(window, MRScript::CompileDlg::kOutputText, text, sizeof text);
      outputs.emplace_back(text);
    }
    // Closes the window; without it CompileScripts would not come back.
    SendMessageA(window, WM_COMMAND, IDOK, 0);
  }});
  const bool all = MRScript::CompileScripts(nullptr, std::vector<std::string>{"Good", "Bad", "Gone"});
  unsetenv("FAKE_COMPILER_LOG");
  EXPECT_FALSE(all);
  std::ifstream log(m_folder.GetPath() / "calls.log");
  std::vector<std::string> calls;
  // The script's name is the text up to the first space of a log line; a line without a space is
  // taken whole, as find then returns npos.
  for (std::string line; std::getline(log, line);) calls.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(calls, (std::vector<std::string>{"Good", "Bad", "Gone"}));
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_NE(outputs[0].find("Bad.osc(1,1): error"), std::string::npos) << outputs[0];
  EXPECT_NE(outputs[1].find("Gone.osc: source not found"), std::string::npos) << outputs[1];
  // No box: the window itself shows the outputs.
  EXPECT_TRUE(m_boxes.empty());
  // The manager was told: the removed source is no longer there.
  EXPECT_EQ(m_manager->FindScript("Gone")->m_source, 0u);
  EXPECT_EQ(m_manager->FindScript("Good")->m_source, 1u);
}

// A source script is a regular file whose last extension is ".osc". "Two.OSC.txt" fails by its
// last extension and "Folder.osc" by being a folder, so each shows that a look at the name alone
// would not do.
TEST_F(ScriptManagerTest, SourceScriptsAreListedAndFoundInTheSourceFolder) {
  Write("Source/Scripts/One.osc", "a");
  Write("Source/Scripts/Two.OSC.txt", "not a script");
  fs::create_directories("Source/Scripts/Folder.osc");
  std::vector<std::string> names;
  MRScript::ListSourceScripts(names);
  EXPECT_EQ(names, (std::vector<std::string>{"One"}));
  EXPECT_TRUE(MRScript::SourceScriptExists("One"));
  EXPECT_FALSE(MRScript::SourceScriptExists("Two"));
  EXPECT_FALSE(MRScript::SourceScriptExists("Folder"));
  EXPECT_FALSE(MRScript::SourceScriptExists(""));
  EXPECT_FALSE(MRScript::SourceScriptExists(nullptr));
}

TEST(SourceScriptNames, AScriptNameIsThePathWithoutFolderAndLastExtension) {
  struct Case {
    const char* path;
    const char* name;
  };
  // In "a/b.c.osc" the folder goes and then the last extension, which leaves "b.c". In
  // "dir.v2/NoExtension" the dot belongs to the folder and must not cut the name. Both kinds of
  // slash separate folders, and a null path counts as an empty one.
  const Case cases[] = {{"a/b.c.osc", "b.c"}, {"C:\\Scripts\\Name.osc", "Name"}, {"dir.v2/NoExtension", "NoExtension"},
                        {"Plain", "Plain"},  {".osc", ""},                      {"", ""},
                        {nullptr, ""}};
  for (const Case& c : cases) {
    // Starts with other text to show that the result is overwritten, not appended to or left
    // alone, for empty and null paths as well.
    std::string name = "stale";
    MRScript::StripFolderAndExtension(c.path, name);
    // A null pointer must not be streamed as text, so the failure message names it instead.
    EXPECT_EQ(name, c.name) << (c.path != nullptr ? c.path : "(null)");
  }
}

TEST(EditorTimer, TheEditorTimerReadsTheFrameTimersCurrentTime) {
  FrameTimer& timer = GetFrameTimer();
  // The frame timer is shared by the whole program, so it is copied and put back. The check is an
  // EXPECT, which does not leave the test early, so the restoring line is reached.
  const FrameTimer saved = timer;
  timer.Update(timer.GetTimeOffsetMs() + 7000);
  EXPECT_EQ(EditorTimer::GetCurrentTimeMs(), timer.GetCurrentTimeMs());
  timer = saved;
}

namespace {

// Goes into the popup hook with the command to pick and comes back with the state of each menu
// entry; a command of 0 means that the menu is closed without a choice.
struct PopupChoice {
  UINT command = 0;
  std::vector<std::pair<UINT, bool>> enabled;  // filled from the popup shown
};

UINT ChooseFromScriptManagerPopup(HMENU menu, int, int, HWND, void* context) {
  auto* choice = static_cast<PopupChoice*>(context);
  // GetMenuState answers -1 for an entry the menu lacks; all its bits are set, MF_GRAYED among
  // them, so a missing entry is recorded as disabled.
  for (UINT command = 40944; command <= 40953; ++command) {
    choice->enabled.emplace_back(command, (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) == 0);
  }
  return choice->command;
}

}  // namespace

TEST_F(ScriptManagerTest, TheRightClickMenuFollowsTheSelectionAndRunsItsCommands) {
  WriteCompiled("Compiled");
  Write("Source/Scripts/Sourced.osc", "ScriptName Sourced\r\n");
  HWND window = OpenWindow();
  ASSERT_NE(window, nullptr);
  HWND list = GetDlgItem(window, ScriptManagerDlg::kScriptList);
  auto rightClick = [&](UINT command) {
    PopupChoice choice;
    choice.command = command;
    // The hook keeps a pointer to the local choice, so it must be removed again before the lambda
    // returns.
    Win32SetPopupMenuHook(&ChooseFromScriptManagerPopup, &choice);
    NMHDR header{list, UINT_PTR(ScriptManagerDlg::kScriptList), UINT(NM_RCLICK)};
    SendMessageA(window, WM_NOTIFY, ScriptManagerDlg::kScriptList, reinterpret_cast<LPARAM>(&header));
    Win32SetPopupMenuHook(nullptr, nullptr);
    // Dispatches what the click left in the queue, so a command that was posted rather than sent
    // has run by the time the lambda returns. The states returned are those from when the menu was
    // shown, before its command ran.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    return choice.enabled;
  };
  using States = std::vector<std::pair<UINT, bool>>;
  // Order of the ids: new, editor, check out, check in, revert, add, use info, compile, new window, rescan.
  EXPECT_EQ(rightClick(0), (States{{40944, true}, {40945, false}, {40946, false}, {40947, false}, {40948, false},
                                   {40949, false}, {40950, false}, {40951, false}, {40952, true}, {40953, true}}));
  // With a source selected, the editor, use info and compile entries join the three that need no
  // selection. The four version control entries from 40946 to 40949 stay grey, since no version
  // control is in use here.
  ListViewSelectItem(list, ListViewFindItemByText(list, "Sourced"), false);
  EXPECT_EQ(rightClick(40950), (States{{40944, true}, {40945, true}, {40946, false}, {40947, false}, {40948, false},
                                       {40949, false}, {40950, true}, {40951, true}, {40952, true}, {40953, true}}));
  ASSERT_NE(m_manager->FindUseWindow("Sourced"), nullptr);  // Use Info opened the use window
  DestroyWindow(m_manager->FindUseWindow("Sourced")->GetWindow());
  ListViewSelectItem(list, ListViewFindItemByText(list, "Compiled"), false);
  // Entry 1 is 40945, the external editor.
  EXPECT_FALSE(rightClick(0)[1].second);  // no source: nothing to open
  // A new window takes the next number; rescan finds a new source.
  rightClick(40952);
  EXPECT_EQ(m_manager->GetOpenManagerWindows().size(), 2u);
  // The map is ordered by window number, so its last entry is the newest window here, number 1
  // beside number 0.
  EXPECT_EQ(m_manager->GetOpenManagerWindows().rbegin()->first, 1u);
  Write("Source/Scripts/Later.osc", "ScriptName Later\r\n");
  rightClick(40953);
  EXPECT_TRUE(m_manager->FindScript("Later"));
  // Both handles are read before the first window is destroyed. Closing a window takes it out of
  // the map, so walking the map itself while closing would use an iterator that is no longer
  // valid.
  for (HWND open : {m_manager->GetOpenManagerWindows().rbegin()->second->GetWindow(), window}) DestroyWindow(open);
  EXPECT_TRUE(m_manager->GetOpenManagerWindows().empty());
}

// Both windows are open before the first script is bound, so whatever they show afterwards reached
// them through the manager's notifications, without a rebuild.
TEST_F(ScriptManagerTest, UsersFollowTheBindPolicyIntoTheRowAndTheUseWindow) {
  Write("Source/Scripts/Used.osc", "ScriptName Used\r\n");
  HWND window = OpenWindow();
  ASSERT_NE(window, nullptr);
  m_manager->ShowScriptUsers("Used");
  HWND use = m_manager->FindUseWindow("Used")->GetWindow();
  MRScript::ObjectBindPolicy& policy = m_vm->GetBindPolicy();
  const QXScript::ObjectHandle handle = MRScript::HandlePolicy::MakeFormHandle(0x0A184100);
  QXScript::ObjectBindPolicy::ScriptList scripts;
  QXScriptBoundScript::Pointer script;
  QXScriptBoundScript::Create(script, QXFixedString("Used"), QXScript::ObjectBindPolicy::kLocal,
                              QXTArray<QXScriptBoundScript::Property>());
  scripts.Add(script);
  policy.BindScripts(handle, scripts);  // the policy tells the manager
  EXPECT_EQ(m_manager->FindScript("Used")->m_users, ScriptRecord::Users{handle});
  EXPECT_EQ(ListRows(GetDlgItem(window, ScriptManagerDlg::kScriptList)),
            (std::vector<std::string>{"Used\tNo\tYes\t1"}));
  HWND uses = GetDlgItem(use, MRScript::Internal::ScriptUseInfoDlg::kUseList);
  ASSERT_EQ(SendMessageA(uses, LB_GETCOUNT, 0, 0), 1);
  // The use list keeps the form ID as the item's data, not the whole handle made from it.
  EXPECT_EQ(SendMessageA(uses, LB_GETITEMDATA, 0, 0), LRESULT(0x0A184100));
  policy.UnbindScripts(handle);
  EXPECT_TRUE(m_manager->FindScript("Used")->m_users.empty());
  EXPECT_EQ(SendMessageA(uses, LB_GETCOUNT, 0, 0), 0);
  policy.BindScripts(handle, scripts);
  // Clears the users in the records while the policy still holds the binding. That is why the
  // handle is unbound once more at the end: the policy belongs to the machine and outlives this
  // test.
  m_manager->OnScriptUsersCleared();
  EXPECT_TRUE(m_manager->FindScript("Used")->m_users.empty());
  EXPECT_EQ(ListRows(GetDlgItem(window, ScriptManagerDlg::kScriptList))[0], "Used\tNo\tYes\t0");
  policy.UnbindScripts(handle);
  DestroyWindow(use);
  DestroyWindow(window);
}

// The settings belong to the window number, not to the dialog object. Two objects go back to the
// pool, and either may be handed out for either number, so each opening has to load what was
// stored under its number.
TEST_F(ScriptManagerTest, EachWindowNumberKeepsItsOwnFilterAndColumnWidthsInThePreferences) {
  Write("Source/Scripts/SmwFirstACT.osc", "ScriptName SmwFirstACT\r\n");
  Write("Source/Scripts/SmwSecond.osc", "ScriptName SmwSecond\r\n");
  HWND first = OpenWindow();
  ASSERT_NE(first, nullptr);
  // Opens a further window, where ShowScriptManager would bring back the one already open.
  m_manager->OpenManagerWindow();
  ASSERT_EQ(m_manager->GetOpenManagerWindows().size(), 2u);
  HWND second = m_manager->GetOpenManagerWindows().at(1)->GetWindow();
  ASSERT_NE(second, nullptr);
  const struct {
    HWND window;
    const char* filter;
    int width;
  } windows[] = {{first, "act", 123}, {second, "second", 99}};
  for (const auto& w : windows) {
    SetDlgItemTextA(w.window, ScriptManagerDlg::kFilterEdit, w.filter);
    SendMessageA(w.window, WM_TIMER, ScriptManagerDlg::kFilterTimer, 0);
    SendDlgItemMessageA(w.window, ScriptManagerDlg::kScriptList, LVM_SETCOLUMNWIDTH, 0, w.width);
  }
  // "act" finds "ACT".
  EXPECT_EQ(ListRows(GetDlgItem(first, ScriptManagerDlg::kScriptList)),
            (std::vector<std::string>{"SmwFirstACT\tNo\tYes\t0"}));
  // The settings are read from the file only after both windows are closed.
  DestroyWindow(first);
  DestroyWindow(second);
  char text[64] = "";
  // The leading ".\\" matters: for a bare file name the profile functions look in the Windows
  // folder, not in the working folder.
  GetPrivateProfileStringA("常规", "Ostrel Manager Window 0 Filter", "", text, sizeof text, ".\\VardelEditorPrefs.ini");
  EXPECT_STREQ(text, "act");
  EXPECT_EQ(GetPrivateProfileIntA("常规", "Ostrel Manager Window 1 Column Size 0", 0, ".\\VardelEditorPrefs.ini"), 99u);
  // Nobody resized column 3; its width is stored all the same.
  EXPECT_EQ(GetPrivateProfileIntA("常规", "Ostrel Manager Window 1 Column Size 3", 0, ".\\VardelEditorPrefs.ini"), 75u);
  // Opened again (from the pool), each number reads its own.
  m_manager->OpenManagerWindow();
  m_manager->OpenManagerWindow();
  ASSERT_EQ(m_manager->GetOpenManagerWindows().size(), 2u);
  // The entries of "windows" stand in the order of the window numbers, so the number serves as the
  // index.
  for (uint32_t number = 0; number < 2; ++number) {
    HWND window = m_manager->GetOpenManagerWindows().at(number)->GetWindow();
    GetDlgItemTextA(window, ScriptManagerDlg::kFilterEdit, text, sizeof text);
    EXPECT_STREQ(text, windows[number].filter);
    EXPECT_EQ(SendDlgItemMessageA(window, ScriptManagerDlg::kScriptList, LVM_GETCOLUMNWIDTH, 0, 0),
              windows[number].width);
    // One row each shows that the loaded filter is applied to the list and not merely written into
    // its edit field.
    EXPECT_EQ(ListRows(GetDlgItem(window, ScriptManagerDlg::kScriptList)).size(), 1u);
    DestroyWindow(window);
  }
}

TEST_F(ScriptManagerTest, RowsTellTheirDocumentationAndAreDrawnInTheColourOfWhoHasThemOpen) {
  Write("Source/Scripts/SmtUncompiled.osc", "ScriptName SmtUncompiled\r\n");
  HWND window = OpenWindow();
  ASSERT_NE(window, nullptr);
  const ScriptRecord::Pointer record = m_manager->FindScript("SmtUncompiled");
  ASSERT_TRUE(record);
  EXPECT_EQ(ScriptManagerDlg::InfoTip(nullptr), "<bad list ID>");
  EXPECT_EQ(ScriptManagerDlg::InfoTip(record.Get()), "<not compiled>");
  // The tip through the list: a cut text comes first.
  HWND list = GetDlgItem(window, ScriptManagerDlg::kScriptList);
  char buffer[64] = "SmtUncompi";
  NMLVGETINFOTIPA tip{};
  tip.hdr.hwndFrom = list;
  tip.hdr.idFrom = ScriptManagerDlg::kScriptList;
  tip.hdr.code = UINT(LVN_GETINFOTIPA);
  tip.pszText = buffer;
  // Smaller than the real buffer, to show that the stated size is kept to: "SmtUncompi" takes 10
  // characters, the line break 1 and "<not" 4, which with the terminator makes 16.
  tip.cchTextMax = 16;
  tip.iItem = 0;
  SendMessageA(window, WM_NOTIFY, ScriptManagerDlg::kScriptList, reinterpret_cast<LPARAM>(&tip));
  EXPECT_STREQ(buffer, "SmtUncompi\n<not");  // cut to the buffer
  // State 2 is drawn in the locked colour, 3 in the user's own, others as they are.
  const struct {
    uint32_t status;
    COLORREF colour;
  } cases[] = {{2, RGB(255, 0, 0)}, {3, RGB(0, 120, 0)}, {1, RGB(1, 2, 3)}, {4, RGB(1, 2, 3)}};
  for (const auto& c : cases) {
    // The state is written straight into the record, so the colours can be checked without a
    // depot.
    record->m_status = c.status;
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr.hwndFrom = list;
    draw.nmcd.hdr.idFrom = ScriptManagerDlg::kScriptList;
    draw.nmcd.hdr.code = UINT(NM_CUSTOMDRAW);
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    // The list stores index + 1 with each row, so the record with index 0 is passed as 1.
    draw.nmcd.lItemlParam = LPARAM(record->m_index + 1);
    // An unlikely colour to begin with, which shows for states 1 and 4 that the dialog left it
    // alone.
    draw.clrText = RGB(1, 2, 3);
    SendMessageA(window, WM_NOTIFY, ScriptManagerDlg::kScriptList, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(draw.clrText, c.colour) << c.status;
    // A dialog procedure passes the result of a notification through DWLP_MSGRESULT. It is
    // CDRF_NEWFONT for all four states, also where the colour is unchanged.
    EXPECT_EQ(GetWindowLongPtrA(window, DWLP_MSGRESULT), LONG_PTR(CDRF_NEWFONT));
  }
  // Puts back the state a record has without version control before the window goes.
  record->m_status = 0;
  DestroyWindow(window);
}

namespace {

// A window that takes the script named "SmtWanted" and records what is dropped.
std::vector<std::string> g_smtDropped;
LRESULT CALLBACK SmtDropTargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The comparison becomes 1 or 0, the answer FindDropTarget looks for; the script's name arrives
  // in lParam.
  if (message == ScriptManagerDlg::kWantsScriptMessage) return std::string(reinterpret_cast<const char*>(lParam)) == "SmtWanted";
  if (message == ScriptManagerDlg::kAddScriptMessage) g_smtDropped.emplace_back(reinterpret_cast<const char*>(lParam));
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST_F(ScriptManagerTest, ADropGoesToAWindowThatOrWhoseParentWantsTheScript) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &SmtDropTargetProc;
  windowClass.lpszClassName = "SmtDropTarget";
  RegisterClassA(&windowClass);
  // A popup without a frame, so its client area starts at its corner: it covers 100 to 300 both
  // ways, and the child covers 100 to 150. The point (110, 110) therefore lies on the child and
  // (250, 250) on the target alone.
  HWND target = CreateWindowExA(0, "SmtDropTarget", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr, nullptr,
                                nullptr, nullptr);
  HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, target, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  POINT overChild = {110, 110};
  POINT overTarget = {250, 250};
  // The static control knows nothing of the question and does not accept; its parent does. The
  // result is still the child, the window under the point.
  EXPECT_EQ(ScriptManagerDlg::FindDropTarget(overChild, "SmtWanted"), child);
  EXPECT_EQ(ScriptManagerDlg::FindDropTarget(overTarget, "SmtWanted"), target);
  // Neither the window nor a parent of it wants this name, so there is no target.
  EXPECT_EQ(ScriptManagerDlg::FindDropTarget(overTarget, "SmtOther"), nullptr);
  DestroyWindow(target);
}

namespace {

// Sends a menu command of the manager window as the popup menu does.
void RunManagerCommand(HWND window, UINT command) { SendMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0); }

}  // namespace

// Each command runs within a scope of its own, since its modal dialogs need a fresh script of
// answers. The first answer fills in the new-script dialog, the second reads the error window if
// one appears.
TEST_F(ScriptManagerTest, NewMakesTheSourceCompilesItAndListsItEvenWhenItsCompileFails) {
  setenv("FAKE_COMPILER_LOG", (m_folder.GetPath() / "calls.log").c_str(), 1);
  HWND window = OpenWindow();
  ASSERT_NE(window, nullptr);
  HWND list = GetDlgItem(window, ScriptManagerDlg::kScriptList);
  std::string initialParent;
  std::vector<std::string> errors;
  {
    ModalDialogScript script({[&](HWND dialog) {
                                initialParent = std::string(256, '\0');
                                // GetDlgItemTextA returns the number of characters without the
                                // terminator, and the string is cut to that length; otherwise the
                                // comparison with "" would see 256 characters.
                                initialParent.resize(size_t(GetDlgItemTextA(dialog, MRScript::kNewScriptParent,
                                                                            initialParent.data(), 256)));
                                SetDlgItemTextA(dialog, MRScript::kNewScriptName, "QuarryManaged");
                                SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                              },
                              ReadErrorWindow(&errors)});
    RunManagerCommand(window, ScriptManagerDlg::kNewScript);
  }
  EXPECT_EQ(initialParent, "");
  EXPECT_TRUE(fs::exists("Source/Scripts/QuarryManaged.osc"));
  // The compile succeeded, so no error window came up and the second answer was not used.
  EXPECT_TRUE(errors.empty());
  ASSERT_TRUE(m_manager->FindScript("QuarryManaged"));
  EXPECT_GE(ListViewFindItemByText(list, "QuarryManaged"), 0);
  // A new source the compiler refuses is still listed; its output shows in the error window.
  {
    ModalDialogScript script({[&](HWND dialog) {
                                SetDlgItemTextA(dialog, MRScript::kNewScriptName, "QuarryBroken");
                                SetDlgItemTextA(dialog, MRScript::kNewScriptDocumentation, "error");
                                SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                              },
                              ReadErrorWindow(&errors)});
    RunManagerCommand(window, ScriptManagerDlg::kNewScript);
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("QuarryBroken"), std::string::npos) << errors[0];
  EXPECT_TRUE(m_manager->FindScript("QuarryBroken"));
  // Cancel makes nothing.
  {
    ModalDialogScript script({[](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }});
    RunManagerCommand(window, ScriptManagerDlg::kNewScript);
  }
  unsetenv("FAKE_COMPILER_LOG");
  std::ifstream log(m_folder.GetPath() / "calls.log");
  std::vector<std::string> calls;
  for (std::string line; std::getline(log, line);) calls.push_back(line.substr(0, line.find(' ')));
  // Two runs for three commands: the cancelled dialog started no compile.
  EXPECT_EQ(calls, (std::vector<std::string>{"QuarryManaged", "QuarryBroken"}));
  EXPECT_EQ(m_manager->GetScriptCount(), 2u);
  EXPECT_TRUE(m_boxes.empty());
  DestroyWindow(window);
}

// Runs the check-in twice on the same script, first cancelled and then with a comment, so the
// state shows which of the two reached the depot.
TEST_F(ScriptManagerTest, CheckInAsksForACommentAndSubmitsTheSourceOpenHere) {
  const fs::path root = m_folder.GetPath();
  auto alice =
      std::make_unique<PerforceLocalDepot>((root / "store").string(), (root / "alice").string(), "alice", "alice-ws");
  GetPerforceClient().SetConnection(std::move(alice));
  m_depot = true;
  ASSERT_TRUE(m_vm->RefreshScriptSourceFolder());
  const std::string depot = "//QRNVData/current/Source/Scripts/";
  Write(root / "alice/QRNVData/current/Source/Scripts/QuarryLedger.osc", "ScriptName QuarryLedger\r\n");
  // Opened for add in this workspace, which gives state 3, the one a check-in starts from.
  ASSERT_TRUE(GetPerforceClient().AddFile((depot + "QuarryLedger.osc").c_str()));
  HWND window = OpenWindow();
  ASSERT_NE(window, nullptr);
  HWND list = GetDlgItem(window, ScriptManagerDlg::kScriptList);
  // The menu commands act on the selected row.
  ListViewSelectItem(list, ListViewFindItemByText(list, "QuarryLedger"), false);
  ASSERT_EQ(m_manager->FindScript("QuarryLedger")->m_status, 3u);
  // No comment: nothing is submitted.
  {
    ModalDialogScript script({[](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }});
    RunManagerCommand(window, ScriptManagerDlg::kCheckIn);
  }
  EXPECT_EQ(m_manager->FindScript("QuarryLedger")->m_status, 3u);
  {
    ModalDialogScript script({[](HWND dialog) {
      SetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, "Quarry ledger kept");
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    }});
    RunManagerCommand(window, ScriptManagerDlg::kCheckIn);
  }
  // The clock has stood at 1000 all along, so a refresh that waits out the five seconds would
  // still show 3; the state has to be read anew after the submit.
  EXPECT_EQ(m_manager->FindScript("QuarryLedger")->m_status, 1u);
  EXPECT_TRUE(m_boxes.empty());
  DestroyWindow(window);
}

TEST_F(ScriptManagerTest, OpeningAScriptWithoutASourceInTheExternalEditorSaysSo) {
  WriteCompiled("QuarryCompiledOnly");
  HWND window = OpenWindow();
  ASSERT_NE(window, nullptr);
  HWND list = GetDlgItem(window, ScriptManagerDlg::kScriptList);
  ListViewSelectItem(list, ListViewFindItemByText(list, "QuarryCompiledOnly"), false);
  // The popup menu greys its editor entry for a script without a source. Sending the command
  // directly goes past that and reaches the case where no source can be opened.
  RunManagerCommand(window, ScriptManagerDlg::kOpenInEditor);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, "Unable to launch external editor for script");
  EXPECT_EQ(m_boxes[0].caption, "Ostrel Script");
  DestroyWindow(window);
}
