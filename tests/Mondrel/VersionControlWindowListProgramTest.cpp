// The real editor's version-control window (239) on a share: clicks on the
// list's column headers sort the rows as drawn (a second click reverses, and
// a reopened window keeps the order while its sort column starts again at
// the form ID), Ctrl+F5 exports the rows to a text file, and "End Pending
// Check In" removes a lock a crashed editor left behind only on Yes.

#include <gtest/gtest.h>

#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/VersionControlShareSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kWindow = "版本控制";


// A script step: a left click on the list's header at x (a column's place).
std::string HeaderClick(int x) {
  const std::string at = std::to_string(x) + "|5";
  return "mousein|" + kWindow + "|1449|513|" + at + "|1\nmousein|" + kWindow + "|1449|514|" + at +
         "\nsleep|300\n";
}

// Where a click lands in each column (initial widths 4, 20, 145, 60, ...).
constexpr int kFormIDColumnX = 2;
constexpr int kEditorIDColumnX = 4 + 20 + 10;
constexpr int kTypeColumnX = 4 + 20 + 145 + 10;

int CompareIDs(const std::string& left, const std::string& right) {
  const unsigned long a = std::strtoul(left.c_str(), nullptr, 16);
  const unsigned long b = std::strtoul(right.c_str(), nullptr, 16);
  return a < b ? -1 : (a > b ? 1 : 0);
}
int CompareTexts(const std::string& left, const std::string& right) {
  return strcasecmp(left.c_str(), right.c_str());
}

// Whether the rows run in column's order by compare (descending: the other way), with more than one value.
::testing::AssertionResult RunsInOrder(const std::vector<std::vector<std::string>>& rows, size_t column,
                                       const std::function<int(const std::string&, const std::string&)>& compare,
                                       bool descending) {
  bool varied = false;
  for (size_t row = 1; row < rows.size(); ++row) {
    if (rows[row].size() <= column || rows[row - 1].size() <= column) {
      return ::testing::AssertionFailure() << "row " << row << " has no column " << column;
    }
    const int order = compare(rows[row - 1][column], rows[row][column]);
    varied = varied || order != 0;
    if (descending ? order < 0 : order > 0) {
      return ::testing::AssertionFailure() << "rows " << row - 1 << " and " << row << ": '" << rows[row - 1][column]
                                           << "' then '" << rows[row][column] << "'";
    }
  }
  if (!varied) return ::testing::AssertionFailure() << "the column holds one value in " << rows.size() << " rows";
  return ::testing::AssertionSuccess();
}

// The sample folder on a share, the plugin loaded as the active file and the window opened.
struct WindowRun {
  TemporaryWorkingFolder folder;
  std::filesystem::path root = folder.GetPath();

  bool Prepare() {
    if (!PrepareSampleDataFolder(root)) return false;
    PrepareShare(root, nullptr);
    return true;
  }
  std::filesystem::path File(const char* name) const { return root / name; }
  std::string Opening() const {
    return "boxes|yes\nboxlog|" + File("boxes.txt").string() + "\n" + LoadActivePluginScript() + "command|" +
           kMainWindowCaption + "|239\nwait|" + kWindow + "\n";
  }
  std::string Rows(const char* name) const { return "rows|" + kWindow + "|1449|" + File(name).string() + "\n"; }
  static std::string Closing() {
    return "click|" + kWindow + "|2\ngone|" + kWindow + "\nclose|" + kMainWindowCaption + "\n";
  }
  int Run(const std::string& script) { return RunEditorWithScript(root, script); }
  std::string Report() const { return ReadWholeFile(File("boxes.txt")) + ReadWholeFile(root / "EditorWarnings.txt"); }
};

}  // namespace

