// The navmesh obstacle manager in the real editor: with "SampleNavCELL"
// open, its door standing closed on the navmesh with its collision on an
// obstacle layer, Navmesh > "更新障碍物管理器" refreshes the obstacle work
// (twice) without a notice, and the plugin's save keeps its navmesh and the
// door as they were: the editor runs no obstacle task, so no navmesh is cut.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(NavMeshObstacleProgram, UpdatingTheObstacleManagerLeavesTheSavedNavMeshAsItWas) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path pluginPath = root / "Data" / SampleData::kPluginName;
  const std::map<uint32_t, std::string> stored = RecordsByID(ReadWholeFile(pluginPath));
  ASSERT_EQ(stored.count(SampleData::kSampleNavMeshFormID), 1u);
  ASSERT_EQ(stored.count(SampleData::kSampleNavDoorReferenceFormID), 1u);

  const std::string& main = kMainWindowCaption;
  const std::string script = OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "wait|单元视野\n"
                             "select|单元视野|1155|1\n"
                             "sleep|300\n"
                             "rows|单元视野|1156|" + (root / "objects.txt").string() + "\n"
                             "command|" + main + "|40585\n"
                             "sleep|200\n"
                             "command|" + main + "|40585\n"
                             "sleep|200\n"
                             "command|" + main + "|40127\n"
                             "sleep|300\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
  const std::string objects = ReadWholeFile(root / "objects.txt");
  EXPECT_NE(objects.find(std::string(SampleData::kSampleNavDoorEditorID) + " *\t01000932\t"), std::string::npos)
      << objects;
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(pluginPath));
  for (uint32_t id : {SampleData::kSampleNavMeshFormID, SampleData::kSampleNavDoorReferenceFormID}) {
    ASSERT_EQ(saved.count(id), 1u) << std::hex << id;
    EXPECT_TRUE(saved.at(id) == stored.at(id)) << std::hex << id;
  }
}
