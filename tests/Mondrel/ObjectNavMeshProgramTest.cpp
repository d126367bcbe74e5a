// Object navmesh mode in the real editor, over the open sample cell: the
// Object Window's "物件网格" on the sample static opens the navmesh module
// with its toolbar on "NavMeshGenCell", Ctrl+Alt+I opens the import dialog
// and Ctrl+Shift+N shows and hides the cutters, Ctrl+2 finds cover,
// Ctrl+Alt+W flags water and 3 opens the standard generation, with no
// warning and no error box; Ctrl+E then leaves the mode and the module.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ObjectNavMeshProgram, TheObjectWindowsCommandEditsAStaticsNavMeshInTheGenerationCell) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=8\r\n";  // the statics
  const std::string& main = kMainWindowCaption;
  const std::string view = "NavMeshGenCell [";
  const std::string toolbar = "导航网格";
  const std::string import = "导入物件导航网格";
  const std::string settings = "导航网格生成设置";
  const std::string script = LoadMasterScript() +
                             "boxlog|" + (root / "boxes.txt").string() + "\n" +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|SampleCELL [\n"
                             "sleep|500\n"
                             "settext|物件窗口|2557|SampleSTAT\n"
                             "sleep|1500\n"
                             "select|物件窗口|1041|0\n"
                             "command|物件窗口|40823\n"
                             "wait|" + toolbar + "\n" +
                             "wait|" + view + "\n" +
                             "sleep|500\n"
                             "key|" + view + "|0|73|ctrl,alt\n" +
                             "wait|" + import + "\n" +
                             "click|" + import + "|2\n" +
                             "gone|" + import + "\n" +
                             "key|" + view + "|0|78|ctrl,shift\n" +
                             "sleep|300\n"
                             "key|" + view + "|0|78|ctrl,shift\n" +
                             "sleep|300\n"
                             // Find cover, flag water, and the standard generation cancelled.
                             "key|" + view + "|0|50|ctrl\n" +
                             "sleep|300\n"
                             "key|" + view + "|0|87|ctrl,alt\n" +
                             "sleep|300\n"
                             "key|" + view + "|0|51\n" +
                             "wait|" + settings + "\n" +
                             "click|" + settings + "|2\n" +
                             "gone|" + settings + "\n" +
                             "key|" + view + "|0|69|ctrl\n" +
                             "gone|" + toolbar + "\n" +
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("NavMesh Generation cell missing."), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("Object Navmeshing mode"), std::string::npos) << warnings;
  // No box came up while the object was edited (closing may ask to save).
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find("ERROR"), std::string::npos) << boxes;
  EXPECT_EQ(boxes.find("Operation failure"), std::string::npos) << boxes;
}
