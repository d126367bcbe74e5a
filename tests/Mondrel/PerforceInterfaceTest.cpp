// The editor's Perforce interface over the local stand-in depot: the client
// made at start with the saved, fallback or login-name pair, the switch of
// user and workspace that goes back on a refusal, the login prompt and the
// log of the client's failures.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MessageBoxRecorder.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Manager/ScriptRenameDialog.h"
#include "Mondrel/Script/VersionControl/VersionControlDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/MainWindow/PreferencesDialog.h"
#include "ModalDialogScript.h"
#include "Mondrel/Script/VersionControl/MRPerforce.h"
#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Perforce/PerforceLocalDepot.h"
#include "Platform/Win32/Win32Process.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/QXLog.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

using MRPerforce::Perforce;
using MRPerforce::PerforceInternal::LoginInterface;

const char* const kPrefNames[] = {"sUsername:Perforce", "sWorkspace:Perforce", "sPerforceUsername:Ostrel",
                                  "sPerforceWorkspace:Ostrel"};

Setting* Pref(const char* name) { return INIPrefSettingCollection::GetSingleton()->Find(name); }
std::string PrefText(const char* name) {
  Setting* setting = Pref(name);
  return setting != nullptr && setting->GetString() != nullptr ? setting->GetString() : "";
}

std::string LoginName() {
  char name[261] = {};
  DWORD size = sizeof name;
  GetUserNameA(name, &size);
  return name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class PerforceInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_hadOne = Perforce::HasSingleton();
    if (m_hadOne) Perforce::Destroy();
    m_versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
    for (int i = 0; i < 4; ++i) {
      ASSERT_NE(Pref(kPrefNames[i]), nullptr) << kPrefNames[i];
      m_prefs[i] = PrefText(kPrefNames[i]);
      Pref(kPrefNames[i])->SetString("");
    }
    GetPerforceClient().SetConnection(nullptr);
  }
  void TearDown() override {
    if (Perforce::HasSingleton()) Perforce::Destroy();
    GetPerforceClient().SetConnection(nullptr);
    for (int i = 0; i < 4; ++i) Pref(kPrefNames[i])->SetString(m_prefs[i].c_str());
    QRNLoadSettings::bUseVersionControl.SetBool(m_versionControl);
    if (m_hadOne) Perforce::Create();
  }
  // A stand-in depot in the test's folder with its users and workspaces.
  void Connect() {
    const std::filesystem::path root = std::filesystem::current_path();
    std::filesystem::create_directories(root / "depot");
    std::ofstream(root / "depot" / PerforceLocalDepot::kUsersFile, std::ios::binary)
        << "user " << LoginName() << "\n"
        << "user quillon\nuser marwen s3cret\nuser lonely\n"
        << "workspace " << LoginName() << "-home " << LoginName() << " " << (root / "home").string() << "\n"
        << "workspace quillon-main quillon " << (root / "qmain").string() << "\n"
        << "workspace quillon-side quillon " << (root / "qside").string() << "\n"
        << "workspace marwen-main marwen " << (root / "mmain").string() << "\n";
    auto connection =
        std::make_unique<PerforceLocalDepot>((root / "depot").string(), (root / "none").string(), LoginName(), "");
    m_depot = connection.get();
    GetPerforceClient().SetConnection(std::move(connection));
  }
  static std::pair<std::string, std::string> Pair() {
    QXFixedString user;
    QXFixedString workspace;
    Perforce::GetSingleton()->GetUserAndWorkspace(user, workspace);
    return {user.c_str() != nullptr ? user.c_str() : "", workspace.c_str() != nullptr ? workspace.c_str() : ""};
  }

  TemporaryWorkingFolder m_folder;
  PerforceLocalDepot* m_depot = nullptr;
  bool m_hadOne = false;
  bool m_versionControl = true;
  std::string m_prefs[4];
};