// All forms listed: the opened window shows them by form ID; a click on the
// "Form ID" header reverses that and a second one restores it; "Editor ID"
// and the type column sort by their texts, again reversed by a second click.
// Closed and opened again, the window shows the changed forms in its last
// order (the type column's), and a click on "Form ID" then sorts them
// descending: the sort column starts again at the form ID.
TEST(VersionControlWindowListProgram, ColumnClicksSortTheDrawnRowsAndASecondClickReverses) {
  WindowRun run;
  ASSERT_TRUE(run.Prepare());
  const std::string script = run.Opening() + "click|" + kWindow + "|1036\nsleep|300\n" + run.Rows("opened.txt") +
                             HeaderClick(kFormIDColumnX) + run.Rows("id-down.txt") + HeaderClick(kFormIDColumnX) +
                             run.Rows("id-up.txt") + HeaderClick(kEditorIDColumnX) + run.Rows("text-up.txt") +
                             HeaderClick(kEditorIDColumnX) + run.Rows("text-down.txt") + HeaderClick(kTypeColumnX) +
                             run.Rows("type-up.txt") + "click|" + kWindow + "|2\ngone|" + kWindow + "\ncommand|" +
                             kMainWindowCaption + "|239\nwait|" + kWindow + "\nsleep|300\n" + run.Rows("reopened.txt") + HeaderClick(kFormIDColumnX) +
                             run.Rows("reopened-id.txt") + WindowRun::Closing();
  ASSERT_EQ(run.Run(script), 0) << run.Report();
  const auto opened = ReadRowCells(run.File("opened.txt"));
  ASSERT_GT(opened.size(), 20u) << run.Report();
  EXPECT_TRUE(RunsInOrder(opened, 0, CompareIDs, false));
  const auto idDown = ReadRowCells(run.File("id-down.txt"));
  EXPECT_TRUE(RunsInOrder(idDown, 0, CompareIDs, true));
  EXPECT_EQ(idDown, std::vector<std::vector<std::string>>(opened.rbegin(), opened.rend()));
  EXPECT_EQ(ReadRowCells(run.File("id-up.txt")), opened);
  const auto textUp = ReadRowCells(run.File("text-up.txt"));
  EXPECT_TRUE(RunsInOrder(textUp, 2, CompareTexts, false));
  EXPECT_TRUE(RunsInOrder(ReadRowCells(run.File("text-down.txt")), 2, CompareTexts, true));
  EXPECT_EQ(textUp.size(), opened.size());
  EXPECT_TRUE(RunsInOrder(ReadRowCells(run.File("type-up.txt")), 3, CompareTexts, false));
  EXPECT_TRUE(RunsInOrder(ReadRowCells(run.File("reopened.txt")), 3, CompareTexts, false));
  EXPECT_TRUE(RunsInOrder(ReadRowCells(run.File("reopened-id.txt")), 0, CompareIDs, true));
}

