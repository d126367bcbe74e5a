// The Perforce client: the exact command texts of every operation over a
// recording client, tagged results and file status read from output lines
// of every shape, the login attempts and the COM object's calls over a fake
// object, creation and registration through the COM class table, and a
// round trip over the real stand-in depot with two workspaces.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Mondrel/misc/VersionControl/COMClient.h"
#include "Mondrel/misc/VersionControl/FileInfo.h"
#include "Mondrel/misc/VersionControl/IClient.h"
#include "Mondrel/misc/VersionControl/QXPerforce.h"
#include "Mondrel/misc/VersionControl/TaggedResults.h"
#include "Platform/Ole/OleClassTable.h"
#include "Platform/Perforce/PerforceCOM.h"
#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Perforce/PerforceLocalDepot.h"
#include "Platform/Perforce/PerforceOutput.h"
#include "Platform/Win32/Win32Registry.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

using namespace QXPerforce;
using Lines = std::vector<std::string>;

// Keeps each message for comparison. A null text is stored as "(null)", since a std::string cannot
// be built from a null pointer.
class RecordingLogger : public IErrorLogger {
 public:
  void Log(const char* text) override { m_lines.emplace_back(text != nullptr ? text : "(null)"); }
  Lines m_lines;
};

// A client of primitives only: records every call and answers each command
// with the lines given for it.
class RecordingClient : public IClient {
 public:
  // The base is constructed before m_logger, so it may store this pointer but must not log through
  // it in its constructor.
  RecordingClient() : IClient(&m_logger) {}

  bool SetUser(const char* name) override { return Record("user " + std::string(name)); }
  bool GetUser(std::string& name) override {
    name = "me";
    return Record("get user");
  }
  bool SetWorkspace(const char* name) override { return Record("workspace " + std::string(name)); }
  bool GetWorkspace(std::string& name) override {
    name = "ws";
    return Record("get workspace");
  }
  // The attempt is recorded even when it is set to fail, so a test can tell a refused connection
  // from one never tried.
  bool Connect() override {
    m_calls.push_back("connect");
    return m_connects;
  }
  bool Disconnect() override { return Record("disconnect"); }
  // Answers are looked up by the exact command text, so a command that differs by one character
  // gets no lines. A failing command still hands over its lines, which lets tests check that the
  // caller looks at the result before using them.
  bool RunCommand(const char* command, Lines& lines) override {
    m_calls.push_back(command);
    const auto answer = m_answers.find(command);
    lines = answer != m_answers.end() ? answer->second : Lines();
    return m_failing.count(command) == 0;
  }
  bool GetFormField(const char* field, std::string& value) override {
    value.clear();
    return Record("get " + std::string(field));
  }
  bool GetFormFieldList(const char* field, Lines& values) override {
    values.clear();
    return Record("get list " + std::string(field));
  }
  using IClient::GetFormFieldList;
  bool SetFormField(const char* field, const char* value) override {
    return Record("set " + std::string(field) + "=" + value);
  }
  bool SetFormFieldList(const char* field, const Lines& values) override {
    std::string joined;
    // The comma goes in only once something is joined, so two files are recorded as "//d/a,//d/b"
    // and an empty list as nothing after the equals sign.
    for (const std::string& value : values) joined += (joined.empty() ? "" : ",") + value;
    return Record("set list " + std::string(field) + "=" + joined);
  }
  using IClient::SetFormFieldList;

  bool Record(const std::string& call) {
    m_calls.push_back(call);
    return true;
  }

  RecordingLogger m_logger;
  Lines m_calls;
  std::map<std::string, Lines> m_answers;
  std::set<std::string> m_failing;
  bool m_connects = true;
};

// A counted client held the way the editor holds one.
QXTSmartPointer<RecordingClient> MakeClient() { return QXTSmartPointer<RecordingClient>(new RecordingClient()); }

}  // namespace

