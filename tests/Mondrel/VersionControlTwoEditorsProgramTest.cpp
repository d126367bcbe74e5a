// Two real editors on one share, run side by side, each in a game folder of
// its own and run by its own user. The first checks a static out after the
// second has loaded: the second's check-out is refused by the share's
// check-out byte. The second, started again while the first holds the form,
// lists it under "All checked out" with the first user as its current user.
// The first then checks the form in; the second, started once more, takes
// the new master, shows the first user as the form's last user and checks
// the form out.

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/VersionControlShareSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kWindow = "版本控制";

// The row of a "rows" file whose first cell is id, its cells; empty when none.
std::vector<std::string> RowOf(const std::filesystem::path& rows, uint32_t id) {
  for (const std::vector<std::string>& cells : ReadRowCells(rows)) {
    if (cells.front() == FormIDColumnText(id)) return cells;
  }
  return {};
}

// The share's check-out byte of a form of the sample master.
int CheckOutByte(const std::filesystem::path& net, uint32_t id) {
  const std::string users =
      ReadWholeFile(net / (std::filesystem::path(SampleData::kMasterName).stem().string() + ".fud"));
  return users.size() > (id & 0xFFFFFF) ? int(uint8_t(users[id & 0xFFFFFF])) : -1;
}

// Script lines: boxes answered Yes and logged, then (once the file to wait
// for exists, when one is given) the window opened on the editor's plugin.
std::string OpenWindowScript(const std::filesystem::path& boxes, const std::filesystem::path& waitFor = {}) {
  const std::string wait = waitFor.empty() ? std::string() : "waitfile|" + waitFor.string() + "|240\n";
  return "boxes|yes\nboxlog|" + boxes.string() + "\n" + wait + LoadActivePluginScript() + "command|" +
         kMainWindowCaption + "|239\nwait|" + kWindow + "\n";
}
std::string ViewRowsScript(int view, const std::filesystem::path& rows) {
  return "click|" + kWindow + "|" + std::to_string(view) + "\nsleep|300\nrows|" + kWindow + "|1449|" + rows.string() +
         "\n";
}
std::string CheckOutScript(uint32_t id) {
  return "selecttext|" + kWindow + "|1449|" + FormIDColumnText(id) + "\nclick|" + kWindow + "|1020\nsleep|500\n";
}
std::string CloseScript() { return "click|" + kWindow + "|2\ngone|" + kWindow + "\nclose|" + kMainWindowCaption + "\n"; }

}  // namespace

