// Script version control over the local depot: statuses, check-out and add,
// delete and revert, check-in, other users, and the start-up update with its
// boxes; without a client every operation falls back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/VersionControl/ScriptVersionControl.h"
#include "QRNShared/AI/QRNPackage.h"
#include "Platform/Perforce/PerforceClient.h"
#include "QXMain/INISettingCollection.h"
#include "Platform/Perforce/PerforceLocalDepot.h"

namespace {

namespace fs = std::filesystem;

// What the hook saw of one message box. Text and caption are copied into strings because the tests
// compare them after the call that showed the box has returned.
struct Box {
  std::string text;
  std::string caption;
  UINT type;
};

// Win32 message box hook: context is the fixture's boxes vector, handed over in SetUp. Nothing is
// shown on screen, and the IDYES answer lets an update go past its question to the sync.
int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT type, void* context) {
  static_cast<std::vector<Box>*>(context)->push_back({text, caption, type});
  return IDYES;
}

// A connection whose syncs fail while their previews answer.
class FailingSync : public PerforceConnection {
 public:
  // Takes ownership of the real connection, to which Run forwards what it doesn't refuse.
  explicit FailingSync(std::unique_ptr<PerforceConnection> inner) : m_inner(std::move(inner)) {}
  bool Run(const std::string& command, const std::string& input, std::string& output) override {
    // The trailing space keeps the match to the sync command itself. A preview, "sync -n //x",
    // matches both prefixes and is forwarded; "sync //x" matches only the first and fails with
    // output left untouched.
    if (command.rfind("sync ", 0) == 0 && command.rfind("sync -n ", 0) != 0) return false;
    return m_inner->Run(command, input, output);
  }

 private:
  std::unique_ptr<PerforceConnection> m_inner;
};

// Two users share one depot folder, root/store: the process-wide client works as alice and other
// as bob, each in a workspace of their own. What bob submits or holds open is therefore what
// control, on alice's side, has to react to.
class ScriptVersionControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("script-vc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The seed and test name can repeat from one run to the next, so files left by a run that
    // stopped early must go before the depot is opened on this folder.
    fs::remove_all(root);
    // Must come before control.Init(), which returns false when the process-wide client has no
    // connection.
    GetPerforceClient().SetConnection(
        std::make_unique<PerforceLocalDepot>((root / "store").string(), (root / "alice").string(), "alice", "alice-ws"));
    other.SetConnection(
        std::make_unique<PerforceLocalDepot>((root / "store").string(), (root / "bob").string(), "bob", "bob-ws"));
    Win32SetMessageBoxHook(RecordBox, &boxes);
    ASSERT_TRUE(control.Init());
  }
  // The hook and the client connection are process-wide and outlive the fixture. The hook points
  // at boxes, so it has to be unset before that member is destroyed, and the connection is dropped
  // before its store is deleted.
  void TearDown() override {
    Win32SetMessageBoxHook(nullptr, nullptr);
    GetPerforceClient().SetConnection(nullptr);
    fs::remove_all(root);
  }
  static std::string Depot(const std::string& name) { return std::string(kFolder) + name; }
  // Writes name in a workspace and submits it from there.
  void Submit(PerforceClient& client, const std::string& workspace, const std::string& name, const std::string& text) {
    const fs::path path = root / workspace / kLocal / name;
    fs::create_directories(path.parent_path());
    // The checkout doubles as the test for an existing file: it succeeds when the depot knows the
    // name, and the write below then makes a new revision. When it fails, the file is written
    // first and added afterwards. An ASSERT that fails in here leaves only this helper, not the
    // calling test.
    const bool known = client.CheckoutFile(Depot(name).c_str());
    std::ofstream(path, std::ios::binary) << text;
    if (!known) {
      ASSERT_TRUE(client.AddFile(Depot(name).c_str()));
    }
    int32_t number = 0;
    ASSERT_TRUE(client.CreateChangelist("test", {Depot(name)}, number));
    ASSERT_TRUE(client.SubmitNumberedChangelist(number));
  }
  // Puts a file on alice's disk without telling the depot, so it stays unknown there until
  // CheckOutOrAdd.
  void WriteHere(const std::string& name) {
    fs::create_directories(root / "alice" / kLocal);
    std::ofstream(root / "alice" / kLocal / name, std::ios::binary) << "new";
  }

  // The depot form ends in a slash because Depot() appends the name directly; the local form has
  // none, being joined as a path.
  static constexpr const char* kFolder = "//QRNVData/current/Source/Scripts/";
  static constexpr const char* kLocal = "QRNVData/current/Source/Scripts";
  fs::path root;
  PerforceClient other;
  std::vector<Box> boxes;
  MRScript::ScriptVersionControl control;
};

}  // namespace

