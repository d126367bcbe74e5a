// Navmeshes in the real editor: with the sample plugin active, the Cell View
// lists the navmesh of "SampleNavCELL"; a save writes the plugin's navmesh
// and navmesh info map records back byte for byte; deleting the row (Yes)
// clears the navmesh, and after a save and a restart the cell lists none.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Script lines: the plugin loaded as the active file and the navmesh's cell
// (the second interior cell, after "SampleCELL") chosen in the Cell View.
std::string OpenSampleNavCellScript() {
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + kMainWindowCaption + " - [VardelSample.qdp]\n" +
         "wait|单元视野\n"
         "select|单元视野|1155|1\n"
         "sleep|300\n";
}

}  // namespace

TEST(NavMeshProgram, TheCellViewListsTheSampleNavMeshASaveKeepsItsRecordsAndDeletingItLasts) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path pluginPath = root / "Data" / SampleData::kPluginName;
  const std::map<uint32_t, std::string> stored = RecordsByID(ReadWholeFile(pluginPath));
  ASSERT_EQ(stored.count(SampleData::kSampleNavMeshFormID), 1u);
  ASSERT_EQ(stored.count(SampleData::kSampleNavMeshInfoMapFormID), 1u);

  const std::string& main = kMainWindowCaption;
  auto rows = [&](const char* name) { return "rows|单元视野|1156|" + (root / name).string() + "\n"; };
  const std::string first = OpenSampleNavCellScript() + rows("listed.txt") +
                            "command|" + main + "|40127\n"
                            "sleep|300\n"
                            "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, first), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string listed = ReadWholeFile(root / "listed.txt");
  EXPECT_EQ(listed.rfind("NavMesh  (4 Tris ISLAND)  *\t", 0), 0u) << listed;
  EXPECT_EQ(listed.find('\n'), listed.size() - 1) << listed;
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(pluginPath));
  for (uint32_t id : {SampleData::kSampleNavMeshFormID, SampleData::kSampleNavMeshInfoMapFormID}) {
    ASSERT_EQ(saved.count(id), 1u) << std::hex << id;
    EXPECT_TRUE(saved.at(id) == stored.at(id)) << std::hex << id;
  }

  const std::string deleting = OpenSampleNavCellScript() +
                               "select|单元视野|1156|0\n"
                               "boxes|yes\n"
                               "key|单元视野|1156|46\n"
                               "sleep|300\n" +
                               rows("deleted.txt") +
                               "boxes|no\n"
                               "command|" + main + "|40127\n"
                               "sleep|300\n"
                               "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, deleting), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "deleted.txt"), "");

  const std::string second = OpenSampleNavCellScript() + rows("restarted.txt") + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, second), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "restarted.txt"), "");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("PATHFINDING"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("NAVI"), std::string::npos) << warnings;
}