TEST_F(PerforceInterfaceTest, StartChoosesThePairFromSettingsFallbacksOrTheLoginName) {
  struct Row {
    const char* name;
    bool versionControl;
    bool depot;
    const char* saved[4];  // sUsername, sWorkspace, and the two Ostrel fallbacks
    bool client;
    std::string user;
    std::string workspace;
  };
  const std::vector<Row> rows = {
      {"version control off", false, true, {"quillon", "quillon-main", "", ""}, false, "quillon", "quillon-main"},
      {"all empty: the login name's first workspace", true, true, {"", "", "", ""}, true, LoginName(),
       LoginName() + "-home"},
      {"the saved pair", true, true, {"quillon", "quillon-side", "", ""}, true, "quillon", "quillon-side"},
      {"the fallbacks", true, true, {"", "", "quillon", "quillon-side"}, true, "quillon", "quillon-side"},
      {"a saved user's first workspace", true, true, {"quillon", "", "", ""}, true, "quillon", "quillon-main"},
      {"a user without workspaces", true, true, {"lonely", "", "", ""}, true, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (int i = 0; i < 4; ++i) Pref(kPrefNames[i])->SetString(row.saved[i]);
    QRNLoadSettings::bUseVersionControl.SetBool(row.versionControl);
    if (row.depot) Connect();
    MessageBoxRecorder boxes;
    Perforce::Create();
    EXPECT_TRUE(boxes.m_boxes.empty());
    EXPECT_EQ(Perforce::GetSingleton()->HasClient(), row.client);
    EXPECT_EQ(Perforce::GetClient() != nullptr, row.client);
    EXPECT_EQ(Perforce::GetSingleton()->GetErrorLogger().GetLog(), nullptr);
    const auto pair = Pair();
    if (!row.user.empty()) {
      EXPECT_EQ(pair.first, row.user);
    }
    EXPECT_EQ(pair.second, row.workspace);
    Perforce::Destroy();
    GetPerforceClient().SetConnection(nullptr);
  }
}

TEST_F(PerforceInterfaceTest, WithoutADepotTheBoxShowsOnceAndTheReasonIsLogged) {
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  MessageBoxRecorder boxes;
  Perforce::Create();
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "Unable to initialize perforce, check your logs for more information.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Perforce Interface");
  EXPECT_FALSE(Perforce::GetSingleton()->HasClient());
  EXPECT_EQ(Perforce::GetClient(), nullptr);
  const QXLog* log = Perforce::GetSingleton()->GetErrorLogger().GetLog();
  ASSERT_NE(log, nullptr);
  char path[260] = "";
  log->GetFilePath(0, path, sizeof path);
  EXPECT_NE(std::string(path).find("Perforce.0.log"), std::string::npos) << path;
  // Without a client nothing is set and no setting changes.
  Pref("sUsername:Perforce")->SetString("kept");
  EXPECT_FALSE(Perforce::GetSingleton()->SetUserAndWorkspace("quillon", "quillon-main"));
  EXPECT_EQ(PrefText("sUsername:Perforce"), "kept");
  EXPECT_EQ(PrefText("sWorkspace:Perforce"), "");
  EXPECT_EQ(PrefText("sPerforceUsername:Ostrel"), "");
  EXPECT_EQ(Pair(), std::make_pair(std::string("kept"), std::string()));
  Perforce::Destroy();  // closes the log
  EXPECT_NE(ReadFile(path).find("Unable to initialize perforce connection - failed to obtain COM object"),
            std::string::npos);
  EXPECT_EQ(boxes.m_boxes.size(), 1u);
}

