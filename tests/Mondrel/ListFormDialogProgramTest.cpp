// The list form's dialog in the real editor: the sample master's list form
// opens from its Object Window row; its first member moved down and
// confirmed, the reopened dialog lists the two members swapped and the row
// shows the changed mark. (The sample plugin renames the keyword.)

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ListFormDialogProgram, MovingTheFirstMemberDownSwapsTheMembersAndMarksTheListChanged) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=38\r\n";  // the list forms
  const std::string caption = "窗口列表";
  const std::string open = "notify|物件窗口|1041|-3|0\n"
                           "wait|" + caption + "\n";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleFLST\n"
                             "sleep|1500\n"
                             "boxes|yes\n" + open +
                             "rows|" + caption + "|2445|" + (root / "before.txt").string() + "\n"
                             "select|" + caption + "|2445|0\n"
                             "click|" + caption + "|4009\n"
                             "click|" + caption + "|1\n"
                             "gone|" + caption + "\n"
                             "sleep|500\n" + open +
                             "rows|" + caption + "|2445|" + (root / "after.txt").string() + "\n"
                             "click|" + caption + "|2\n"
                             "gone|" + caption + "\n"
                             "rows|物件窗口|1041|" + (root / "objects.txt").string() + "\n"
                             "boxes|no\n"  // the changed file is not saved
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "before.txt"), "0\tKYWD\tSampleKYWDChanged\t00000804\n1\tSTAT\tSampleSTAT\t00000822\n");
  EXPECT_EQ(ReadWholeFile(root / "after.txt"), "0\tSTAT\tSampleSTAT\t00000822\n1\tKYWD\tSampleKYWDChanged\t00000804\n");
  const std::string rows = ReadWholeFile(root / "objects.txt");
  EXPECT_EQ(rows.rfind("SampleFLST\t0000085B\t0 *", 0), 0u) << rows;
}
