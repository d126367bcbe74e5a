// The Perforce client over the local stand-in: files added, edited, locked
// and submitted through numbered changelists, revisions synced back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Perforce/PerforceLocalDepot.h"

namespace {

class PerforceLocalDepotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("perforce-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    auto connection = std::make_unique<PerforceLocalDepot>((root / "store").string(), (root / "work").string());
    depot = connection.get();
    client.SetConnection(std::move(connection));
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  void WriteLocal(const std::string& text) {
    std::filesystem::create_directories(root / "work/Data/Views");
    std::ofstream(root / "work/Data/Views/00000840.xml", std::ios::binary) << text;
  }
  std::string ReadLocal() const {
    std::ifstream file(root / "work/Data/Views/00000840.xml", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  bool Submit(const char* description) {
    int32_t number = 0;
    return client.CreateChangelist(description, {kFile}, number) && client.SubmitNumberedChangelist(number);
  }

  static constexpr const char* kFile = "//Data/Views/00000840.xml";
  std::filesystem::path root;
  PerforceClient client;
  PerforceLocalDepot* depot = nullptr;
};

}  // namespace

TEST_F(PerforceLocalDepotTest, AFileIsAddedThenEditedAndEachSubmitKeepsARevision) {
  std::string local;
  ASSERT_TRUE(client.GetDiskDirectory("//Data/Views/", local));
  EXPECT_EQ(local, (root / "work/Data/Views/").string());
  EXPECT_FALSE(client.CheckoutFile(kFile));  // nothing submitted yet
  EXPECT_FALSE(client.AddFile(kFile));       // nor on disk
  WriteLocal("first");
  ASSERT_TRUE(client.AddFile((root / "work/Data/Views/00000840.xml").string().c_str()));
  EXPECT_FALSE(client.AddFile(kFile));  // already open
  EXPECT_TRUE(client.LockFile(kFile, true));
  ASSERT_TRUE(Submit("Updated dialogue view"));
  EXPECT_EQ(depot->GetRevisionCount(kFile), 1);
  EXPECT_FALSE(client.LockFile(kFile, true));  // no longer open

  ASSERT_TRUE(client.CheckoutFile(kFile));
  WriteLocal("second");
  ASSERT_TRUE(Submit("Again"));
  EXPECT_EQ(depot->GetRevisionCount(kFile), 2);
  // A workspace file that lost its edits comes back from the last revision.
  WriteLocal("stray");
  ASSERT_TRUE(client.SyncFile(kFile));
  EXPECT_EQ(ReadLocal(), "second");
}

TEST_F(PerforceLocalDepotTest, ChangelistsNeedOpenFilesAndRefusedOrMissingConnectionsFail) {
  int32_t number = 0;
  EXPECT_FALSE(client.CreateChangelist("nothing open", {kFile}, number));
  EXPECT_FALSE(client.SubmitNumberedChangelist(12));
  std::string local;
  EXPECT_FALSE(client.GetDiskDirectory("//../outside/", local));
  WriteLocal("x");
  depot->Refuse("add");
  EXPECT_FALSE(client.AddFile(kFile));
  EXPECT_EQ(depot->GetHistory().back(), std::string("add ") + kFile);
  PerforceClient unconnected;
  EXPECT_FALSE(unconnected.IsConnected());
  EXPECT_FALSE(unconnected.SyncFile(kFile));
}

TEST_F(PerforceLocalDepotTest, ASecondWorkspaceSeesOpenersAndSyncsEditsAndDeletes) {
  WriteLocal("first");
  ASSERT_TRUE(client.AddFile(kFile));
  ASSERT_TRUE(Submit("Added"));
  PerforceClient other;
  other.SetConnection(std::make_unique<PerforceLocalDepot>((root / "store").string(), (root / "other").string(),
                                                           "bob", "bob-ws"));
  std::vector<std::string> updated;
  ASSERT_TRUE(other.SyncFiles("//Data/...", true, updated));
  EXPECT_EQ(updated, std::vector<std::string>{kFile});
  ASSERT_TRUE(other.SyncFiles("//Data/...", false, updated));
  ASSERT_TRUE(other.SyncFiles("//Data/...", true, updated));
  EXPECT_TRUE(updated.empty());

  // An edit here is listed for the other workspace; a revert brings the synced text back.
  ASSERT_TRUE(client.CheckoutFile(kFile));
  WriteLocal("changed");
  std::string status;
  ASSERT_TRUE(other.GetFileStatus(kFile, status));
  EXPECT_NE(status.find("headRev 1\nheadAction add\n"), std::string::npos) << status;
  EXPECT_NE(status.find("otherOpen user@workspace edit default\n"), std::string::npos) << status;
  ASSERT_TRUE(client.RevertFile(kFile));
  EXPECT_EQ(ReadLocal(), "first");
  EXPECT_FALSE(client.RevertFile(kFile));  // no longer open

  // A submitted delete removes the other workspace's copy on its next sync.
  ASSERT_TRUE(client.MarkForDelete(kFile));
  ASSERT_TRUE(Submit("Removed"));
  ASSERT_TRUE(other.SyncFiles("//Data/...", false, updated));
  EXPECT_EQ(updated, std::vector<std::string>{kFile});
  EXPECT_FALSE(std::filesystem::exists(root / "other/Data/Views/00000840.xml"));
  ASSERT_TRUE(other.GetFileStatus(kFile, status));
  EXPECT_NE(status.find("headRev 2\nheadAction delete\n"), std::string::npos) << status;
  EXPECT_FALSE(client.CheckoutFile(kFile));  // deleted at head
  EXPECT_FALSE(client.GetFileStatus("//Data/Views/Unknown.xml", status));
  std::string user;
  ASSERT_TRUE(other.GetUserName(user));
  EXPECT_EQ(user, "bob");
}

TEST_F(PerforceLocalDepotTest, AFolderStatusAnswersOneRecordPerFileBelowIt) {
  WriteLocal("first");
  ASSERT_TRUE(client.AddFile(kFile));
  ASSERT_TRUE(Submit("first"));
  std::ofstream(root / "work/Data/Views/00000841.xml", std::ios::binary) << "new";
  ASSERT_TRUE(client.AddFile("//Data/Views/00000841.xml"));  // open for add, no revision
  std::filesystem::create_directories(root / "work/Data/Other");
  std::ofstream(root / "work/Data/Other/x.xml", std::ios::binary) << "x";
  ASSERT_TRUE(client.AddFile("//Data/Other/x.xml"));
  std::string status;
  ASSERT_TRUE(client.GetFileStatus("//Data/Views/...", status));
  std::vector<std::string> files;
  for (size_t at = status.find("depotFile "); at != std::string::npos; at = status.find("depotFile ", at + 1)) {
    files.push_back(status.substr(at + 10, status.find('\n', at) - at - 10));
  }
  EXPECT_EQ(files, (std::vector<std::string>{"//Data/Views/00000840.xml", "//Data/Views/00000841.xml"}));
  EXPECT_NE(status.find("\n\ndepotFile //Data/Views/00000841.xml\n"), std::string::npos) << status;  // records apart
  ASSERT_TRUE(client.GetFileStatus("//Data/Empty/...", status));
  EXPECT_EQ(status, "");
}

namespace {

void WriteUsers(const std::filesystem::path& store, const std::string& text) {
  std::filesystem::create_directories(store);
  std::ofstream(store / PerforceLocalDepot::kUsersFile, std::ios::binary) << text;
}

}  // namespace

TEST_F(PerforceLocalDepotTest, TheUsersFileDecidesWorkspacesAndLogins) {
  WriteUsers(root / "store",
             "// accounts\r\n"
             "user quillon\r\n"
             "user marwen s3cret\r\n"
             "workspace quillon-main quillon " + (root / "q ws").string() + "\r\n"
             "workspace quillon-side quillon " + (root / "q2").string() + "\n"
             "workspace marwen-main marwen " + (root / "m").string() + "\n"
             "workspace broken quillon\n");
  std::vector<std::string> names;
  ASSERT_TRUE(client.ListWorkspaces("quillon", names));
  EXPECT_EQ(names, (std::vector<std::string>{"quillon-main", "quillon-side"}));
  EXPECT_FALSE(client.ListWorkspaces("nobodyknown", names));
  EXPECT_FALSE(client.ListWorkspaces("", names));

  // A workspace is taken only from its owner; its root becomes the workspace folder.
  ASSERT_TRUE(client.SetUser("quillon"));
  EXPECT_FALSE(client.SetWorkspace("marwen-main"));
  EXPECT_FALSE(client.SetWorkspace("broken"));
  EXPECT_FALSE(client.SetWorkspace("nosuchspace"));
  ASSERT_TRUE(client.SetWorkspace("quillon-main"));
  std::string workspace;
  ASSERT_TRUE(client.GetWorkspace(workspace));
  EXPECT_EQ(workspace, "quillon-main");
  std::string local;
  ASSERT_TRUE(client.GetDiskDirectory("//Data/", local));
  EXPECT_EQ(local, (root / "q ws").string() + "/Data/");
  EXPECT_TRUE(client.IsLoggedIn());  // no password

  // A password holds the login until it is given right; another user logs in anew.
  ASSERT_TRUE(client.SetUser("marwen"));
  EXPECT_FALSE(client.IsLoggedIn());
  EXPECT_FALSE(client.Login("wrong"));
  EXPECT_FALSE(client.IsLoggedIn());
  EXPECT_TRUE(client.Login("s3cret"));
  EXPECT_TRUE(client.IsLoggedIn());
  ASSERT_TRUE(client.SetUser("quillon"));
  ASSERT_TRUE(client.SetUser("marwen"));
  EXPECT_FALSE(client.IsLoggedIn());
  ASSERT_TRUE(client.SetUser("ghostuser"));
  EXPECT_FALSE(client.IsLoggedIn());
  EXPECT_FALSE(client.Login(""));
  EXPECT_FALSE(client.SetUser("two words"));
}

TEST_F(PerforceLocalDepotTest, WithoutAUsersFileAnyPairIsTakenAndOpenedFilesAreListed) {
  ASSERT_TRUE(client.SetUser("anyone"));
  ASSERT_TRUE(client.SetWorkspace("anywhere"));
  std::vector<std::string> names;
  ASSERT_TRUE(client.ListWorkspaces("anyone", names));
  EXPECT_EQ(names, std::vector<std::string>{"anywhere"});
  EXPECT_TRUE(client.IsLoggedIn());

  WriteLocal("one");
  ASSERT_TRUE(client.AddFile(kFile));
  std::vector<std::string> opened;
  ASSERT_TRUE(client.GetOpenedFiles(opened));
  EXPECT_EQ(opened, std::vector<std::string>{kFile});
  // Another workspace's files are not this one's.
  ASSERT_TRUE(client.SetWorkspace("elsewhere"));
  ASSERT_TRUE(client.GetOpenedFiles(opened));
  EXPECT_TRUE(opened.empty());
}
