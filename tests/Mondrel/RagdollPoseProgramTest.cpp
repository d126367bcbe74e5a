// The sample posed ragdoll in the real editor: SampleNavMeshCELL's
// reference on the posed ragdoll model stands in the pose its record
// stores (F10's scene graph lists the pelvis where the pose puts it, not
// where the model has it), and the cell loads without a warning.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(RagdollPoseProgram, TheSampleReferenceStandsInItsStoredPose) {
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
  const size_t model = tree.find("PosedRagdoll.nif\" (0,256,0)");  // the reference's root, where it stands
  ASSERT_NE(model, std::string::npos) << tree.substr(0, 2000);
  // The model's pelvis stands 70 units up; the stored pose has it at 12.
  const std::string below = tree.substr(model);
  const size_t pelvis = below.find("\"Bip01 Pelvis\"");
  ASSERT_NE(pelvis, std::string::npos) << below.substr(0, 2000);
  EXPECT_EQ(below.compare(pelvis, 23, "\"Bip01 Pelvis\" (0,0,12)"), 0) << below.substr(pelvis, 80);
  const size_t arm = below.find("\"Bip01 R UpperArm\" (15,0,10)");
  EXPECT_NE(arm, std::string::npos) << below.substr(0, 2000);
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), kSampleDataLoadWarnings);
}
