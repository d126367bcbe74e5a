// The globals in the real editor's Object Window: the sample master's global
// is read from its record, and its row shows its type letter, its value and
// its constant flag.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ObjectWindowGlobalsProgram, TheSampleGlobalsRowShowsItsTypeValueAndConstantFlag) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=58\r\n";  // the globals
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleGLOB\n"
                             "sleep|1500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n"
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // Editor ID, form ID, count, users, then type, value and constant.
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_EQ(rows.rfind("SampleGLOB\t00000809\t0\t0\tf\t0.750000\tY", 0), 0u) << rows;
}

// The global's dialog opens from its row by a double click: switched to a
// short and confirmed, the row shows the type letter s, the value's whole
// part and the changed mark.
TEST(ObjectWindowGlobalsProgram, TheGlobalsDialogSwitchesItToAShortRoundingItsValue) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=58\r\n";
  const std::string caption = "全局";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleGLOB\n"
                             "sleep|1500\n"
                             "boxes|yes\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + caption + "\n"
                             "click|" + caption + "|1033\n"
                             "click|" + caption + "|1\n"
                             "gone|" + caption + "\n"
                             "sleep|500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n"
                             "boxes|no\n"  // the changed file is not saved
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_EQ(rows.rfind("SampleGLOB\t00000809\t0 *\t0\ts\t0\tY", 0), 0u) << rows;
}