// Ctrl+F5 in the list asks whether to export and writes the file chosen: the
// column captions, then every row as the window draws it, tab-separated.
TEST(VersionControlWindowListProgram, CtrlF5ExportsTheRowsToATextFile) {
  WindowRun run;
  ASSERT_TRUE(run.Prepare());
  const std::filesystem::path exported = run.File("export.txt");
  const std::string script = run.Opening() + "click|" + kWindow + "|1036\nsleep|300\n" + run.Rows("shown.txt") +
                             "filedialog|" + exported.string() + "\nkey|" + kWindow + "|1449|116|ctrl\nsleep|800\n" +
                             WindowRun::Closing();
  ASSERT_EQ(run.Run(script), 0) << run.Report();
  const std::string boxes = ReadWholeFile(run.File("boxes.txt"));
  EXPECT_NE(boxes.find("List Export|Export list view data to text file?"), std::string::npos) << boxes;
  EXPECT_EQ(boxes.find("No data available."), std::string::npos) << boxes;
  const std::vector<std::string> lines = SplitWrittenLines(ReadWholeFile(exported));
  const std::vector<std::string> shown = SplitWrittenLines(ReadWholeFile(run.File("shown.txt")));
  ASSERT_GT(shown.size(), 20u);
  ASSERT_EQ(lines.size(), shown.size() + 1) << run.Report();
  EXPECT_EQ(lines[0].rfind("Form ID\tDeleted\tEditor ID\t", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("\tFile\tCurrent User\tLast User\t"), std::string::npos) << lines[0];
  for (size_t row = 0; row < shown.size(); ++row) EXPECT_EQ(lines[row + 1], shown[row] + "\t") << row;
}

// A check-in lock left on the share by a crashed editor (its first byte the
// user's slot) enables "End Pending Check In". Its question comes first; Yes
// removes the lock (after a second question when the lock is another user's)
// and a check-in then goes through; No leaves the lock as it was, and the
// check-in is refused while another user holds it.
TEST(VersionControlWindowListProgram, EndPendingCheckInRemovesACrashedEditorsLockOnlyOnYes) {
  const std::string confirm = "Confirm|Are you sure you want to cancel the current pending checkin.";
  const std::string other = "Confirm|You are not the user currently flagged as checking in.";
  struct Case {
    uint8_t slot;  // of the lock: 1 is the user's, 2 another's
    bool yes;
  };
  for (const Case& c : {Case{1, true}, Case{2, true}, Case{2, false}}) {
    SCOPED_TRACE(std::to_string(c.slot) + (c.yes ? " yes" : " no"));
    WindowRun run;
    ASSERT_TRUE(run.Prepare());
    const std::string login = LoginName();
    ASSERT_FALSE(login.empty());
    WriteShareUsers(run.root / "Net", {login, "Crashed"});
    const std::filesystem::path lock = CheckInLockFile(run.root);
    std::ofstream(lock, std::ios::binary) << char(c.slot);
    const std::filesystem::path master = run.root / "Net" / SampleData::kMasterName;
    const std::string before = ReadWholeFile(master);
    const std::string checkIn = "click|" + kWindow + "|1036\nsleep|300\nselecttext|" + kWindow +
                                "|1449|01000800\nclick|" + kWindow + "|1020\nsleep|300\nclick|" + kWindow +
                                "|1034\nsleep|300\nselecttext|" + kWindow + "|1449|01000800\nfiledialog|" +
                                master.string() + "\nclick|" + kWindow + "|1017\n";
    const std::string comment =
        "wait|Enter Check In Comment\nsettext|Enter Check In Comment|1000|After the crash\n"
        "click|Enter Check In Comment|1\ngone|Enter Check In Comment\nsleep|1500\n";
    const std::string script = run.Opening() + "enabled|" + kWindow + "|1021|" + run.File("before.txt").string() +
                               "\nboxes|" + (c.yes ? "yes" : "no") + "\nclick|" + kWindow +
                               "|1021\nsleep|500\nboxes|yes\nenabled|" + kWindow + "|1021|" +
                               run.File("after.txt").string() + "\n" + checkIn + (c.yes ? comment : "sleep|1500\n") +
                               WindowRun::Closing();
    ASSERT_EQ(run.Run(script), 0) << run.Report();
    const std::string boxes = ReadWholeFile(run.File("boxes.txt"));
    EXPECT_EQ(ReadWholeFile(run.File("before.txt")), "1");
    EXPECT_EQ(CountOccurrences(boxes, confirm), 1u) << boxes;
    // The second question only for another user's lock, after a Yes to the first.
    EXPECT_EQ(CountOccurrences(boxes, other), c.slot != 1 && c.yes ? 1u : 0u) << boxes;
    EXPECT_EQ(ReadWholeFile(run.File("after.txt")), c.yes ? "0" : "1");
    if (c.yes) {
      // The check-in took the lock afresh and gave it back; the new form is in the master.
      EXPECT_FALSE(std::filesystem::exists(lock));
      EXPECT_NE(ReadWholeFile(master), before) << boxes;
      EXPECT_NE(ReadWholeFile(master).find("SampleAdded0"), std::string::npos) << boxes;
    } else {
      EXPECT_EQ(ReadWholeFile(lock), std::string(1, char(c.slot)));
      EXPECT_NE(boxes.find("Failed|Check in canceled. User 'Crashed' is currently checking in"), std::string::npos)
          << boxes;
      EXPECT_EQ(ReadWholeFile(master), before);
    }
  }
}
