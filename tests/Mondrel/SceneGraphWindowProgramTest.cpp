// F10 in the real editor: over SampleNavMeshCELL with nothing selected the
// "Scene Graph" window opens on the scene root and lists the sample
// interior's objects (the sphere primitive's node among them); closing it
// leaves the editor quiet.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(SceneGraphWindowProgram, F10ListsTheSceneUnderTheCameraAndClosesQuietly) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string cell = "SampleNavMeshCELL [";
  const std::string window = "Scene Graph";
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|2\n"  // after SampleCELL and SampleNavCELL
                             "wait|" + cell + "\n"
                             "sleep|1000\n"
                             "key|" + cell + "|0|121\n"  // F10
                             "wait|" + window + "\n"
                             "rows|" + window + "|0#0|" + (root / "tree.txt").string() + "\n" +
                             "close|" + window + "\n" + "gone|" + window + "\n" +
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string tree = ReadWholeFile(root / "tree.txt");
  ASSERT_FALSE(tree.empty());
  EXPECT_NE(tree.front(), ' ') << "the first line is the root, not indented";
  EXPECT_NE(tree.find("Sphere"), std::string::npos) << tree.substr(0, 2000);
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), kSampleDataLoadWarnings);
}