TEST_F(PerforceInterfaceTest, ARefusedPairGoesBackAndOnlyAnAcceptedOneIsSaved) {
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  Pref("sUsername:Perforce")->SetString("quillon");
  Pref("sWorkspace:Perforce")->SetString("quillon-main");
  Connect();
  Perforce::Create();
  Perforce* perforce = Perforce::GetSingleton();
  ASSERT_TRUE(perforce->HasClient());
  ASSERT_EQ(Pair(), std::make_pair(std::string("quillon"), std::string("quillon-main")));

  struct Row {
    const char* name;
    const char* user;
    const char* workspace;
  };
  const Row refused[] = {{"another user's workspace", "quillon", "marwen-main"},
                         {"no such workspace", "quillon", "nosuchspace"},
                         {"a user without workspaces", "lonely", ""}};
  for (const Row& row : refused) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(perforce->SetUserAndWorkspace(row.user, row.workspace));
    EXPECT_EQ(Pair(), std::make_pair(std::string("quillon"), std::string("quillon-main")));
    EXPECT_EQ(PrefText("sUsername:Perforce"), "quillon");
    EXPECT_EQ(PrefText("sWorkspace:Perforce"), "quillon-main");
    EXPECT_EQ(PrefText("sPerforceUsername:Ostrel"), "quillon");
    EXPECT_EQ(PrefText("sPerforceWorkspace:Ostrel"), "quillon-main");
  }
  EXPECT_TRUE(perforce->SetUserAndWorkspace("quillon", "quillon-side"));
  EXPECT_EQ(Pair(), std::make_pair(std::string("quillon"), std::string("quillon-side")));
  EXPECT_EQ(PrefText("sWorkspace:Perforce"), "quillon-side");
  std::vector<QXFixedString> names;
  ASSERT_TRUE(perforce->ListWorkspaces("quillon", names));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_STREQ(names[1].c_str(), "quillon-side");
}

TEST_F(PerforceInterfaceTest, TheLoginPromptShowsTheUserAndGivesBackWhatWasTyped) {
  struct Row {
    const char* name;
    const char* user;
    ModalDialogScript::Step step;
    bool answer;
    const char* userAfter;
    const char* password;
  };
  const std::vector<Row> rows = {
      {"a known user types the password", "marwen",
       [](HWND d) {
         char text[64] = "";
         GetDlgItemTextA(d, LoginInterface::kUserEdit, text, sizeof text);
         EXPECT_STREQ(text, "marwen");
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, LoginInterface::kUserEdit)));
         EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
         SetDlgItemTextA(d, LoginInterface::kPasswordEdit, "s3cret");
         SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
       },
       true, "marwen", "s3cret"},
      {"no user: OK waits for a name", "",
       [](HWND d) {
         HWND edit = GetDlgItem(d, LoginInterface::kUserEdit);
         EXPECT_TRUE(IsWindowEnabled(edit));
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
         SetWindowTextA(edit, "typedname");
         SendMessageA(d, WM_COMMAND, MAKEWPARAM(LoginInterface::kUserEdit, EN_CHANGE), LPARAM(edit));
         EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
         SetWindowTextA(edit, "");
         SendMessageA(d, WM_COMMAND, MAKEWPARAM(LoginInterface::kUserEdit, EN_CHANGE), LPARAM(edit));
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
         SetWindowTextA(edit, "typedname");
         SendMessageA(d, WM_COMMAND, MAKEWPARAM(LoginInterface::kUserEdit, EN_CHANGE), LPARAM(edit));
         SetDlgItemTextA(d, LoginInterface::kPasswordEdit, "pw");
         SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
       },
       true, "typedname", "pw"},
      {"Cancel empties both", "marwen",
       [](HWND d) {
         SetDlgItemTextA(d, LoginInterface::kPasswordEdit, "half");
         SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
       },
       false, "", ""},
  };
  LoginInterface login;
  EXPECT_EQ(login.GetMaxLoginAttempts(), 3u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QXFixedString user(row.user);
    std::string password("before");
    ModalDialogScript script({row.step});
    EXPECT_EQ(login.PromptLogin(user, password), row.answer);
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_STREQ(user.c_str(), row.userAfter);
    EXPECT_EQ(password, row.password);
  }
}

