// The real editor with version control on over a network master: the
// plugin's new navmesh and its cell, checked out in the version-control
// window and checked in, take the navmesh info map with them (checked out on
// the way), and the network master holds all three under master IDs; nothing
// is asked.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/VersionControlShareSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(NavmeshCheckInProgram, ANavmeshCheckedInTakesTheNavmeshInfoMapIntoTheNetworkMaster) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  PrepareShare(root, nullptr);
  const std::filesystem::path net = root / "Net";
  const auto before = RecordsByID(ReadWholeFile(net / SampleData::kMasterName));
  const auto plugin = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  const std::string navMeshID = FormIDColumnText(SampleData::kSampleNavMeshFormID);
  const std::string cellID = FormIDColumnText(SampleData::kSampleNavCellFormID);
  ASSERT_TRUE(plugin.count(SampleData::kSampleNavMeshFormID));
  ASSERT_EQ(plugin.at(SampleData::kSampleNavMeshFormID).substr(0, 4), "NAVM");
  ASSERT_TRUE(plugin.count(SampleData::kSampleNavCellFormID));
  ASSERT_EQ(plugin.at(SampleData::kSampleNavCellFormID).substr(0, 4), "CELL");
  ASSERT_TRUE(plugin.count(SampleData::kSampleNavMeshInfoMapFormID));
  const std::string& main = kMainWindowCaption;
  const std::string window = "版本控制";
  const std::filesystem::path boxes = root / "boxes.txt";
  const std::string script = "boxes|yes\nboxlog|" + boxes.string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\ngone|数据\nwait|" + main + " - [VardelSample.qdp]\n" +
                             "command|" + main + "|239\n" + "wait|" + window + "\n" +
                             "click|" + window + "|1036\nsleep|300\n" +
                             // The default water the cell names, which no file of the sample holds.
                             "selecttext|" + window + "|1449|00000018\n" +
                             "selecttext|" + window + "|1449|" + cellID + "\n" +
                             "selecttext|" + window + "|1449|" + navMeshID + "\n" +
                             "click|" + window + "|1020\nsleep|300\n" +
                             "click|" + window + "|1034\nsleep|300\n" +
                             "selecttext|" + window + "|1449|00000018\n" +
                             "selecttext|" + window + "|1449|" + cellID + "\n" +
                             "selecttext|" + window + "|1449|" + navMeshID + "\n" +
                             "filedialog|" + (net / SampleData::kMasterName).string() + "\n" +
                             "click|" + window + "|1017\n" +
                             "wait|Enter Check In Comment\n"
                             "settext|Enter Check In Comment|1000|Navmesh\n"
                             "click|Enter Check In Comment|1\n"
                             "gone|Enter Check In Comment\n"
                             "sleep|1500\n"
                             "click|" + window + "|2\ngone|" + window + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string shown = ReadWholeFile(boxes);
  EXPECT_EQ(shown.find("NavMesh Checkin"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Check in problems"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("NavMeshInfoMap"), std::string::npos) << shown;
  // Both new records, under master IDs the master did not hold before.
  const auto after = RecordsByID(ReadWholeFile(net / SampleData::kMasterName));
  for (const char* signature : {"CELL", "NAVM", "NAVI"}) {
    int added = 0;
    for (const auto& [id, record] : after) {
      if (record.compare(0, 4, signature) != 0 || before.count(id)) continue;
      ++added;
      EXPECT_EQ(id >> 24, 0u) << signature << " " << std::hex << id;
    }
    EXPECT_EQ(added, 1) << signature << "\n" << shown << ReadWholeFile(root / "EditorWarnings.txt");
  }
}