TEST(VersionControlTwoEditorsProgram, AFormOneEditorHoldsIsShownAsItsAndRefusedToTheOther) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path first = folder.GetPath();
  const std::filesystem::path second = first.parent_path() / "second";
  ASSERT_TRUE(PrepareSampleDataFolder(first));
  std::filesystem::create_directories(second);
  std::filesystem::copy(first, second, std::filesystem::copy_options::recursive);
  PrepareShare(first, nullptr);
  JoinShare(second, first);
  const std::filesystem::path net = first / "Net";
  WriteShareUsers(net, {"Alda", "Bren"});
  RunEditorAsUser(first, "Alda");
  RunEditorAsUser(second, "Bren");

  // A static of the master that the plugin leaves alone.
  const auto plugin = RecordsByID(ReadWholeFile(first / "Data" / SampleData::kPluginName));
  const auto masterBefore = RecordsByID(ReadWholeFile(net / SampleData::kMasterName));
  uint32_t id = 0;
  for (const auto& [formID, record] : masterBefore) {
    if (id == 0 && record.compare(0, 4, "STAT") == 0 && !plugin.count(formID)) id = formID;
  }
  ASSERT_NE(id, 0u);

  // The first editor, once the second has loaded, checks the static out and
  // holds it until the second has looked again from a fresh start.
  const std::filesystem::path loaded = second / "loaded.txt";
  const std::filesystem::path held = first / "held.txt";
  const std::filesystem::path turn = first.parent_path() / "second-done";
  const std::string firstScript =
      OpenWindowScript(first / "boxes.txt") + ViewRowsScript(1036, first / "all.txt") + "waitfile|" +
      loaded.string() + "|240\n" + CheckOutScript(id) + ViewRowsScript(1034, held) + "waitfile|" + turn.string() +
      "|240\n" + "selecttext|" + kWindow + "|1449|" + FormIDColumnText(id) + "\nfiledialog|" +
      (net / SampleData::kMasterName).string() + "\nclick|" + kWindow +
      "|1017\nwait|Enter Check In Comment\nsettext|Enter Check In Comment|1000|Alda's static\n"
      "click|Enter Check In Comment|1\ngone|Enter Check In Comment\nsleep|1500\n" +
      ViewRowsScript(1034, first / "after.txt") + CloseScript();
  // The second editor loads after the first (the loads take the share's
  // check-out file in turn) and before the check-out: its form says nobody
  // holds it, so the share's check-out byte refuses it.
  const std::string earlyScript = OpenWindowScript(second / "boxes.txt", first / "all.txt") +
                                  ViewRowsScript(1036, loaded) +
                                  "waitfile|" + held.string() + "|240\n" + CheckOutScript(id) +
                                  ViewRowsScript(1034, second / "owned.txt") + CloseScript();
  const pid_t firstEditor = StartEditorWithScript(first, firstScript);
  const int earlyResult = RunEditorWithScript(second, earlyScript);
  const int byteAfterEarly = CheckOutByte(net, id);
  // Started while the first holds the form: its load takes the holder from
  // the share, "All checked out" shows Alda, and the check-out is refused
  // by the form's own stamp, without a box.
  const std::string lateScript = OpenWindowScript(second / "boxes-late.txt") +
                                 ViewRowsScript(1035, second / "checked-out.txt") + CheckOutScript(id) +
                                 ViewRowsScript(1034, second / "owned-late.txt") + CloseScript();
  const int lateResult = earlyResult == 0 ? RunEditorWithScript(second, lateScript) : -3;
  const int byteWhileHeld = CheckOutByte(net, id);
  std::ofstream(turn) << "1";
  const int firstResult = WaitForEditor(firstEditor, 240);
  ASSERT_EQ(earlyResult, 0) << ReadWholeFile(second / "boxes.txt") << ReadWholeFile(second / "EditorWarnings.txt");
  ASSERT_EQ(lateResult, 0) << ReadWholeFile(second / "boxes-late.txt") << ReadWholeFile(second / "EditorWarnings.txt");
  ASSERT_EQ(firstResult, 0) << ReadWholeFile(first / "boxes.txt") << ReadWholeFile(first / "EditorWarnings.txt");

  // The first editor held it as Alda's.
  const std::vector<std::string> listed = RowOf(first / "all.txt", id);
  ASSERT_EQ(listed.size(), 8u) << ReadWholeFile(first / "all.txt");
  const std::string editorID = listed[2];
  const std::vector<std::string> heldRow = RowOf(held, id);
  ASSERT_EQ(heldRow.size(), 8u) << ReadWholeFile(held);
  EXPECT_EQ(heldRow[5], "Alda");
  EXPECT_EQ(byteAfterEarly, 1);
  EXPECT_EQ(byteWhileHeld, 1);
  // The early second editor: the prevention box, and the form is not its own.
  const std::string earlyBoxes = ReadWholeFile(second / "boxes.txt");
  EXPECT_NE(earlyBoxes.find("Warning|" + editorID + " (" + FormIDColumnText(id) +
                            ") was checked out by Alda. Check out prevented."),
            std::string::npos)
      << earlyBoxes;
  EXPECT_TRUE(RowOf(second / "owned.txt", id).empty()) << ReadWholeFile(second / "owned.txt");
  // The late one: Alda's form among the checked-out ones, refused quietly.
  const std::vector<std::string> shown = RowOf(second / "checked-out.txt", id);
  ASSERT_EQ(shown.size(), 8u) << ReadWholeFile(second / "checked-out.txt");
  EXPECT_EQ(shown[2], editorID);
  EXPECT_EQ(shown[3], "STAT");
  EXPECT_EQ(shown[4], SampleData::kMasterName);
  EXPECT_EQ(shown[5], "Alda");
  const std::string lateBoxes = ReadWholeFile(second / "boxes-late.txt");
  EXPECT_EQ(lateBoxes.find("Check out prevented"), std::string::npos) << lateBoxes;
  EXPECT_TRUE(RowOf(second / "owned-late.txt", id).empty()) << ReadWholeFile(second / "owned-late.txt");

  // Checked in: nobody holds it, and the share's master carries Alda as its last user.
  EXPECT_EQ(CheckOutByte(net, id), 0);
  EXPECT_TRUE(RowOf(first / "after.txt", id).empty()) << ReadWholeFile(first / "after.txt");
  const auto masterAfter = RecordsByID(ReadWholeFile(net / SampleData::kMasterName));
  ASSERT_TRUE(masterAfter.count(id));
  uint32_t stamp = 0;
  std::memcpy(&stamp, masterAfter.at(id).data() + 16, 4);
  EXPECT_EQ(stamp >> 24, 0u);
  EXPECT_EQ((stamp >> 16) & 0xFF, 1u);
  EXPECT_NE(masterAfter.at(id), masterBefore.at(id));

  // The second editor again: it takes the share's new master, sees Alda as the last user and checks the form out.
  const std::string againScript = OpenWindowScript(second / "boxes-again.txt") +
                                  ViewRowsScript(1036, second / "all-again.txt") + CheckOutScript(id) +
                                  ViewRowsScript(1034, second / "owned-again.txt") + CloseScript();
  ASSERT_EQ(RunEditorWithScript(second, againScript), 0) << ReadWholeFile(second / "boxes-again.txt");
  const std::string againBoxes = ReadWholeFile(second / "boxes-again.txt");
  EXPECT_NE(againBoxes.find("File Update Available|"), std::string::npos) << againBoxes;
  EXPECT_EQ(againBoxes.find("Check out prevented"), std::string::npos) << againBoxes;
  const std::vector<std::string> again = RowOf(second / "all-again.txt", id);
  ASSERT_EQ(again.size(), 8u);
  EXPECT_EQ(again[5], "");
  EXPECT_EQ(again[6], "Alda");
  const std::vector<std::string> owned = RowOf(second / "owned-again.txt", id);
  ASSERT_EQ(owned.size(), 8u) << ReadWholeFile(second / "owned-again.txt");
  EXPECT_EQ(owned[5], "Bren");
  EXPECT_EQ(CheckOutByte(net, id), 2);
}