TEST_F(PerforceInterfaceTest, APasswordIsAskedAtMostThreeTimes) {
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  Connect();
  Perforce::Create();
  Perforce* perforce = Perforce::GetSingleton();
  ASSERT_TRUE(perforce->HasClient());
  auto typePassword = [](const char* password) {
    return [password](HWND d) {
      SetDlgItemTextA(d, LoginInterface::kPasswordEdit, password);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    };
  };
  {
    ModalDialogScript script({typePassword("wrong1"), typePassword("wrong2"), typePassword("wrong3"),
                              typePassword("s3cret")});
    EXPECT_FALSE(perforce->ApplyUserAndWorkspace("marwen", "marwen-main"));
    EXPECT_EQ(script.Opened(), 3);
  }
  {
    ModalDialogScript script({typePassword("wrong"), typePassword("s3cret")});
    EXPECT_TRUE(perforce->SetUserAndWorkspace("marwen", "marwen-main"));
    EXPECT_EQ(script.Opened(), 2);
  }
  EXPECT_EQ(Pair(), std::make_pair(std::string("marwen"), std::string("marwen-main")));
  // Logged in, no prompt comes again.
  ModalDialogScript none({});
  EXPECT_TRUE(perforce->ApplyUserAndWorkspace("marwen", "marwen-main"));
  EXPECT_EQ(none.Opened(), 0);
}

TEST_F(PerforceInterfaceTest, ThePreferencesPerforceTabListsWorkspacesAndRevertsWhatIsRefused) {
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  Pref("sUsername:Perforce")->SetString("quillon");
  Pref("sWorkspace:Perforce")->SetString("quillon-main");
  Connect();
  Perforce::Create();
  const bool hadVM = MondrelVM::HasSingleton();
  MessageBoxRecorder boxes;
  if (!hadVM) MondrelVM::Create();
  const std::string sourceFolder = MondrelVM::GetSingleton()->GetSourceFolder();
  boxes.m_boxes.clear();

  HWND dialog = OpenPreferencesDialog(nullptr, kPreferencesPerforceTab);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendDlgItemMessageA(dialog, kPreferencesTabs, TCM_GETITEMCOUNT, 0, 0), kPreferencesTabCount + 1);
  HWND user = GetDlgItem(dialog, 5461);
  HWND combo = GetDlgItem(dialog, 5462);
  ASSERT_NE(user, nullptr);
  ASSERT_NE(combo, nullptr);
  auto text = [&](HWND window) {
    char buffer[64] = "";
    GetWindowTextA(window, buffer, sizeof buffer);
    return std::string(buffer);
  };
  auto selected = [&]() {
    char buffer[64] = "";
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(SendMessageA(combo, CB_GETCURSEL, 0, 0)), LPARAM(buffer));
    return std::string(buffer);
  };
  auto typeUser = [&](const char* name) {
    SetWindowTextA(user, name);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5461, EN_CHANGE), LPARAM(user));
  };
  auto apply = [&]() { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kPreferencesApply, BN_CLICKED), 0); };
  EXPECT_EQ(text(user), "quillon");
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(selected(), "quillon-main");
  EXPECT_TRUE(IsWindowEnabled(combo));

  // A user without workspaces: the one entry, data -1, refused with its box.
  typeUser("lonely");
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(selected(), "<NO WORKSPACES>");
  EXPECT_EQ(intptr_t(SendMessageA(combo, CB_GETITEMDATA, 0, 0)), -1);
  EXPECT_FALSE(IsWindowEnabled(combo));
  apply();
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "Invalid Perforce workspace selected. Reverting changes.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Perforce");
  EXPECT_EQ(text(user), "quillon");
  EXPECT_EQ(selected(), "quillon-main");

  // The server refuses the pair: its box, the previous pair stays.
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  m_depot->Refuse("set-client");
  apply();
  ASSERT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(boxes.m_boxes[1].text, "Perforce workspace and/or username is invalid. Reverting settings.");
  EXPECT_EQ(boxes.m_boxes[1].caption, "Perforce Settings");
  EXPECT_EQ(selected(), "quillon-main");
  EXPECT_EQ(PrefText("sWorkspace:Perforce"), "quillon-main");
  PreferencesSaveTab(dialog, kPreferencesPerforceTab);  // still refused: the box again, nothing kept
  EXPECT_EQ(boxes.m_boxes.size(), 3u);
  DestroyWindow(dialog);

  // Accepted, but the workspace has no script folder: the warning; the pair is kept.
  m_depot = nullptr;
  Connect();
  m_depot->Refuse("have");
  ASSERT_TRUE(Perforce::GetSingleton()->ApplyUserAndWorkspace("quillon", "quillon-main"));
  dialog = OpenPreferencesDialog(nullptr, kPreferencesPerforceTab);
  ASSERT_NE(dialog, nullptr);
  combo = GetDlgItem(dialog, 5462);
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  boxes.m_boxes.clear();
  apply();
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Perforce workspace does not contain a script folder, Ostrel scripts will not be checked in or out.");
  EXPECT_EQ(Pair(), std::make_pair(std::string("quillon"), std::string("quillon-side")));
  EXPECT_EQ(PrefText("sWorkspace:Perforce"), "quillon-side");
  DestroyWindow(dialog);

  if (hadVM) {
    MondrelVM::GetSingleton()->SetFolders(sourceFolder.c_str(), nullptr, nullptr);
  } else {
    MondrelVM::Destroy();
  }
}

