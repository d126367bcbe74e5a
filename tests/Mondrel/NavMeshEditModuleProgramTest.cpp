// The navmesh edit module in the real editor, on the sample interior: Ctrl+E
// in the render window makes it current and opens the navmesh toolbar, its W
// key changes the draw mode without warnings, and Ctrl+E again goes back to
// the reference module and closes the toolbar; nothing asks a question. The
// sample exterior lists its own navmesh and opens the module quietly.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(NavMeshEditModuleProgram, CtrlEOpensTheModuleWithItsToolbarAndClosesItAgain) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string view = "SampleCELL [";
  const std::string toolbar = "导航网格";
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + view + "\n" +
                             "sleep|500\n"
                             "key|" + view + "|0|69|ctrl\n" +
                             "wait|" + toolbar + "\n" +
                             "sleep|300\n"
                             "key|" + view + "|0|87\n" +
                             "sleep|300\n"
                             "key|" + view + "|0|69|ctrl\n" +
                             "gone|" + toolbar + "\n" +
                             "key|" + view + "|0|69|ctrl\n" +
                             "wait|" + toolbar + "\n" +
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("Could not select"), std::string::npos) << warnings;
}

TEST(NavMeshEditModuleProgram, TheSampleExteriorListsItsNavMeshAndOpensTheModuleQuietly) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  const std::string toolbar = "导航网格";
  // Only the master is loaded (its row ticked, no file active).
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + "wait|" + main + "\n" +
                             "command|" + main + "|40017\n" +
                             "wait|数据\n"
                             "notify|数据|1056|-3|0\n"
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|单元视野\n"
                             "choose|单元视野|2083|SampleWRLD\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + view + "\n" +
                             "sleep|800\n"
                             "rows|单元视野|1156|" + (root / "objects.txt").string() + "\n" +
                             "key|" + view + "|0|69|ctrl\n" +
                             "wait|" + toolbar + "\n" +
                             "sleep|300\n"
                             "key|" + view + "|0|87\n" +
                             "sleep|300\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  // The exterior's navmesh is listed with its two triangles and form ID.
  const std::string objects = ReadWholeFile(root / "objects.txt");
  EXPECT_NE(objects.find("NavMesh  (2 Tris"), std::string::npos) << objects;
  EXPECT_NE(objects.find("00000984"), std::string::npos) << objects;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("PATHFINDING"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
}