// Codes seen here: 1 is checked in, 2 open by another user, 3 open in this workspace, 4 unknown to
// the depot. Codes 2 and 3 share the text "Checked Out", so the text can't tell whether editing is
// allowed; CanEdit refuses only 2 among these cases.
TEST_F(ScriptVersionControlTest, StatusAndMayEditFollowWhoHasTheFileOpen) {
  Submit(other, "bob", "Shared.osc", "a");
  Submit(other, "bob", "Busy.osc", "a");
  ASSERT_TRUE(other.CheckoutFile(Depot("Busy.osc").c_str()));
  WriteHere("Fresh.osc");
  ASSERT_TRUE(control.CheckOutOrAdd("Fresh.osc"));  // no revision: added
  ASSERT_TRUE(control.CheckOutOrAdd("Shared.osc"));  // checked out and locked
  struct Case {
    const char* name;
    uint32_t status;
    const char* shown;
    bool canEdit;
    bool openHere;
  };
  const Case cases[] = {
      {"Unknown.osc", 4, "Not Added", true, false},
      {"Fresh.osc", 3, "Checked Out", true, true},
      {"Shared.osc", 3, "Checked Out", true, true},
      {"Busy.osc", 2, "Checked Out", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(control.GetFileStatus(c.name), c.status);
    EXPECT_STREQ(MRScript::ScriptVersionControl::GetStatusName(control.GetFileStatus(c.name)), c.shown);
    EXPECT_EQ(control.CanEdit(c.name), c.canEdit);
    EXPECT_EQ(control.IsOpenHere(c.name), c.openHere);
  }
  // Reverting closes the file but leaves its depot revision, hence 1 (checked in) and not 4.
  ASSERT_TRUE(control.Revert("Shared.osc"));
  EXPECT_EQ(control.GetFileStatus("Shared.osc"), 1u);
  EXPECT_STREQ(MRScript::ScriptVersionControl::GetStatusName(1), "Checked In");
  EXPECT_STREQ(MRScript::ScriptVersionControl::GetStatusName(0), "<Unknown>");
  EXPECT_STREQ(MRScript::ScriptVersionControl::GetStatusName(9), "<Unknown>");
  char wildcard[260];
  control.GetDepotWildcard(wildcard, sizeof wildcard);
  EXPECT_STREQ(wildcard, "//QRNVData/current/Source/Scripts/...");
  EXPECT_EQ(control.GetLocalFolder(), (root / "alice" / kLocal).string() + "/");
}

TEST_F(ScriptVersionControlTest, DeleteRevertsALocalAddAndCheckInSubmitsOnlyOpenFiles) {
  WriteHere("Added.osc");
  ASSERT_TRUE(control.CheckOutOrAdd("Added.osc"));
  ASSERT_TRUE(control.Delete("Added.osc"));
  EXPECT_EQ(control.GetFileStatus("Added.osc"), 4u);
  EXPECT_TRUE(fs::exists(root / "alice" / kLocal / "Added.osc"));  // the add is undone, the file stays

  ASSERT_TRUE(control.CheckOutOrAdd("Added.osc"));
  // Unknown.osc isn't open, and its presence must not fail the check-in of Added.osc. The next
  // check-in has no open file at all and still reports success.
  ASSERT_TRUE(control.CheckIn({"Added.osc", "Unknown.osc"}, "Scripts"));
  EXPECT_EQ(control.GetFileStatus("Added.osc"), 1u);
  EXPECT_TRUE(control.CheckIn({"Added.osc"}, "Nothing open"));

  ASSERT_TRUE(control.Delete("Added.osc"));  // submitted: marked for delete
  // A delete is pending work like an edit: the file counts as open here until the check-in that
  // follows submits it.
  EXPECT_EQ(control.GetFileStatus("Added.osc"), 3u);
  ASSERT_TRUE(control.CheckIn({"Added.osc"}, "Gone"));
  EXPECT_TRUE(control.Delete("Never.osc"));  // unknown to the depot: nothing to do
}

TEST_F(ScriptVersionControlTest, OtherCheckoutsListTheUsersWithTheCurrentOneFirst) {
  Submit(other, "bob", "Quest.osc", "a");
  std::string users;
  // The flag adds the current user whether or not she has the file open: alice is counted here
  // with no checkout of her own. Without it the count is 0 and the string, still "alice" from the
  // first call, is emptied.
  EXPECT_EQ(control.GetOtherCheckouts("Quest", true, users), 1u);
  EXPECT_EQ(users, "alice");
  EXPECT_EQ(control.GetOtherCheckouts("Quest", false, users), 0u);
  EXPECT_EQ(users, "");
  ASSERT_TRUE(other.CheckoutFile(Depot("Quest.osc").c_str()));
  EXPECT_EQ(control.GetOtherCheckouts("Quest.osc", true, users), 2u);  // no second ".osc"
  EXPECT_EQ(control.GetOtherCheckouts("Quest", true, users), 2u);
  EXPECT_EQ(users, "alice, bob");
}

TEST_F(ScriptVersionControlTest, TheUpdateSyncsCompilesScriptsOnlyAndListsTenOfTheUnresolved) {
  EXPECT_FALSE(control.NewerFilesAvailable());
  std::vector<std::string> compiled;
  // Stands in for the compiler and keeps the names it was given. A call that never happens leaves
  // compiled as it was.
  const auto compile = [&](const std::vector<std::string>& names) { compiled = names; };
  control.UpdateScriptsFromPerforce(nullptr, compile);
  EXPECT_TRUE(boxes.empty());  // nothing newer: no question

  // Each round leaves alice with a file open from revision 1 while the depot already holds
  // revision 2, which a sync alone can't settle. Eleven such files are one more than the box
  // lists.
  for (int i = 0; i < 11; ++i) {
    const std::string name = "Busy" + std::to_string(i) + ".osc";
    Submit(other, "bob", name, "1");
    std::vector<std::string> ignored;
    ASSERT_TRUE(GetPerforceClient().SyncFile(Depot(name).c_str()));
    ASSERT_TRUE(control.CheckOutOrAdd(name.c_str()));
    Submit(other, "bob", name, "2");
  }
  Submit(other, "bob", "New.osc", "x");
  Submit(other, "bob", "Scripts.flg", "flags");
  ASSERT_TRUE(control.NewerFilesAvailable());
  control.UpdateScriptsFromPerforce(nullptr, compile);
  // Names reach the compiler without their extension. Scripts.flg is synced but is no script, and
  // the Busy files are left to be resolved, so neither is compiled.
  EXPECT_EQ(compiled, std::vector<std::string>{"New"});
  EXPECT_TRUE(fs::exists(root / "alice" / kLocal / "Scripts.flg"));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Newer scripts are available in Perforce, update?");
  EXPECT_EQ(boxes[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
  std::string listed = "The following scripts need to be externally resolved:\n\n";
  // The order is by name, not by number: Busy10 sorts between Busy1 and Busy2. The first ten of
  // the eleven therefore end at Busy8, and Busy9 gives way to the trimmed notice.
  for (const char* name : {"Busy0", "Busy1", "Busy10", "Busy2", "Busy3", "Busy4", "Busy5", "Busy6", "Busy7", "Busy8"}) {
    listed += std::string(name) + ".osc\n";
  }
  EXPECT_EQ(boxes[1].text, listed + "\nFile list was trimmed\n");
  for (const Box& box : boxes) EXPECT_EQ(box.caption, "Ostrel Perforce Interface");

  // A sync that fails after the question says so.
  boxes.clear();
  // Still holds "New" from the first update; without this the final emptiness check would fail
  // even if nothing was compiled.
  compiled.clear();
  Submit(other, "bob", "New.osc", "y");
  // Same store and workspace, now behind FailingSync. The preview still finds the newer New.osc,
  // so the question is asked, and only the real sync after it fails.
  GetPerforceClient().SetConnection(std::make_unique<FailingSync>(
      std::make_unique<PerforceLocalDepot>((root / "store").string(), (root / "alice").string(), "alice", "alice-ws")));
  control.UpdateScriptsFromPerforce(nullptr, compile);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Unable to update scripts from Perforce");
  EXPECT_EQ(boxes[1].caption, "Ostrel Perforce Interface");
  EXPECT_TRUE(compiled.empty());
}

TEST_F(ScriptVersionControlTest, WithoutAClientEveryOperationFallsBack) {
  GetPerforceClient().SetConnection(nullptr);
  // A fresh object, since the fixture's control was already initialised against a live connection.
  MRScript::ScriptVersionControl none;
  EXPECT_FALSE(none.Init());
  EXPECT_FALSE(none.IsEnabled());
  EXPECT_EQ(none.GetFileStatus("A.osc"), 0u);
  // With no version control nothing may block the user: editing is allowed, and check-out, revert,
  // delete and check-in report success though they do nothing.
  EXPECT_TRUE(none.CanEdit("A.osc"));
  EXPECT_TRUE(none.CheckOutOrAdd("A.osc"));
  EXPECT_TRUE(none.Revert("A.osc"));
  EXPECT_TRUE(none.Delete("A.osc"));
  EXPECT_TRUE(none.CheckIn({"A.osc"}, "x"));
  EXPECT_FALSE(none.IsOpenHere("A.osc"));
  EXPECT_FALSE(none.NewerFilesAvailable());
  // Filled beforehand to show that the outputs are cleared even when the call returns false; users
  // below is checked the same way.
  std::vector<std::string> updated{"x"};
  std::vector<std::string> unresolved{"y"};
  EXPECT_FALSE(none.SyncScripts(updated, unresolved));
  EXPECT_TRUE(updated.empty() && unresolved.empty());
  std::string users = "x";
  EXPECT_EQ(none.GetOtherCheckouts("A", true, users), 0u);
  EXPECT_EQ(users, "");
  none.UpdateScriptsFromPerforce(nullptr, nullptr);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ScriptVersionControlTest, FragmentScriptsAreCheckedOutInAndRevertedThroughIt) {
  MondrelVM::Create();
  MondrelVM* vm = MondrelVM::GetSingleton();
  // The machine's own object, separate from the fixture's control. Both go through the same
  // process-wide client, so control can check what the fragment map did.
  MRScript::ScriptVersionControl& own = vm->GetScriptVersionControl();
  // The sources follow the workspace until the test ends.
  const struct SourceFolderScope {
    MondrelVM* vm;
    // Runs on an early return from a failed ASSERT too. The machine is a singleton, and later
    // tests would otherwise inherit a source folder inside the deleted root.
    ~SourceFolderScope() { vm->SetFolders(MondrelVM::kDefaultSourceFolder, nullptr, nullptr); }
  } sourceFolder{vm};
  ASSERT_TRUE(vm->RefreshScriptSourceFolder());
  EXPECT_EQ(vm->GetSourceFolder(), control.GetLocalFolder());  // the workspace holds the sources
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  const uint32_t form = 0x7E10;
  map.SetQuestFragments(form, "QF_Shared_00007E10", {});
  ASSERT_EQ(map.GetScriptName(form), "QF_Shared_00007E10");
  Submit(other, "bob", "QF_Shared_00007E10.osc", "; fragments");
  std::vector<std::string> ignored;
  ASSERT_TRUE(GetPerforceClient().SyncFile(Depot("...").c_str()));

  ASSERT_TRUE(other.CheckoutFile(Depot("QF_Shared_00007E10.osc").c_str()));
  EXPECT_FALSE(map.CanEditFragmentScript(form));
  ASSERT_TRUE(other.RevertFile(Depot("QF_Shared_00007E10.osc").c_str()));
  EXPECT_TRUE(map.CanEditFragmentScript(form));
  // A form with no fragment script has nothing to protect, so it may be edited, yet reverting it
  // below returns false. Check-in passes over such a form, even when it is the only one in the
  // list.
  EXPECT_TRUE(map.CanEditFragmentScript(0x7E11));  // no fragment script
  ASSERT_TRUE(map.CheckOutFragmentScript(form));
  EXPECT_EQ(control.GetFileStatus("QF_Shared_00007E10.osc"), 3u);
  ASSERT_TRUE(map.RevertFragmentScript(form));
  EXPECT_EQ(control.GetFileStatus("QF_Shared_00007E10.osc"), 1u);
  EXPECT_FALSE(map.RevertFragmentScript(0x7E11));

  ASSERT_TRUE(map.CheckOutFragmentScript(form));
  ASSERT_TRUE(map.CheckInFragmentScripts({form, 0x7E11}, "Fragments"));
  EXPECT_EQ(control.GetFileStatus("QF_Shared_00007E10.osc"), 1u);
  EXPECT_TRUE(map.CheckInFragmentScripts({0x7E11}, "None"));

  map.Clear();
  // Resets the singleton's state, which would otherwise carry this test's version control setup
  // into the next one.
  own = MRScript::ScriptVersionControl();
}

TEST_F(ScriptVersionControlTest, ACopyThatVersionControlRefusesKeepsTheOldScriptAndItsFragments) {
  MondrelVM::Create();
  MondrelVM* vm = MondrelVM::GetSingleton();
  MRScript::ScriptVersionControl& own = vm->GetScriptVersionControl();
  // The sources follow the workspace until the test ends.
  const struct SourceFolderScope {
    MondrelVM* vm;
    ~SourceFolderScope() { vm->SetFolders(MondrelVM::kDefaultSourceFolder, nullptr, nullptr); }
  } sourceFolder{vm};
  ASSERT_TRUE(vm->RefreshScriptSourceFolder());
  QRNPackage package, moved;
  package.SetFormID(0x7E50, false);
  package.SetEditorID("Nap");
  moved.SetFormID(0x7E51, false);
  moved.SetEditorID("Doze");
  // Bob has the names the rename and the move would take open.
  Submit(other, "bob", "PF_Taken.osc", "; bob's");
  // The name the move would produce: prefix, the target's editor ID "Doze", then its form ID
  // 0x7E51 as eight hex digits.
  Submit(other, "bob", "PF_Doze_00007E51.osc", "; bob's");
  ASSERT_TRUE(other.CheckoutFile(Depot("PF_Taken.osc").c_str()));
  ASSERT_TRUE(other.CheckoutFile(Depot("PF_Doze_00007E51.osc").c_str()));
  std::vector<std::string> ignored;
  ASSERT_TRUE(GetPerforceClient().SyncFile(Depot("...").c_str()));
  WriteHere("PF_Old.osc");
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  MRScript::FragmentScriptInfo::Pointer begin(new MRScript::FragmentScriptInfo("PF_Old", "Fragment_0", true));
  map.SetPackageFragments(package.GetFormID(), "PF_Old", begin, nullptr, nullptr);
  MRScript::FragmentScriptInfo::Pointer kept, end, change;
  // Fetched before the refused operations, so that the identity check further down proves the
  // entry was left alone and not rebuilt with equal contents.
  map.GetPackageFragments(package.GetFormID(), kept, end, change);

  EXPECT_FALSE(map.RenameFragmentScript(package.GetFormID(), "PF_Taken"));
  MRScript::FragmentScriptMap::FormIDTable forms;
  // Asks for the package's fragments to move from form 0x7E50 to 0x7E51. As bob holds the target
  // script, the renamed table must stay empty and the entry must stay under the old ID.
  forms.Set(package.GetFormID(), moved.GetFormID());
  MRScript::FragmentScriptMap::NameTable renamed;
  map.RemapFragmentScripts(forms, renamed);
  EXPECT_TRUE(renamed.IsEmpty());
  EXPECT_FALSE(map.HasEntry(moved.GetFormID()));
  EXPECT_EQ(map.GetScriptName(package.GetFormID()), "PF_Old");
  MRScript::FragmentScriptInfo::Pointer now;
  map.GetPackageFragments(package.GetFormID(), now, end, change);
  EXPECT_EQ(now.Get(), kept.Get());
  EXPECT_TRUE(fs::exists(root / "alice" / kLocal / "PF_Old.osc"));
  EXPECT_EQ(control.GetFileStatus("PF_Taken.osc"), 2u);  // still only bob's

  map.Clear();
  own = MRScript::ScriptVersionControl();
}

TEST(ScriptSettings, TheScriptSettingsAreRegisteredWithTheirDefaults) {
  struct Case {
    const char* name;
    int32_t value;
  };
  const Case numbers[] = {{"bFixPropertiesOnLoad:Ostrel", 0}, {"bExtraWarningsEnabled:Ostrel", 0},
                          {"bPerforceEnabled:Ostrel", 1},     {"iMinMemoryPageSize:Ostrel", 60},
                          {"iMaxMemoryPageSize:Ostrel", 512}, {"iMaxAllocatedMemoryBytes:Ostrel", 204800}};
  for (const Case& c : numbers) {
    const Setting* setting = INISettingCollection::GetSingleton()->Find(c.name);
    ASSERT_NE(setting, nullptr) << c.name;
    // The first letter of the name selects the getter: bPerforceEnabled is read as a bool and
    // widened to 1, iMinMemoryPageSize is read as the integer 60.
    EXPECT_EQ(c.name[0] == 'b' ? int32_t(setting->GetBool()) : setting->GetInt(), c.value) << c.name;
  }
  const Setting* folder = INISettingCollection::GetSingleton()->Find("sPerforceScriptFolder:Ostrel");
  ASSERT_NE(folder, nullptr);
  EXPECT_STREQ(folder->GetString(), "//QRNVData/current/Source/Scripts/");
}