// The script pane over a placeholder of a host window.
struct PaneHost {
  PaneHost() {
    host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 420, 560, nullptr, nullptr, nullptr, nullptr);
    placeholder = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 400, 520, host, nullptr, nullptr, nullptr);
  }
  ~PaneHost() {
    pane.Destroy();
    DestroyWindow(host);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    HWND list = pane.GetItem(MRScript::VersionControlDlg::kList);
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      QXFixedString text;
      MRScript::GetListViewItemText(list, i, text);
      rows.emplace_back(text.c_str() != nullptr ? text.c_str() : "");
    }
    return rows;
  }
  bool Enabled(int id) const { return IsWindowEnabled(pane.GetItem(id)) != FALSE; }
  void Press(int id) { SendMessageA(pane.GetWindow(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  HWND host = nullptr;
  HWND placeholder = nullptr;
  MRScript::VersionControlDlg pane;
};

TEST_F(PerforceInterfaceTest, TheScriptPaneChecksInOrRevertsTheOpenScripts) {
  using Pane = MRScript::VersionControlDlg;
  const bool hadVM = MondrelVM::HasSingleton();
  if (hadVM) MondrelVM::Destroy();
  MessageBoxRecorder boxes;
  {
    // Without Perforce: the one disabled row and no action.
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    Perforce::Create();
    MondrelVM::Create();
    PaneHost host;
    ASSERT_TRUE(host.pane.Create(host.host, host.placeholder));
    EXPECT_EQ(host.Rows(), std::vector<std::string>{"<Perforce Disabled>"});
    HWND list = host.pane.GetItem(Pane::kList);
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    SendMessageA(list, LVM_GETITEMA, 0, LPARAM(&item));
    EXPECT_EQ(item.lParam, -1);
    for (int id : {Pane::kList, Pane::kSelectAll, Pane::kCheckIn, Pane::kRevert}) EXPECT_FALSE(host.Enabled(id)) << id;
    host.pane.Destroy();
    MondrelVM::Destroy();
    Perforce::Destroy();
  }
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  Pref("sUsername:Perforce")->SetString("quillon");
  Pref("sWorkspace:Perforce")->SetString("quillon-main");
  Connect();
  Perforce::Create();
  MondrelVM::Create();
  ASSERT_TRUE(MondrelVM::GetSingleton()->GetScriptVersionControl().IsEnabled());
  const std::string local = MondrelVM::GetSingleton()->GetScriptVersionControl().GetLocalFolder();
  const std::string depot = MondrelVM::GetSingleton()->GetScriptVersionControl().GetDepotFolder();
  std::filesystem::create_directories(local);
  for (const char* name : {"QuarryB.osc", "QuarryA.osc", "QuarryC.osc"}) {
    std::ofstream(local + name, std::ios::binary) << "Scriptname " << name << "\r\n";
    ASSERT_TRUE(GetPerforceClient().AddFile((depot + name).c_str())) << name;
  }
  // A file outside the script folder is none of the pane's.
  std::filesystem::create_directories(std::filesystem::current_path() / "qmain/Other");
  std::ofstream(std::filesystem::current_path() / "qmain/Other/Note.txt") << "x";
  ASSERT_TRUE(GetPerforceClient().AddFile("//Other/Note.txt"));
  boxes.m_boxes.clear();

  PaneHost host;
  ASSERT_TRUE(host.pane.Create(host.host, host.placeholder));
  EXPECT_EQ(host.Rows(), (std::vector<std::string>{"QuarryA.osc", "QuarryB.osc", "QuarryC.osc"}));
  EXPECT_TRUE(host.Enabled(Pane::kSelectAll));
  EXPECT_FALSE(host.Enabled(Pane::kCheckIn));
  EXPECT_FALSE(host.Enabled(Pane::kRevert));

  // A cancelled comment checks nothing in, but the list is filled again.
  host.Press(Pane::kSelectAll);
  EXPECT_TRUE(host.Enabled(Pane::kCheckIn));
  EXPECT_TRUE(host.Enabled(Pane::kRevert));
  {
    ModalDialogScript script({[](HWND d) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); }});
    host.Press(Pane::kCheckIn);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(host.Rows().size(), 3u);
  EXPECT_FALSE(host.Enabled(Pane::kCheckIn));  // refilled: nothing selected

  // Two selected and checked in with a comment: submitted, gone from the list.
  HWND list = host.pane.GetItem(Pane::kList);
  ListViewSelectItem(list, 0, false);
  ListViewSelectItem(list, 2, true);
  host.pane.UpdateButtons();
  {
    ModalDialogScript script({[](HWND d) {
      SetDlgItemTextA(d, QRNDialog::kTextInputEdit, "Quarry scripts done");
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    }});
    host.Press(Pane::kCheckIn);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(host.Rows(), std::vector<std::string>{"QuarryB.osc"});
  EXPECT_EQ(m_depot->GetRevisionCount(depot + "QuarryA.osc"), 1);
  EXPECT_EQ(m_depot->GetRevisionCount(depot + "QuarryC.osc"), 1);
  EXPECT_EQ(m_depot->GetRevisionCount(depot + "QuarryB.osc"), 0);

  // Revert asks first: No keeps the file open, Yes reverts it.
  ListViewSelectItem(list, 0, false);
  boxes.m_answers = {IDNO, IDYES};
  host.Press(Pane::kRevert);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Are you sure you wish to revert the selected scripts? Your changes will be lost.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Ostrel Perforce Interface");
  EXPECT_EQ(host.Rows(), std::vector<std::string>{"QuarryB.osc"});
  host.Press(Pane::kRevert);
  EXPECT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_TRUE(host.Rows().empty());

  host.pane.Destroy();
  MondrelVM::Destroy();
  std::remove(MRScript::kCheckInCommentFile);
  // The script machine comes back as the other tests had it: without the depot, so without version control.
  Perforce::Destroy();
  GetPerforceClient().SetConnection(nullptr);
  m_depot = nullptr;
  QRNLoadSettings::bUseVersionControl.SetBool(m_versionControl);
  if (hadVM) MondrelVM::Create();
}

}  // namespace
