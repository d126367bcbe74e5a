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
#include "Platform/Perforce/PerforceOutput.h"

namespace {

// One command on client's connection; output gets what it printed.
bool Command(PerforceClient& client, const std::string& command, std::string& output, const std::string& input = "") {
  // The tests pass one string to several commands in a row (status in the fstat checks), so text
  // left from an earlier command has to go before Run gets the string.
  output.clear();
  // The connection is used without a null check, so client must have been given one through
  // SetConnection. The unconnected client further down is therefore tried through its own methods
  // and not through this helper.
  return client.GetConnection()->Run(command, input, output);
}
// The third argument picks the overload: a named, non-const std::string binds to the output
// reference above, while a temporary such as std::string("wrong") + "\n" cannot bind there and
// becomes the command's input here. Putting that input into a plain variable first would turn it
// into the output argument without any compile error.
bool Command(PerforceClient& client, const std::string& command, const std::string& input = "") {
  std::string output;
  return Command(client, command, output, input);
}
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    // Dropping blank lines means that an index into the result, as InfoLine uses it, counts filled
    // lines, and that the blank line between two fstat records never shows up as an entry.
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}
// The depot paths a "sync" names as updated.
bool Sync(PerforceClient& client, const std::string& command, std::vector<std::string>& updated) {
  // Cleared before the command runs, so a failed sync leaves an empty list and not the paths of
  // the sync before it.
  updated.clear();
  std::string output;
  if (!Command(client, command, output)) return false;
  std::string path;
  for (const std::string& line : Lines(output)) {
    // Lines in which no depot path is found are passed over. The preview "sync -n" is read the
    // same way as a real sync.
    if (PerforceDepotPathOfLine(line, path)) updated.push_back(path);
  }
  return true;
}
// Every value of the tagged key in command's output.
bool Values(PerforceClient& client, const std::string& command, const std::string& key,
            std::vector<std::string>& values) {
  values.clear();
  std::string output;
  if (!Command(client, command, output)) return false;
  for (const std::string& line : Lines(output)) {
    // The space is part of the match, so a longer key with the same beginning does not count: for
    // the key "client", the line "client quillon-main" gives substr(7), "quillon-main", while a
    // line starting with "clientRoot" is skipped.
    if (line.rfind(key + " ", 0) == 0) values.push_back(line.substr(key.size() + 1));
  }
  return true;
}
// The index counts from 0 over the filled lines of "info"; the tests expect the user at 0 and the
// workspace at 1. A failed command or a short answer gives an empty string, so the comparison
// fails instead of reading past the end.
std::string InfoLine(PerforceClient& client, size_t index) {
  std::string output;
  const std::vector<std::string> lines = Command(client, "info", output) ? Lines(output) : std::vector<std::string>();
  return index < lines.size() ? lines[index] : std::string();
}