// Comparing the whole call list checks order and count at once: one connect first, one disconnect
// last, and no extra command between them.
TEST(PerforceClient, EveryOperationSendsItsExactCommandBetweenAConnectAndADisconnect) {
  struct Row {
    const char* name;
    std::function<bool(IClient&)> operation;
    Lines calls;
  };
  // These only give the operations somewhere to write. The rows share them, and their contents are
  // checked in the tests further down.
  std::string folder;
  std::vector<std::string> paths;
  std::vector<QXFixedString> names;
  std::vector<FileInfo> infos;
  FileInfo info;
  int32_t number = 0;
  // At 300 characters the name would not fit a 256-byte buffer, so a cut or overflowing command
  // text would differ from the expected one.
  const std::string longName(300, 'u');
  // A folder that ends in a slash or backslash gets "..." appended, any other gets "/...". The
  // last operation is negated because the fstat answers here are empty: no file counts as newer,
  // and each row has to return true.
  const std::vector<Row> rows = {
      {"a folder with a slash", [&](IClient& c) { return c.GetDiskDirectory("//depot/a/", folder); },
       {"connect", "have //depot/a/...", "disconnect"}},
      {"a folder with a backslash", [&](IClient& c) { return c.GetDiskDirectory("//depot/a\\", folder); },
       {"connect", "have //depot/a\\...", "disconnect"}},
      {"a plain folder", [&](IClient& c) { return c.GetDiskDirectory("//depot/a", folder); },
       {"connect", "have //depot/a/...", "disconnect"}},
      {"sync", [&](IClient& c) { return c.SyncFile("//depot/a b.txt"); },
       {"connect", "sync //depot/a b.txt", "disconnect"}},
      {"sync and list", [&](IClient& c) { return c.SyncAndGetUpdatedFiles("//depot/...", paths); },
       {"connect", "sync //depot/...", "disconnect"}},
      {"add", [&](IClient& c) { return c.AddFile("/w/a.txt"); }, {"connect", "add /w/a.txt", "disconnect"}},
      {"edit", [&](IClient& c) { return c.CheckoutFile("//d/a"); }, {"connect", "edit //d/a", "disconnect"}},
      {"revert", [&](IClient& c) { return c.RevertFile("//d/a"); }, {"connect", "revert //d/a", "disconnect"}},
      {"delete", [&](IClient& c) { return c.MarkForDelete("//d/a"); }, {"connect", "delete //d/a", "disconnect"}},
      {"lock", [&](IClient& c) { return c.LockFile("//d/a", true); }, {"connect", "lock //d/a", "disconnect"}},
      {"unlock", [&](IClient& c) { return c.LockFile("//d/a", false); }, {"connect", "unlock //d/a", "disconnect"}},
      {"changelist", [&](IClient& c) { return c.CreateChangelist("Why", {"//d/a", "//d/b"}, number); },
       {"connect", "change -o", "set Description=Why", "set list Files=//d/a,//d/b", "change -i", "disconnect"}},
      {"submit", [&](IClient& c) { return c.SubmitNumberedChangelist(41); },
       {"connect", "submit -c 41", "disconnect"}},
      {"workspaces", [&](IClient& c) { return c.GetWorkspaces("quillon", names); },
       {"connect", "clients -u quillon", "disconnect"}},
      {"a long user name is sent whole", [&](IClient& c) { return c.GetWorkspaces(longName.c_str(), names); },
       {"connect", "clients -u " + longName, "disconnect"}},
      {"a long folder is sent whole",
       [&](IClient& c) { return c.GetDiskDirectory(("//" + longName).c_str(), folder); },
       {"connect", "have //" + longName + "/...", "disconnect"}},
      {"opened of a search", [&](IClient& c) { return c.GetOpenedFiles("//d/...", paths); },
       {"connect", "opened //d/...", "disconnect"}},
      {"opened without a search", [&](IClient& c) { return c.GetOpenedFiles(nullptr, paths); },
       {"connect", "opened", "disconnect"}},
      {"file status", [&](IClient& c) { return c.GetFileInfo("//d/a", info); },
       {"connect", "fstat //d/a", "disconnect"}},
      {"all file status on one connection", [&](IClient& c) { return c.GetAllFileInfo("//d/...", infos); },
       {"connect", "files //d/...", "fstat //d/a", "fstat //d/b", "disconnect"}},
      {"newer files on one connection", [&](IClient& c) { return !c.NewerFilesAvailable("//d/..."); },
       {"connect", "files //d/...", "fstat //d/a", "fstat //d/b", "disconnect"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QXTSmartPointer<RecordingClient> client = MakeClient();
    // The two listing rows need these lines: the text from '#' on must be dropped to give the
    // commands "fstat //d/a" and "fstat //d/b".
    client->m_answers["files //d/..."] = {"//d/a#1 - add change 1 (text)", "//d/b#2 - edit change 2 (text)"};
    EXPECT_TRUE(row.operation(*client));
    EXPECT_EQ(client->m_calls, row.calls);
    EXPECT_TRUE(client->m_logger.m_lines.empty());
  }
}

// Arguments are checked before connecting, so the call list has to stay empty: not even a connect
// is sent.
TEST(PerforceClient, AMissingArgumentIsLoggedAndSendsNothing) {
  struct Row {
    std::function<bool(IClient&)> operation;
    const char* message;
  };
  std::string folder;
  std::vector<std::string> paths;
  std::vector<QXFixedString> names;
  std::vector<FileInfo> infos;
  FileInfo info;
  // Starting at 7 shows that a refused CreateChangelist writes 0 rather than leaving the caller's
  // old number.
  int32_t number = 7;
  // An empty description is refused like a null one, and number 0 is refused for submitting
  // because it stands for the default changelist.
  const Row rows[] = {
      {[&](IClient& c) { return c.GetDiskDirectory(nullptr, folder); },
       "ERR: No directory passed to GetDiskDirectory()"},
      {[&](IClient& c) { return c.SyncFile(nullptr); }, "ERR: No filename passed to SyncFile()"},
      {[&](IClient& c) { return c.SyncAndGetUpdatedFiles(nullptr, paths); },
       "ERR: No search passed to SyncAndGetUpdatedFiles()"},
      {[&](IClient& c) { return c.AddFile(nullptr); }, "ERR: No filename passed to AddFile()"},
      {[&](IClient& c) { return c.CheckoutFile(nullptr); }, "ERR: No filename passed to CheckoutFile()"},
      {[&](IClient& c) { return c.RevertFile(nullptr); }, "ERR: No filename passed to RevertFile()"},
      {[&](IClient& c) { return c.MarkForDelete(nullptr); }, "ERR: No filename passed to MarkForDelete()"},
      {[&](IClient& c) { return c.LockFile(nullptr, true); }, "ERR: No filename passed to LockFile()"},
      {[&](IClient& c) { return c.CreateChangelist(nullptr, {}, number); },
       "ERR: No description passed to CreateChangelist()"},
      {[&](IClient& c) { return c.CreateChangelist("", {"//d/a"}, number); },
       "ERR: No description passed to CreateChangelist()"},
      {[&](IClient& c) { return c.SubmitNumberedChangelist(0); },
       "ERR: Cannot check in default changelist using SubmitNumberedChangelist()"},
      {[&](IClient& c) { return c.GetWorkspaces(nullptr, names); }, "ERR: No username passed to GetWorkspaces()"},
      {[&](IClient& c) { return c.GetFileInfo(nullptr, info); }, "ERR: No filename passed to GetFileInfo()"},
      {[&](IClient& c) { return c.GetAllFileInfo(nullptr, infos); }, "ERR: No search passed to GetAllFileInfo()"},
      {[&](IClient& c) { return c.NewerFilesAvailable(nullptr); }, "ERR: No search passed to NewerFilesAvailable()"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    QXTSmartPointer<RecordingClient> client = MakeClient();
    EXPECT_FALSE(row.operation(*client));
    EXPECT_TRUE(client->m_calls.empty());
    // Exactly one message is expected; a second one from a deeper call would fail here too.
    EXPECT_EQ(client->m_logger.m_lines, Lines{row.message});
  }
  EXPECT_EQ(number, 0);  // a refused changelist has no number
}

TEST(PerforceClient, AFailedCommandStillDisconnectsAndAFailedConnectionSendsNoCommand) {
  QXTSmartPointer<RecordingClient> client = MakeClient();
  client->m_failing.insert("edit //d/a");
  EXPECT_FALSE(client->CheckoutFile("//d/a"));
  // The disconnect must follow although the edit failed, or the connection would stay open after
  // an error.
  EXPECT_EQ(client->m_calls, (Lines{"connect", "edit //d/a", "disconnect"}));

  client->m_calls.clear();
  client->m_failing = {"change -i"};
  // The failing command still carries a usable change line, so a number of 12 would mean that the
  // output was read without checking the result.
  client->m_answers["change -i"] = {"Change 12 created."};
  int32_t number = 5;
  EXPECT_FALSE(client->CreateChangelist("Why", {"//d/a"}, number));
  EXPECT_EQ(number, 0);
  EXPECT_EQ(client->m_calls.back(), "disconnect");

  // A failed listing fails the status of all, keeping nothing; a failed file keeps those before it.
  client->m_failing = {"files //d/..."};
  // Three records are put in beforehand to show that a failed listing empties the caller's list
  // instead of leaving old entries.
  std::vector<FileInfo> infos(3);
  EXPECT_FALSE(client->GetAllFileInfo("//d/...", infos));
  EXPECT_TRUE(infos.empty());
  EXPECT_FALSE(client->NewerFilesAvailable("//d/..."));
  // The status of the second of three files fails: the record of //d/a is kept, //d/c is never
  // asked for, and the call as a whole returns false.
  client->m_failing = {"fstat //d/b"};
  client->m_answers["files //d/..."] = {"//d/a#1 - add", "//d/b#1 - add", "//d/c#1 - add"};
  client->m_answers["fstat //d/a"] = {"depotFile //d/a"};
  client->m_calls.clear();
  EXPECT_FALSE(client->GetAllFileInfo("//d/...", infos));
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].depotPath, "//d/a");
  EXPECT_EQ(client->m_calls, (Lines{"connect", "files //d/...", "fstat //d/a", "fstat //d/b", "disconnect"}));

  client->m_calls.clear();
  // A refused connection must give one connect per operation and nothing else, so there is no
  // disconnect without a connection. The failing commands set above are not reached.
  client->m_connects = false;
  std::vector<std::string> paths;
  EXPECT_FALSE(client->SyncFile("//d/a"));
  EXPECT_FALSE(client->GetOpenedFiles(nullptr, paths));
  EXPECT_FALSE(client->GetAllFileInfo("//d/...", infos));
  EXPECT_EQ(client->m_calls, (Lines{"connect", "connect", "connect"}));
}

TEST(PerforceClient, TheLocalFolderIsTheFolderOfTheFirstHaveLine) {
  struct Row {
    const char* line;
    const char* folder;
  };
  // The local path follows " - " after the revision and is cut behind its last separator: "/w/a
  // b/c d.txt" gives "/w/a b/", blanks kept. Without that form the line itself is cut, so
  // "//depot/a#3 nodash" gives "//depot/", and a line without any separator gives an empty folder.
  const Row rows[] = {
      {"//depot/a/b.txt#3 - C:\\w\\a\\b.txt", "C:\\w\\a\\"},
      {"//depot/a/b.txt#3 - /w/a b/c d.txt", "/w/a b/"},
      {"C:\\w\\x\\y.txt", "C:\\w\\x\\"},   // no '#': the path starts the line
      {"//depot/a#3 nodash", "//depot/"},  // '#' without the rest: the line start too
      {"//depot/a/...#0 - /w/a/...", "/w/a/"},
      {"plain", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(PerforceHaveLineFolder(row.line), row.folder);
    QXTSmartPointer<RecordingClient> client = MakeClient();
    // The second line names another folder, so taking any line but the first would be noticed.
    client->m_answers["have //depot/a/..."] = {row.line, "//depot/a/z.txt#1 - /elsewhere/z.txt"};
    std::string folder = "before";
    EXPECT_TRUE(client->GetDiskDirectory("//depot/a", folder));
    EXPECT_EQ(folder, row.folder);
  }
  QXTSmartPointer<RecordingClient> client = MakeClient();
  std::string folder = "before";
  // Success means that the command ran, not that a folder was found; callers have to test for an
  // empty result.
  EXPECT_TRUE(client->GetDiskDirectory("//depot/a", folder));  // no lines: no folder
  EXPECT_EQ(folder, "");
}

TEST(PerforceClient, SyncAndListingLinesGiveDepotPathsOfFilesThatNeedNoResolve) {
  struct Row {
    const char* line;
    const char* path;  // null: not taken
  };
  // A taken line starts with "//" and has something after it; the path ends at '#', or at the
  // line's end as in "//x". Lines that ask for a resolve are skipped whatever their case, although
  // they also start with a depot path.
  const Row rows[] = {
      {"//d/a.txt#3 - updating /w/a.txt", "//d/a.txt"},
      {"//d/b.txt#1 - added as /w/b.txt", "//d/b.txt"},
      {"//d/c.txt - must resolve #4 before submitting", nullptr},
      {"//d/c.txt - MUST Resolve #4", nullptr},
      {"//d/e.txt#4 - is opened and not being changed", "//d/e.txt"},
      {"/w/not-a-depot-path#1", nullptr},
      {"//", nullptr},
      {"//x", "//x"},
      {"", nullptr},
      {"File(s) up-to-date.", nullptr},
  };
  QXTSmartPointer<RecordingClient> client = MakeClient();
  Lines expected;
  for (const Row& row : rows) {
    // The same lines answer both commands, because syncing and listing are expected to pick paths
    // by the same rules and in the same order.
    client->m_answers["sync //d/..."].push_back(row.line);
    client->m_answers["files //d/..."].push_back(row.line);
    if (row.path != nullptr) expected.push_back(row.path);
  }
  // The stale entry shows that the results replace what the list held rather than being appended.
  std::vector<std::string> paths = {"stale"};
  EXPECT_TRUE(client->SyncAndGetUpdatedFiles("//d/...", paths));
  EXPECT_EQ(paths, expected);
  paths = {"stale"};
  ASSERT_TRUE(client->ListDepotFiles("//d/...", paths));
  EXPECT_EQ(paths, expected);
}

TEST(PerforceClient, TaggedResultsSplitAtTheFirstBlankAndKeepEveryValueOfAKey) {
  // Keys are compared without regard to case, so "DEPOTFILE //d/second" is a second value of
  // depotFile. Only the first blank splits, which keeps "//d/a b.txt" whole.
  const TaggedResults results({"depotFile //d/a b.txt", "isMapped", "headRev ", "DEPOTFILE //d/second",
                               "action edit", "change default"});
  struct Row {
    const char* key;
    bool present;
    const char* first;
  };
  const Row rows[] = {{"depotFile", true, "//d/a b.txt"},
                      {"depotfile", true, "//d/a b.txt"},
                      {"isMapped", true, "isMapped"},  // no blank: key and value
                      {"headRev", true, ""},           // blank last: empty value
                      {"missing", false, ""},
                      {"change", true, "default"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    // A missing key must also clear the value, so the text set here may not survive either
    // outcome.
    std::string value = "before";
    EXPECT_EQ(results.Lookup(row.key, value), row.present);
    EXPECT_EQ(value, row.first);
  }
  // Lookup gives just the first value, while GetValues gives all of them in the order of the
  // lines.
  EXPECT_EQ(results.GetValues("depotFile"), (Lines{"//d/a b.txt", "//d/second"}));
  EXPECT_TRUE(results.GetValues("missing").empty());
}

TEST(PerforceClient, FileStatusReadsTheFirstValueOfEachKeyAndStopsAtTheOutputsEnd) {
  struct Row {
    const char* name;
    Lines lines;
    std::function<void(const FileInfo&)> check;
  };
  // Records of other users' opens are numbered: otherOpen holds the count, and the keys of each
  // record end in its index from 0. With a count of 2, otherOpen0 and otherAction1 belong to the
  // first and the second record.
  const std::vector<Row> rows = {
      {"two other opens",
       {"depotFile //d/a.txt", "headRev 3", "headAction edit", "otherOpen 2", "otherOpen0 ann@ws1",
        "otherAction0 edit", "otherChange0 default", "otherOpen1 bob@ws2", "otherAction1 DELETE",
        "otherChange1 77", "isMapped", "clientFile /w/a.txt", "haveRev 2", "unresolved", "action edit",
        "change default", "actionOwner me"},
       [](const FileInfo& info) {
         EXPECT_EQ(info.depotPath, "//d/a.txt");
         EXPECT_EQ(info.headRevision, 3);
         EXPECT_EQ(info.headAction, kEdit);
         // The assert leaves only this lambda, which returns void as ASSERT macros require. It
         // protects the indexing below.
         ASSERT_EQ(info.otherOpens.size(), 2u);
         EXPECT_EQ(info.otherOpens[0]->user, "ann");
         EXPECT_EQ(info.otherOpens[0]->workspace, "ws1");
         EXPECT_EQ(info.otherOpens[0]->action, kEdit);
         // The word "default" stands for changelist 0; a real number such as 77 is kept.
         EXPECT_EQ(info.otherOpens[0]->changelist, 0);
         EXPECT_EQ(info.otherOpens[1]->user, "bob");
         EXPECT_EQ(info.otherOpens[1]->workspace, "ws2");
         // The action came as "DELETE", so action names are matched without regard to case.
         EXPECT_EQ(info.otherOpens[1]->action, kDelete);
         EXPECT_EQ(info.otherOpens[1]->changelist, 77);
         EXPECT_TRUE(info.isMapped);
         EXPECT_EQ(info.clientPath, "/w/a.txt");
         EXPECT_EQ(info.haveRevision, 2);
         EXPECT_TRUE(info.unresolved);
         EXPECT_TRUE(info.isOpened);
         EXPECT_EQ(info.action, kEdit);
         EXPECT_EQ(info.changelist, 0);
         EXPECT_EQ(info.actionOwner, "me");
         EXPECT_TRUE(IClient::IsCheckedOut(info));
       }},
      {"unmapped: no client path, have revision or resolve",
       {"depotFile //d/b", "clientFile /w/b", "haveRev 4", "unresolved", "action add", "change 12",
        "headAction branch"},
       [](const FileInfo& info) {
         // The output does hold a client path, a have revision and an unresolved mark, but without
         // isMapped they are ignored. Action and changelist do not depend on the mapping.
         EXPECT_FALSE(info.isMapped);
         EXPECT_EQ(info.clientPath, "");
         EXPECT_EQ(info.haveRevision, 0);
         EXPECT_FALSE(info.unresolved);
         EXPECT_EQ(info.action, kAdd);
         EXPECT_EQ(info.changelist, 12);
         EXPECT_EQ(info.headAction, kBranch);
         EXPECT_TRUE(IClient::IsCheckedOut(info));  // open for add, unmapped
       }},
      {"mapped without an action is not checked out",
       {"depotFile //d/c", "isMapped", "headAction integrate", "headRev 1"},
       [](const FileInfo& info) {
         // Having a mapping is not enough to count as checked out: the file needs an action of its
         // own, and headAction is not one.
         EXPECT_FALSE(info.isOpened);
         EXPECT_EQ(info.headAction, kIntegrate);
         EXPECT_FALSE(IClient::IsCheckedOut(info));
       }},
      {"a count past the output's end makes no more records than it has lines",
       {"otherOpen 2000000000", "otherOpen0 solo", "otherAction0 move/add"},
       [](const FileInfo& info) {
         // The output has three lines, so the claimed two billion records are cut to 3. Without
         // the limit, one bad line could exhaust memory.
         ASSERT_EQ(info.otherOpens.size(), 3u);
         EXPECT_EQ(info.otherOpens[0]->user, "solo");  // no at sign: all of it the user
         EXPECT_EQ(info.otherOpens[0]->workspace, "");
         // "move/add" is not among the known actions and reads as kNone instead of being taken for
         // an add.
         EXPECT_EQ(info.otherOpens[0]->action, kNone);
         EXPECT_EQ(info.otherOpens[2]->user, "");  // missing keys keep the reset values
       }},
      {"a negative count and garbage make none",
       {"otherOpen -5", "headRev x12", "change", "garbage line here"},
       [](const FileInfo& info) {
         // A negative count must not be turned into a huge unsigned one, and "x12" reads as
         // revision 0.
         EXPECT_TRUE(info.otherOpens.empty());
         EXPECT_EQ(info.headRevision, 0);
         EXPECT_EQ(info.depotPath, "");
       }},
      {"no output", {}, [](const FileInfo& info) { EXPECT_FALSE(info.isMapped); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QXTSmartPointer<RecordingClient> client = MakeClient();
    client->m_answers["fstat //d/x"] = row.lines;
    FileInfo info;
    // Old values go in first, so that fields the output does not mention prove to be reset and not
    // left over from an earlier file.
    info.depotPath = "stale";
    info.otherOpens.push_back(QXTSmartPointer<OtherOpen>(new OtherOpen()));
    ASSERT_TRUE(client->GetFileInfo("//d/x", info));
    row.check(info);
  }
  // A copy shares the other-open records; a reset leaves the copy's alone.
  QXTSmartPointer<RecordingClient> client = MakeClient();
  client->m_answers["fstat //d/x"] = rows[0].lines;
  FileInfo info;
  ASSERT_TRUE(client->GetFileInfo("//d/x", info));
  FileInfo copy = info;
  EXPECT_EQ(copy.otherOpens[0].Get(), info.otherOpens[0].Get());
  // Copying a FileInfo copies the smart pointers, not the records, so a change made through one
  // copy is seen in the other.
  EXPECT_EQ(info.otherOpens[0]->GetRefCount(), 2u);
  // The reset drops this object's references without touching the records: the count falls from 2
  // to 1 and the copy can still read "bob".
  info.Reset();
  EXPECT_TRUE(info.otherOpens.empty());
  EXPECT_EQ(info.depotPath, "");
  EXPECT_EQ(copy.otherOpens[1]->user, "bob");
  EXPECT_EQ(copy.otherOpens[1]->GetRefCount(), 1u);
  // A failing fstat leaves a reset record.
  client->m_failing.insert("fstat //d/x");
  // The filled copy is passed in, so an empty path afterwards shows that the failure clears old
  // data as well.
  EXPECT_FALSE(client->GetFileInfo("//d/x", copy));
  EXPECT_EQ(copy.depotPath, "");
}

TEST(PerforceClient, AChangelistTakesItsNumberFromAChangeLineOnly) {
  struct Row {
    Lines answer;
    int32_t number;
  };
  // The line's first word must be "Change" in either case, with the number after it. "Changelist
  // 99" merely begins with the same letters and gives 0, as does a line without a number.
  const Row rows[] = {{{"Change 1234 created."}, 1234},
                      {{"change 17 created with 2 open file(s)."}, 17},
                      {{"Changelist 99 created."}, 0},
                      {{"Change"}, 0},
                      {{}, 0}};
  for (const Row& row : rows) {
    QXTSmartPointer<RecordingClient> client = MakeClient();
    client->m_answers["change -i"] = row.answer;
    int32_t number = -1;
    // The call succeeds even when no number could be read, so callers have to check for 0 before
    // submitting by number.
    EXPECT_TRUE(client->CreateChangelist("Why", {"//d/a"}, number));
    EXPECT_EQ(number, row.number);
  }
}

TEST(PerforceClient, WorkspacesAndOpenedFilesAreEveryValueOfTheirKey) {
  QXTSmartPointer<RecordingClient> client = MakeClient();
  // Only the values of "client" are workspaces; Owner and Root lines between them must not end or
  // disturb the list.
  client->m_answers["clients -u q"] = {"client q-main", "Owner q", "Root /q", "client q-side", "Root /q2"};
  client->m_answers["opened"] = {"depotFile //d/a", "action edit", "depotFile //d/b c", "clientFile /w/b c"};
  std::vector<QXFixedString> names = {QXFixedString("stale")};
  ASSERT_TRUE(client->GetWorkspaces("q", names));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_STREQ(names[0].c_str(), "q-main");
  EXPECT_STREQ(names[1].c_str(), "q-side");
  std::vector<std::string> paths = {"stale"};
  // An empty search acts like a null one. The answer is stored under "opened", so a command with a
  // trailing blank would find no lines.
  ASSERT_TRUE(client->GetOpenedFiles("", paths));
  EXPECT_EQ(paths, (Lines{"//d/a", "//d/b c"}));
}

namespace {

// A Perforce COM object that records each method number and answers from a
// small script: "login -s" succeeds once logged in, "login" with the
// password "right".
class FakeCOM final : public IPerforceCOM, public ISupportErrorInfo {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    // The casts matter because the object has two interface bases at different addresses, and
    // IUnknown has to come from one fixed base. Turning m_errorInfo off makes the object deny
    // ISupportErrorInfo.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IPerforceCOM)) {
      *object = static_cast<IPerforceCOM*>(this);
    } else if (IsEqualGUID(iid, IID_ISupportErrorInfo) && m_errorInfo) {
      *object = static_cast<ISupportErrorInfo*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    // The caller owns the reference handed out, by COM's rules, and the tests' final counts of 0
    // depend on its release.
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override { return --m_count; }  // lives on the test's stack
  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

  // The number is recorded before the failure check, so a failing method still appears in
  // m_methods. A failure also leaves an error description, which is where the client gets its log
  // text.
  HRESULT Invoke(uint32_t method, PerforceCOMCall& call) override {
    m_methods.push_back(method);
    if (m_failing.count(method) != 0) {
      OleSetErrorDescription("method failed");
      return E_FAIL;
    }
    switch (method) {
      case kP4SetUser:
        m_user = call.name;
        break;
      case kP4GetUser:
        call.text.isNull = m_user.empty();
        call.text.text = m_user;
        break;
      case kP4SetPassword:
        m_password = call.name;
        // The list keeps passwords for the later search through commands and log, because
        // m_password is cleared at each login.
        m_passwords.push_back(call.name);
        break;
      case kP4Run:
        m_commands.push_back(call.name);
        call.lines = m_output;
        if (call.name == "login -s" && !m_loggedIn) {
          OleSetErrorDescription("Perforce password (P4PASSWD) invalid or unset.");
          return E_FAIL;
        }
        if (call.name == "login") {
          m_loggedIn = m_password == "right";
          // A password serves one login only, so each new attempt has to set one again first.
          m_password.clear();
          if (!m_loggedIn) {
            OleSetErrorDescription("Password invalid.");
            return E_FAIL;
          }
        }
        break;
      case kP4FormFieldType:
        call.number = m_fieldType;
        break;
      case kP4GetFormField:
        call.text = m_text;
        break;
      case kP4GetFormFieldList:
        call.lines = m_output;
        break;
      case kP4SetExceptionLevel:
        m_exceptionLevel = call.number;
        break;
      case kP4SetProtocol:
        m_protocol = call.name + "=" + call.value;
        break;
      // Methods without a case, connecting and disconnecting among them, are recorded and succeed.
      default:
        break;
    }
    return S_OK;
  }

  ULONG m_count = 0;
  bool m_errorInfo = true;
  bool m_loggedIn = false;
  std::string m_user = "ann";
  std::string m_password;
  Lines m_passwords;
  Lines m_commands;
  std::vector<uint32_t> m_methods;
  std::set<uint32_t> m_failing;
  PerforceCOMArray m_output;
  PerforceCOMText m_text;
  // Tests set this to 0 for a field that must not be read; with 1 the reads go through.
  int32_t m_fieldType = 1;
  // Starting at -1 tells a level never set from one that was.
  int32_t m_exceptionLevel = -1;
  std::string m_protocol;
};

// Answers the prompts with the listed passwords in turn; gives up after them.
class ScriptedLogin : public ILoginInterface {
 public:
  ScriptedLogin(uint32_t attempts, Lines passwords) : m_attempts(attempts), m_passwords(std::move(passwords)) {}
  bool PromptLogin(QXFixedString& user, std::string& password) override {
    // The user is noted before the script can give up, so m_users counts all prompts and m_prompts
    // only the answered ones. A fixed string may hold a null pointer, hence the fallback.
    m_users.emplace_back(user.c_str() != nullptr ? user.c_str() : "");
    if (m_prompts >= m_passwords.size()) return false;
    password = m_passwords[m_prompts++];
    return true;
  }
  uint32_t GetMaxLoginAttempts() override { return m_attempts; }

  uint32_t m_attempts;
  Lines m_passwords;
  size_t m_prompts = 0;
  Lines m_users;
};

}  // namespace

TEST(PerforceClient, ALoginIsAskedForAtMostTheGivenNumberOfTimes) {
  struct Row {
    const char* name;
    bool loggedIn;
    uint32_t attempts;
    Lines passwords;
    bool connects;
    size_t prompts;
    Lines commands;
  };
  // "login -s" asks for the login state first, and a prompt follows only if that fails. With
  // wrong1, wrong2, right there are three prompts and three logins; giving up at the second prompt
  // leaves two prompts but one login. An allowance of 0 fails without asking.
  const std::vector<Row> rows = {
      {"already logged in", true, 3, {}, true, 0, {"login -s"}},
      {"two wrong passwords, then the right one", false, 3, {"wrong1", "wrong2", "right"}, true, 3,
       {"login -s", "login", "login", "login"}},
      {"three wrong passwords: no fourth prompt", false, 3, {"wrong1", "wrong2", "wrong3", "right"}, false, 3,
       {"login -s", "login", "login", "login"}},
      {"the user gives up", false, 3, {"wrong"}, false, 2, {"login -s", "login"}},
      {"no attempts", false, 0, {"right"}, false, 0, {"login -s"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeCOM com;
    com.m_loggedIn = row.loggedIn;
    RecordingLogger logger;
    ScriptedLogin login(row.attempts, row.passwords);
    {
      // The inner block ends the client's life before the count is read below, so a reference it
      // failed to release would show there.
      ClientPointer client(new COMClient(&logger, &login, &com));
      EXPECT_EQ(com.m_count, 1u);  // the client's one reference
      EXPECT_EQ(client->Connect(), row.connects);
      EXPECT_EQ(login.m_users.size(), row.prompts);  // every prompt, answered or not
      EXPECT_EQ(com.m_commands, row.commands);
      for (const std::string& user : login.m_users) EXPECT_EQ(user, "ann");
    }
    EXPECT_EQ(com.m_count, 0u);
    // The passwords went to the COM object alone: never into a command or the log.
    for (const std::string& password : com.m_passwords) {
      // A password passed as part of a login command would appear in the recorded text and be
      // caught here.
      for (const std::string& command : com.m_commands) EXPECT_EQ(command.find(password), std::string::npos);
      for (const std::string& line : logger.m_lines) EXPECT_EQ(line.find(password), std::string::npos);
    }
  }
}

TEST(PerforceClient, ThePrimitivesCallTheirMethodsAndReadOnlyOneDimensionalStringArrays) {
  FakeCOM com;
  // Being logged in already lets Connect succeed without a login interface, which is null in this
  // test.
  com.m_loggedIn = true;
  RecordingLogger logger;
  ClientPointer client(new COMClient(&logger, nullptr, &com));
  std::string text;
  Lines lines;
  std::vector<QXFixedString> fixed;
  EXPECT_TRUE(client->SetUser("u"));
  EXPECT_TRUE(client->GetUser(text));
  EXPECT_TRUE(client->SetWorkspace("w"));
  EXPECT_TRUE(client->GetWorkspace(text));
  // The variable still held "ann" from GetUser, so the null answer has to clear it and not just
  // leave it alone.
  EXPECT_EQ(text, "");  // a null text is empty
  EXPECT_TRUE(client->Connect());
  EXPECT_TRUE(client->Disconnect());
  EXPECT_TRUE(client->RunCommand("info", lines));
  EXPECT_TRUE(client->GetFormField("Description", text));
  EXPECT_TRUE(client->GetFormFieldList("Files", lines));
  EXPECT_TRUE(client->GetFormFieldList("Files", fixed));
  EXPECT_TRUE(client->SetFormField("Description", "d"));
  EXPECT_TRUE(client->SetFormFieldList("Files", Lines{"a"}));
  EXPECT_TRUE(client->SetFormFieldList("Files", std::vector<QXFixedString>{QXFixedString("a")}));
  // Connect accounts for 26 and 25, the second being the run of "login -s"; the later 25 is the
  // "info" command. Each form read asks for the field's type (35) before reading by 33 or 36,
  // while the writes, 34 and 37, go straight through.
  EXPECT_EQ(com.m_methods, (std::vector<uint32_t>{22, 21, 10, 9, 26, 25, 27, 25, 35, 33, 35, 36, 35, 36, 34, 37, 37}));

  struct Row {
    const char* name;
    PerforceCOMArray array;
    Lines lines;
  };
  // An array of the wrong shape is not an error: the call returns true with no lines. The stale
  // entry shows that the caller's list is cleared in that case too.
  const std::vector<Row> rows = {
      {"strings", {false, 1, true, {"a", "b c"}}, {"a", "b c"}},
      {"two dimensions", {false, 2, true, {"a", "b"}}, {}},
      {"not strings", {false, 1, false, {"a"}}, {}},
      {"null", {true, 1, true, {}}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    com.m_output = row.array;
    lines = {"stale"};
    EXPECT_TRUE(client->RunCommand("opened", lines));
    EXPECT_EQ(lines, row.lines);
    lines = {"stale"};
    EXPECT_TRUE(client->GetFormFieldList("Files", lines));
    EXPECT_EQ(lines, row.lines);
  }
  // A field that is not a plain one of the form is not read.
  com.m_fieldType = 0;
  com.m_methods.clear();
  EXPECT_FALSE(client->GetFormField("Jobs", text));
  // The type query is the only call made, so the read itself is never tried on such a field.
  EXPECT_EQ(com.m_methods, std::vector<uint32_t>{35});
  EXPECT_TRUE(logger.m_lines.empty());
}

TEST(PerforceClient, AFailingCallLogsTheObjectsErrorOnlyWhenItSupportsErrorInfo) {
  FakeCOM com;
  // The failure is forced for running commands, and the fake leaves "method failed" as the
  // thread's error description.
  com.m_failing = {kP4Run};
  RecordingLogger logger;
  ClientPointer client(new COMClient(&logger, nullptr, &com));
  Lines lines = {"stale"};
  EXPECT_FALSE(client->RunCommand("info", lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(logger.m_lines, Lines{"method failed"});
  com.m_errorInfo = false;
  EXPECT_FALSE(client->RunCommand("info", lines));
  // The second failure still returns false but adds no line: an object that does not support error
  // info may have left a description that belongs to some other call.
  EXPECT_EQ(logger.m_lines, Lines{"method failed"});
  IErrorInfo* left = nullptr;
  // The unlogged description is still pending on this thread. Fetching it clears it, so a later
  // test cannot log it as its own, and the fetched reference must be released.
  if (GetErrorInfo(0, &left) == S_OK) left->Release();
}

namespace {

// A scratch per-user settings folder (the COM class table's home) and the
// module table put back afterwards.
class PerforceCOMTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("TARNWICK_CONFIG_HOME");
    m_hadPrevious = previous != nullptr;
    // The text is copied before setenv runs, because that call may invalidate the pointer from
    // getenv. The separate flag keeps a variable that was unset apart from one that was empty.
    m_previous = previous != nullptr ? previous : "";
    setenv("TARNWICK_CONFIG_HOME", (m_folder.GetPath() / "settings").c_str(), 1);
    // The registry reads its home folder again here, so class registrations made by the test land
    // in the scratch folder and not in the user's settings.
    Win32ReloadRegistry();
  }
  void TearDown() override {
    // The tables are local arrays of the tests, so the pointer to one must be dropped before the
    // next test.
    OleSetModuleTable(nullptr);
    // This ends the depot while its scratch folder still exists; m_folder goes only with the
    // fixture, after TearDown.
    GetPerforceClient().SetConnection(nullptr);
    if (m_hadPrevious) {
      setenv("TARNWICK_CONFIG_HOME", m_previous.c_str(), 1);
    } else {
      unsetenv("TARNWICK_CONFIG_HOME");
    }
    // The reload must follow the restored variable, or the registry would keep using the scratch
    // folder.
    Win32ReloadRegistry();
  }

  TemporaryWorkingFolder m_folder;
  bool m_hadPrevious = false;
  std::string m_previous;
};

// The module table takes plain function pointers, which cannot capture anything, so the functions
// below share their state with the tests through these statics.
FakeCOM* s_fake = nullptr;
HRESULT s_registerResult = S_OK;
int s_registerCalls = 0;

HRESULT FakeRegister() {
  // Counted before the result is looked at, so failed attempts count as well.
  ++s_registerCalls;
  if (FAILED(s_registerResult)) return s_registerResult;
  return OleRegisterClass(CLSID_PerforceCOM, "p4com.dll") ? S_OK : E_FAIL;
}
// The class id is ignored and the fake itself is returned, with the reference that its
// QueryInterface adds. s_fake must be set before anything is created.
HRESULT FakeGetClassObject(REFCLSID, REFIID iid, void** object) { return s_fake->QueryInterface(iid, object); }

}  // namespace

TEST_F(PerforceCOMTest, RegisteringReportsEachMissingStep) {
  struct Row {
    const char* name;
    OleModule module;
    HRESULT result;
    const char* message;
  };
  // Each row gets one step further than the one before. "P4COM.DLL" is reported for its missing
  // function and not as a missing module, so module names match in any case.
  const Row rows[] = {
      {"no module", {"other.dll", &FakeRegister, nullptr, nullptr}, S_OK,
       "Failed to register perforce COM object - p4com.dll not found"},
      {"no register function", {"P4COM.DLL", nullptr, nullptr, nullptr}, S_OK,
       "Failed to register perforce COM object - register function not found"},
      {"a failing call", {"p4com.dll", &FakeRegister, nullptr, nullptr}, E_FAIL,
       "Failed to register perforce COM object - register call failed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A row of nulls ends the table.
    const OleModule table[] = {row.module, {nullptr, nullptr, nullptr, nullptr}};
    OleSetModuleTable(table);
    s_registerResult = row.result;
    RecordingLogger logger;
    EXPECT_FALSE(RegisterCOMServer(&logger));
    EXPECT_EQ(logger.m_lines, Lines{row.message});
    // Creation then fails too, with its own message after the reason.
    GetPerforceClient().SetConnection(
        std::make_unique<PerforceLocalDepot>((m_folder.GetPath() / "store").string(),
                                             (m_folder.GetPath() / "work").string()));
    // A client is put in beforehand to show that failed creation clears the caller's pointer
    // rather than leaving the old client there.
    ClientPointer client(new COMClient(nullptr, nullptr, nullptr));
    logger.m_lines.clear();
    EXPECT_FALSE(CreateCOMClient(&logger, nullptr, client));
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(logger.m_lines,
              (Lines{row.message, "Unable to initialize perforce connection - failed to obtain COM object"}));
    // The table ends with this pass of the loop, so the pointer to it is dropped first.
    OleSetModuleTable(nullptr);
  }
  // The result is static and would otherwise make registration fail in later tests.
  s_registerResult = S_OK;
}

TEST_F(PerforceCOMTest, AnUnregisteredClassIsRegisteredOnceAndTheObjectIsSetUpInOrder) {
  FakeCOM com;
  s_fake = &com;
  s_registerCalls = 0;
  const OleModule table[] = {{"p4com.dll", &FakeRegister, nullptr, &FakeGetClassObject},
                             {nullptr, nullptr, nullptr, nullptr}};
  OleSetModuleTable(table);
  // With the class unregistered, creation has to go through FakeRegister, which the call count
  // then confirms.
  ASSERT_TRUE(OleUnregisterClass(CLSID_PerforceCOM));
  RecordingLogger logger;
  {
    ClientPointer client;
    ASSERT_TRUE(CreateCOMClient(&logger, nullptr, client));
    EXPECT_EQ(s_registerCalls, 1);
    // The order is part of the check: protocol, tagged output and exception level are set up
    // before the client is handed out, and no connection is made yet.
    EXPECT_EQ(com.m_methods, (std::vector<uint32_t>{49, 30, 31, 29}));
    EXPECT_EQ(com.m_protocol, "api=61");
    EXPECT_EQ(com.m_exceptionLevel, 2);
    EXPECT_EQ(com.m_count, 1u);  // the creator's reference released, the client's kept
    EXPECT_EQ(client->GetRefCount(), 1u);
    // Registered now: the next creation registers nothing.
    ClientPointer second;
    ASSERT_TRUE(CreateCOMClient(&logger, nullptr, second));
    EXPECT_EQ(s_registerCalls, 1);
  }
  // Both clients are gone by now, so each must have released the one reference it held.
  EXPECT_EQ(com.m_count, 0u);
  EXPECT_TRUE(logger.m_lines.empty());

  // A failing set-up step stops the sequence and leaves no client.
  com.m_methods.clear();
  // The third step fails, so the list stops after 31 and 29 is missing. The object's reference
  // must be released on this path as well, as the count of 0 shows.
  com.m_failing = {kP4Tagged};
  ClientPointer client;
  EXPECT_FALSE(CreateCOMClient(&logger, nullptr, client));
  EXPECT_EQ(client, nullptr);
  EXPECT_EQ(com.m_methods, (std::vector<uint32_t>{49, 30, 31}));
  EXPECT_EQ(com.m_count, 0u);
  IErrorInfo* left = nullptr;
  if (GetErrorInfo(0, &left) == S_OK) left->Release();
  // The fake is about to leave the stack, so the static must not keep pointing at it.
  s_fake = nullptr;
}

TEST_F(PerforceCOMTest, OverTheStandInASubmittedEditIsNewerForASecondWorkspaceUntilItSyncs) {
  const std::filesystem::path root = m_folder.GetPath();
  ASSERT_TRUE(OleUnregisterClass(CLSID_PerforceCOM));
  auto alice = std::make_unique<PerforceLocalDepot>((root / "store").string(), (root / "alice").string(), "alice",
                                                    "alice-ws");
  // Ownership moves to the Perforce client on the next line, so the plain pointer is taken first.
  // It is valid only until another connection is set, and its last use comes before that.
  PerforceLocalDepot* aliceDepot = alice.get();
  GetPerforceClient().SetConnection(std::move(alice));
  RecordingLogger logger;
  ClientPointer client;
  ASSERT_TRUE(CreateCOMClient(&logger, nullptr, client));  // the real module, registered on the way
  HKEY key = nullptr;
  // The class key must now exist under the current user, which shows that creating the client
  // registered the real module.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER,
                          "Software\\Classes\\CLSID\\{0709D2DF-09E0-4DBF-AECB-9B997006C0B4}\\InprocServer32", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);

  // The depot path mirrors the folders below the workspace root, and its blank runs through every
  // command on the way.
  const std::string file = "//Data/Scripts/A Quest.osc";
  std::filesystem::create_directories(root / "alice/Data/Scripts");
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // file is added.
  std::ofstream(root / "alice/Data/Scripts/A Quest.osc", std::ios::binary) << "one";
  // The file is added by its local path and asked for by its depot path afterwards, so the depot
  // has to map one to the other.
  ASSERT_TRUE(client->AddFile((root / "alice/Data/Scripts/A Quest.osc").c_str()));
  FileInfo info;
  ASSERT_TRUE(client->GetFileInfo(file.c_str(), info));
  EXPECT_TRUE(IClient::IsCheckedOut(info));
  EXPECT_EQ(info.action, kAdd);
  int32_t number = 0;
  ASSERT_TRUE(client->CreateChangelist("First", {file}, number));
  EXPECT_EQ(number, 1);
  ASSERT_TRUE(client->SubmitNumberedChangelist(number));
  ASSERT_TRUE(client->CheckoutFile(file.c_str()));
  ASSERT_TRUE(client->LockFile(file.c_str(), true));
  std::ofstream(root / "alice/Data/Scripts/A Quest.osc", std::ios::binary) << "two";
  ASSERT_TRUE(client->CreateChangelist("Second", {file}, number));
  ASSERT_TRUE(client->SubmitNumberedChangelist(number));
  // Two submits, the add and the edit, make two revisions.
  EXPECT_EQ(aliceDepot->GetRevisionCount(file), 2);
  std::string folder;
  ASSERT_TRUE(client->GetDiskDirectory("//Data/Scripts/", folder));
  EXPECT_EQ(folder, (root / "alice/Data/Scripts/").string());
  std::vector<std::string> opened = {"stale"};
  ASSERT_TRUE(client->GetOpenedFiles(nullptr, opened));
  // Submitting closes the files of the changelist, so nothing is left open.
  EXPECT_TRUE(opened.empty());
  // The submitting workspace already has revision 2, the head, so nothing is newer for it.
  EXPECT_FALSE(client->NewerFilesAvailable("//Data/..."));

  // Bob's workspace has nothing yet: newer until it syncs.
  GetPerforceClient().SetConnection(std::make_unique<PerforceLocalDepot>(
      (root / "store").string(), (root / "bob").string(), "bob", "bob-ws"));
  // The same client object goes on as bob, because the connection was changed beneath it. The
  // store is shared and only the work folder is new, so the file exists in the depot but not yet
  // here.
  EXPECT_TRUE(client->NewerFilesAvailable("//Data/..."));
  std::vector<std::string> updated;
  ASSERT_TRUE(client->SyncAndGetUpdatedFiles("//Data/...", updated));
  EXPECT_EQ(updated, Lines{file});
  EXPECT_FALSE(client->NewerFilesAvailable("//Data/..."));
  std::ifstream synced(root / "bob/Data/Scripts/A Quest.osc", std::ios::binary);
  std::string text;
  synced >> text;
  // Bob gets the content of the second submit, not the first.
  EXPECT_EQ(text, "two");
  std::vector<FileInfo> infos;
  ASSERT_TRUE(client->GetAllFileInfo("//Data/...", infos));
  ASSERT_EQ(infos.size(), 1u);
  // Have and head are both 2, the equality that makes the file no longer newer. The head action is
  // the edit of the second submit, not the original add.
  EXPECT_EQ(infos[0].headRevision, 2);
  EXPECT_EQ(infos[0].haveRevision, 2);
  EXPECT_EQ(infos[0].headAction, kEdit);
  // One logger served the whole run, so an error logged by any step above would show here.
  EXPECT_TRUE(logger.m_lines.empty());
}
