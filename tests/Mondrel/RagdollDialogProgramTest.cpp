// The ragdoll dialog in the real editor: a double click on the sample
// ragdoll opens it with its six pages; Preview builds a ragdoll controller on
// the sample skeleton and shows its answers (controller built, skeletons
// mapped, constraints powered); a new editor ID typed in the dialog is kept
// by OK, saved with the plugin and read back on the next start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(RagdollDialogProgram, AnEditedRagdollIsSavedWithThePluginAndReadBackOnTheNextStart) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=65\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string caption = "Ragdoll";
  const std::string edit = OpenDataDialogWithActivePluginScript() +
                           "click|数据|1\n"
                           "gone|数据\n"
                           "wait|" + main + " - [VardelSample.qdp]\n"
                           "settext|物件窗口|2557|SampleRGDL\n"
                           "sleep|1500\n"
                           "notify|物件窗口|1041|-3|0\n"
                           "wait|" + caption + "\n"
                           "click|" + caption + "|2331\n"
                           "sleep|300\n"
                           "shown|" + caption + "|5132|" + (root / "built.txt").string() + "\n" +
                           "shown|" + caption + "|5135|" + (root / "failed.txt").string() + "\n" +
                           "shown|" + caption + "|5134|" + (root / "mapped.txt").string() + "\n" +
                           "shown|" + caption + "|5131|" + (root / "powered.txt").string() + "\n" +
                           "sleep|300\n"
                           "key|" + caption + "|1777|39\n"  // the feedback page
                           "sleep|300\n"
                           "settext|" + caption + "|5500|EditedRagdoll\n"
                           "click|" + caption + "|1\n"
                           "gone|" + caption + "\n"
                           "command|" + main + "|40127\n"
                           "sleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "built.txt"), "1");
  EXPECT_EQ(ReadWholeFile(root / "failed.txt"), "0");
  EXPECT_EQ(ReadWholeFile(root / "mapped.txt"), "1");
  EXPECT_EQ(ReadWholeFile(root / "powered.txt"), "1");

  const std::string read = OpenDataDialogWithActivePluginScript() +
                           "click|数据|1\n"
                           "gone|数据\n"
                           "wait|" + main + " - [VardelSample.qdp]\n"
                           "settext|物件窗口|2557|EditedRagdoll\n"
                           "sleep|1500\n"
                           "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n" +
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_EQ(rows.rfind("EditedRagdoll", 0), 0u) << rows;
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt").find("Failed to create tab window."), std::string::npos);
}
