// Navmeshes in the real editor: with the sample plugin active, the Cell View
// lists the navmesh of "SampleNavCELL" and the road marker on it; a save
// writes the plugin's navmesh and navmesh info map records back byte for
// byte; deleting the navmesh's row (Yes) clears the navmesh, and after a save
// and a restart the cell lists only the marker. Deleting the road marker's
// row leaves the saved road paths empty and takes the road flag off the
// navmesh's info.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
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

// The data of the first sub-record of code in a record (header included); "" without one.
std::string SubRecord(const std::string& record, const char* code) {
  for (size_t offset = 24; offset + 6 <= record.size();) {
    uint16_t size = 0;
    std::memcpy(&size, record.data() + offset + 4, 2);
    if (record.compare(offset, 4, code) == 0) return record.substr(offset + 6, size);
    offset += 6 + size;
  }
  return "";
}

// The data of the navmesh info sub-record (NVMI) of navMeshID in a navmesh info map record; "" without one.
std::string InfoOf(const std::string& record, uint32_t navMeshID) {
  for (size_t offset = 24; offset + 6 <= record.size();) {
    uint16_t size = 0;
    std::memcpy(&size, record.data() + offset + 4, 2);
    uint32_t id = 0;
    if (size >= 4) std::memcpy(&id, record.data() + offset + 6, 4);
    if (record.compare(offset, 4, "NVMI") == 0 && id == navMeshID) return record.substr(offset + 6, size);
    offset += 6 + size;
  }
  return "";
}

std::string LittleEndianWords(std::initializer_list<uint32_t> words) {
  std::string out;
  for (uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) out += char((word >> shift) & 0xFF);
  }
  return out;
}

// The flags word of a navmesh info sub-record (after the navmesh ID).
uint32_t InfoFlags(const std::string& info) {
  uint32_t flags = 0;
  if (info.size() >= 8) std::memcpy(&flags, info.data() + 4, 4);
  return flags;
}

constexpr uint32_t kRoadFlag = 0x40;
// The road marker's row among SampleNavCELL's objects (after the navmesh and the door).
constexpr int kMarkerRow = 2;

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
  // The navmesh, then the door and the road marker on it.
  const std::string referenceRows = "SampleNavDoor *\t01000932\t门\t\t\t--\t--\t\t\n"
                                "SampleRoadMarker *\t01000805\t静止\t\t\t--\t--\t\t\n";
  EXPECT_EQ(listed.rfind("NavMesh  (4 Tris ISLAND)  *\t", 0), 0u) << listed;
  EXPECT_EQ(listed.substr(listed.find('\n') + 1), referenceRows) << listed;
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
  EXPECT_EQ(ReadWholeFile(root / "deleted.txt"), referenceRows);

  const std::string second = OpenSampleNavCellScript() + rows("restarted.txt") + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, second), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "restarted.txt"), referenceRows);
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("PATHFINDING"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("NAVI"), std::string::npos) << warnings;
}

TEST(NavMeshProgram, DeletingTheRoadMarkerLeavesTheSavedRoadPathsEmpty) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path pluginPath = root / "Data" / SampleData::kPluginName;
  const uint32_t navMesh = SampleData::kSampleNavMeshFormID;
  const std::map<uint32_t, std::string> stored = RecordsByID(ReadWholeFile(pluginPath));
  ASSERT_EQ(stored.count(SampleData::kSampleNavMeshInfoMapFormID), 1u);
  const std::string& storedMap = stored.at(SampleData::kSampleNavMeshInfoMapFormID);
  // The marker's navmesh is the one road info: one slot with its own path, and its index 0.
  ASSERT_EQ(SubRecord(storedMap, "NVPP"), LittleEndianWords({1, 1, navMesh, 1, navMesh, 0}));
  ASSERT_EQ(InfoFlags(InfoOf(storedMap, navMesh)) & kRoadFlag, kRoadFlag);

  const std::string& main = kMainWindowCaption;
  const std::string script = OpenSampleNavCellScript() +
                             "select|单元视野|1156|" + std::to_string(kMarkerRow) + "\n"
                             "boxes|yes\n"
                             "key|单元视野|1156|46\n"
                             "sleep|300\n"
                             "boxes|no\n"
                             "command|" + main + "|40127\n"
                             "sleep|300\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(pluginPath));
  // The marker, a form of the plugin itself, is gone from it.
  ASSERT_EQ(stored.count(SampleData::kSampleRoadMarkerFormID), 1u);
  EXPECT_EQ(saved.count(SampleData::kSampleRoadMarkerFormID), 0u);
  ASSERT_EQ(saved.count(SampleData::kSampleNavMeshInfoMapFormID), 1u);
  const std::string& savedMap = saved.at(SampleData::kSampleNavMeshInfoMapFormID);
  EXPECT_EQ(SubRecord(savedMap, "NVPP"), LittleEndianWords({0, 0}));
  const std::string info = InfoOf(savedMap, navMesh);
  ASSERT_GE(info.size(), 8u);
  EXPECT_EQ(info.substr(0, 4), LittleEndianWords({navMesh}));
  EXPECT_EQ(InfoFlags(info) & kRoadFlag, 0u);
  EXPECT_EQ(InfoFlags(info) | kRoadFlag, InfoFlags(InfoOf(storedMap, navMesh)));
  // The master's unedited navmeshes, the interior's and the exterior's, keep their infos byte for byte.
  for (const uint32_t kept : {SampleData::kSampleInteriorNavMeshFormID, SampleData::kSampleExteriorNavMeshFormID}) {
    SCOPED_TRACE(kept);
    ASSERT_GE(InfoOf(storedMap, kept).size(), 8u);
    EXPECT_EQ(InfoOf(savedMap, kept), InfoOf(storedMap, kept));
  }
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("PATHFINDING"), std::string::npos) << warnings;
}