// Gives each test a folder of its own with two parts: "store", which several workspaces can share,
// and "work", the disk side of the first workspace. The client owns the connection; depot is a
// plain pointer to the same object for the calls that the client does not offer (Refuse,
// GetHistory, GetRevisionCount), and is valid while the client keeps that connection.
class PerforceLocalDepotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("perforce-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was stopped before TearDown can leave this folder behind, and revisions in an old
    // store would upset checks such as the revision count of 1 after the first submit.
    std::filesystem::remove_all(root);
    auto connection = std::make_unique<PerforceLocalDepot>((root / "store").string(), (root / "work").string());
    // Has to be taken before the move below, which leaves connection null.
    depot = connection.get();
    client.SetConnection(std::move(connection));
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  // Writes the disk file that kFile maps to, replacing its whole content, without telling the
  // client. That lets a test change a file behind the client's back as well as edit one it has
  // opened.
  void WriteLocal(const std::string& text) {
    std::filesystem::create_directories(root / "work/Data/Views");
    std::ofstream(root / "work/Data/Views/00000840.xml", std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, so existence is checked separately
  // where it matters.
  std::string ReadLocal() const {
    std::ifstream file(root / "work/Data/Views/00000840.xml", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // The file must already be open through AddFile, CheckoutFile or MarkForDelete, since a
  // changelist over an unopened file is refused. The number that CreateChangelist fills in is what
  // gets submitted; when creation fails, nothing is submitted.
  bool Submit(const char* description) {
    int32_t number = 0;
    return client.CreateChangelist(description, {kFile}, number) && client.SubmitNumberedChangelist(number);
  }

  // The depot name of the file that WriteLocal and ReadLocal spell as a disk path; the three must
  // be changed together.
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
  // Added by its disk path here, yet the next call is refused for the depot path: both spellings
  // have to lead to the same open file.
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
  // The workspace already holds revision 2, the newest, so this passes only if SyncFile rewrites
  // the file even when there is no later revision to fetch.
  ASSERT_TRUE(client.SyncFile(kFile));
  EXPECT_EQ(ReadLocal(), "second");
}

TEST_F(PerforceLocalDepotTest, ChangelistsNeedOpenFilesAndRefusedOrMissingConnectionsFail) {
  int32_t number = 0;
  EXPECT_FALSE(client.CreateChangelist("nothing open", {kFile}, number));
  EXPECT_FALSE(client.SubmitNumberedChangelist(12));
  std::string local;
  EXPECT_FALSE(client.GetDiskDirectory("//../outside/", local));
  // With the file on disk the add would have nothing else against it, so the failure below comes
  // from Refuse alone.
  WriteLocal("x");
  depot->Refuse("add");
  EXPECT_FALSE(client.AddFile(kFile));
  // A refused command is still entered in the history, with its depot path as the argument.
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
  // Shares the store with the first workspace but has its own folder, user and workspace name, so
  // a submit by one can reach the other through a sync.
  other.SetConnection(std::make_unique<PerforceLocalDepot>((root / "store").string(), (root / "other").string(),
                                                           "bob", "bob-ws"));
  std::vector<std::string> updated;
  ASSERT_TRUE(Sync(other, "sync -n //Data/...", updated));
  EXPECT_EQ(updated, std::vector<std::string>{kFile});
  ASSERT_TRUE(Sync(other, "sync //Data/...", updated));
  // The real sync has recorded revision 1 for this workspace, so the preview has nothing left to
  // name.
  ASSERT_TRUE(Sync(other, "sync -n //Data/...", updated));
  EXPECT_TRUE(updated.empty());

  // An edit here is listed for the other workspace; a revert brings the synced text back.
  ASSERT_TRUE(client.CheckoutFile(kFile));
  WriteLocal("changed");
  std::string status;
  ASSERT_TRUE(Command(other, std::string("fstat ") + kFile, status));
  // The edit is open but not submitted, so the head is still the add at revision 1.
  EXPECT_NE(status.find("headAction add\nheadRev 1\n"), std::string::npos) << status;
  // Openers are numbered from 0 and their total follows as "otherOpen 1". The change is "default"
  // because the file has not been put into a numbered changelist.
  EXPECT_NE(status.find("otherOpen0 user@workspace\notherAction0 edit\notherChange0 default\notherOpen 1\n"),
            std::string::npos)
      << status;
  ASSERT_TRUE(client.RevertFile(kFile));
  EXPECT_EQ(ReadLocal(), "first");
  EXPECT_FALSE(client.RevertFile(kFile));  // no longer open

  // A submitted delete removes the other workspace's copy on its next sync.
  ASSERT_TRUE(client.MarkForDelete(kFile));
  ASSERT_TRUE(Submit("Removed"));
  ASSERT_TRUE(Sync(other, "sync //Data/...", updated));
  EXPECT_EQ(updated, std::vector<std::string>{kFile});
  EXPECT_FALSE(std::filesystem::exists(root / "other/Data/Views/00000840.xml"));
  ASSERT_TRUE(Command(other, std::string("fstat ") + kFile, status));
  EXPECT_NE(status.find("headAction delete\nheadRev 2\n"), std::string::npos) << status;
  EXPECT_FALSE(client.CheckoutFile(kFile));  // deleted at head
  // Asking for one unknown file fails, whereas a folder pattern without matches succeeds with
  // empty output, as the folder status test checks.
  EXPECT_FALSE(Command(client, "fstat //Data/Views/Unknown.xml", status));
  EXPECT_EQ(InfoLine(other, 0), "bob");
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
  ASSERT_TRUE(Command(client, "fstat //Data/Views/...", status));
  std::vector<std::string> files;
  // Each record begins with "depotFile ", 10 characters, so the path runs from at + 10 up to the
  // line's end and its length is the newline's position less at less 10. The search goes on from
  // at + 1 to find the next record.
  for (size_t at = status.find("depotFile "); at != std::string::npos; at = status.find("depotFile ", at + 1)) {
    files.push_back(status.substr(at + 10, status.find('\n', at) - at - 10));
  }
  EXPECT_EQ(files, (std::vector<std::string>{"//Data/Views/00000840.xml", "//Data/Views/00000841.xml"}));
  EXPECT_NE(status.find("\n\ndepotFile //Data/Views/00000841.xml\n"), std::string::npos) << status;  // records apart
  ASSERT_TRUE(Command(client, "fstat //Data/Empty/...", status));
  EXPECT_EQ(status, "");
}

namespace {

// The store folder may not exist yet when a test calls this, before anything was submitted. The
// depot object was already built in SetUp, so the accounts have to be picked up by later commands.
void WriteUsers(const std::filesystem::path& store, const std::string& text) {
  std::filesystem::create_directories(store);
  std::ofstream(store / PerforceLocalDepot::kUsersFile, std::ios::binary) << text;
}

}  // namespace

TEST_F(PerforceLocalDepotTest, TheUsersFileDecidesWorkspacesAndLogins) {
  // The text mixes both line endings and holds a comment, a workspace root with a space in it and
  // a workspace line that lacks its root. The checks below need a carriage return to stay out of
  // names and roots, and the root to run to the end of its line.
  WriteUsers(root / "store",
             "// accounts\r\n"
             "user quillon\r\n"
             "user marwen s3cret\r\n"
             "workspace quillon-main quillon " + (root / "q ws").string() + "\r\n"
             "workspace quillon-side quillon " + (root / "q2").string() + "\n"
             "workspace marwen-main marwen " + (root / "m").string() + "\n"
             "workspace broken quillon\n");
  std::vector<std::string> names;
  ASSERT_TRUE(Values(client, "clients -u quillon", "client", names));
  EXPECT_EQ(names, (std::vector<std::string>{"quillon-main", "quillon-side"}));
  EXPECT_FALSE(Values(client, "clients -u nobodyknown", "client", names));
  EXPECT_FALSE(Values(client, "clients -u ", "client", names));

  // A workspace is taken only from its owner; its root becomes the workspace folder.
  ASSERT_TRUE(Command(client, "set-user quillon"));
  EXPECT_FALSE(Command(client, "set-client marwen-main"));
  EXPECT_FALSE(Command(client, "set-client broken"));
  EXPECT_FALSE(Command(client, "set-client nosuchspace"));
  ASSERT_TRUE(Command(client, "set-client quillon-main"));
  EXPECT_EQ(InfoLine(client, 1), "quillon-main");
  std::string local;
  ASSERT_TRUE(client.GetDiskDirectory("//Data/", local));
  EXPECT_EQ(local, (root / "q ws").string() + "/Data/");
  EXPECT_TRUE(Command(client, "login -s"));  // no password

  // A password holds the login until it is given right; another user logs in anew.
  ASSERT_TRUE(Command(client, "set-user marwen"));
  EXPECT_FALSE(Command(client, "login -s"));
  EXPECT_FALSE(Command(client, "login", std::string("wrong") + "\n"));
  EXPECT_FALSE(Command(client, "login -s"));
  EXPECT_TRUE(Command(client, "login", std::string("s3cret") + "\n"));
  EXPECT_TRUE(Command(client, "login -s"));
  // Changing to another user and back drops the login that marwen had just been given.
  ASSERT_TRUE(Command(client, "set-user quillon"));
  ASSERT_TRUE(Command(client, "set-user marwen"));
  EXPECT_FALSE(Command(client, "login -s"));
  // Naming an unknown user is accepted; it is the login that fails afterwards.
  ASSERT_TRUE(Command(client, "set-user ghostuser"));
  EXPECT_FALSE(Command(client, "login -s"));
  EXPECT_FALSE(Command(client, "login", std::string("") + "\n"));
  EXPECT_FALSE(Command(client, "set-user two words"));
}

TEST_F(PerforceLocalDepotTest, WithoutAUsersFileAnyPairIsTakenAndOpenedFilesAreListed) {
  ASSERT_TRUE(Command(client, "set-user anyone"));
  ASSERT_TRUE(Command(client, "set-client anywhere"));
  std::vector<std::string> names;
  ASSERT_TRUE(Values(client, "clients -u anyone", "client", names));
  // Without accounts to look up, the answer is the workspace the connection itself has just been
  // set to.
  EXPECT_EQ(names, std::vector<std::string>{"anywhere"});
  EXPECT_TRUE(Command(client, "login -s"));

  WriteLocal("one");
  ASSERT_TRUE(client.AddFile(kFile));
  std::vector<std::string> opened;
  ASSERT_TRUE(Values(client, "opened", "depotFile", opened));
  EXPECT_EQ(opened, std::vector<std::string>{kFile});
  // Another workspace's files are not this one's.
  ASSERT_TRUE(Command(client, "set-client elsewhere"));
  ASSERT_TRUE(Values(client, "opened", "depotFile", opened));
  EXPECT_TRUE(opened.empty());
}
