// The navmesh generation settings in the real editor, with the master loaded
// and the sample cell open: the menu opens dialog 338, the defaults button
// and two typed fields are kept (clamped) after OK and shown again when the
// dialog reopens; the Recast menu opens dialog 5498, a typed region size is
// kept after OK, and its defaults button puts it back. OK in dialog 338,
// and OK in dialog 5498 through Recast, generates the open cell: the floor
// around the sample crate becomes the cell's navmesh, which the save writes.
// Auto-generating the sample worldspace with Recast gives each of its two
// cells one navmesh, marked auto-generated, linked across their shared side,
// holed at the crate and water-flagged under (1, 0)'s water, and saves them.

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(NavMeshGenerationProgram, TheSettingsDialogsKeepWhatOKTookAndShowItAgain) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string settings = "导航网格生成设置";
  const std::string recast = "Recast 生成设置";
  const auto path = [&root](const char* name) { return (root / name).string(); };
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|SampleCELL [\n"
                             "sleep|500\n"
                             "command|" + main + "|40560\n" +
                             "wait|" + settings + "\n" +
                             "click|" + settings + "|1017\n" +
                             "sleep|300\n"
                             "settext|" + settings + "|2452|5000\n" +
                             "settext|" + settings + "|2468|100\n" +
                             "click|" + settings + "|1\n" +
                             "gone|" + settings + "\n" +
                             "command|" + main + "|40560\n" +
                             "wait|" + settings + "\n" +
                             "text|" + settings + "|2452|" + path("weld.txt") + "\n" +
                             "text|" + settings + "|2468|" + path("longest.txt") + "\n" +
                             "click|" + settings + "|2\n" +
                             "gone|" + settings + "\n" +
                             "command|" + main + "|40862\n" +
                             "wait|" + recast + "\n" +
                             "settext|" + recast + "|5501|77\n" +
                             "click|" + recast + "|1\n" +
                             "gone|" + recast + "\n" +
                             "command|" + main + "|40862\n" +
                             "wait|" + recast + "\n" +
                             "text|" + recast + "|5501|" + path("region.txt") + "\n" +
                             "click|" + recast + "|5644\n" +
                             "sleep|200\n"
                             "text|" + recast + "|5501|" + path("region_default.txt") + "\n" +
                             "click|" + recast + "|2\n" +
                             "gone|" + recast + "\n" +
                             // OK generated SampleCELL's navmesh: it is not saved.
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "weld.txt"), "1000.0000");
  EXPECT_EQ(ReadWholeFile(root / "longest.txt"), "128.00");
  EXPECT_EQ(ReadWholeFile(root / "region.txt"), "77");
  EXPECT_EQ(ReadWholeFile(root / "region_default.txt"), "50");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("基于Havok生成: not available yet"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("基于重塑生成: not available yet"), std::string::npos) << warnings;
}

namespace {

uint32_t Word(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

float Float(const std::string& bytes, size_t at) {
  float value = 0.0f;
  if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The record with its data inflated when it is stored compressed (flag 0x40000); "" when that fails.
std::string Inflated(const std::string& record) {
  if ((Word(record, 8) & 0x40000) == 0) return record;
  uLongf size = Word(record, 24);
  std::string data(size, '\0');
  if (record.size() < 28 ||
      uncompress(reinterpret_cast<Bytef*>(data.data()), &size, reinterpret_cast<const Bytef*>(record.data() + 28),
                 uLong(record.size() - 28)) != Z_OK) {
    return "";
  }
  return record.substr(0, 24) + data.substr(0, size);
}

// The data of a record's first sub-record of code; "" without one.
std::string SubRecordData(const std::string& stored, const char* code) {
  const std::string record = Inflated(stored);
  for (size_t at = 24; at + 6 <= record.size();) {
    const size_t size = uint8_t(record[at + 4]) | size_t(uint8_t(record[at + 5])) << 8;
    if (record.compare(at, 4, code) == 0) return record.substr(at + 6, size);
    at += 6 + size;
  }
  return "";
}

}  // namespace

namespace {

// Opens the sample plugin's navmesh cell, runs the generation command,
// takes the settings dialog's steps (before its OK) and the steps after it,
// saves and closes.
std::string GenerateOpenCellScript(const std::filesystem::path& root, const std::string& command,
                                   const std::string& settings, const std::string& settingsSteps,
                                   const std::string& afterSteps = "") {
  const std::string& main = kMainWindowCaption;
  return "boxlog|" + (root / "boxes.txt").string() + "\n" +
         OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n" +
         "wait|单元视野\n"
         "rows|单元视野|1155|" + (root / "cells.txt").string() + "\n" +
         "notify|单元视野|1155|-3|2\n"
         "wait|SampleNavMeshCELL [\n"
         "sleep|500\n"
         "command|" + main + "|" + command + "\n" +
         "wait|" + settings + "\n" + settingsSteps +
         "click|" + settings + "|1\n" +
         "gone|" + settings + "\n" +
         "sleep|300\n" + afterSteps +
         "command|" + main + "|40127\n" +
         "sleep|500\n"
         "close|" + main + "\n";
}

// The live navmeshes of the sample navmesh cell in the saved plugin: per
// navmesh its triangles' flag words; every triangle's centre (x, y) in centres.
std::vector<std::vector<uint32_t>> ReadSampleCellNavMeshes(const std::string& plugin,
                                                           std::vector<std::pair<float, float>>& centres) {
  std::vector<std::vector<uint32_t>> navMeshes;
  for (const auto& [id, record] : RecordsByID(plugin)) {
    if (record.compare(0, 4, "NAVM") != 0 || (Word(record, 8) & 0x20) != 0) continue;
    const std::string payload = SubRecordData(record, "NVNM");
    // Version, pathing cell key, worldspace (none), interior cell.
    if (Word(payload, 8) != 0 || Word(payload, 12) != SampleData::kSampleNavGenCellFormID) continue;
    const uint32_t vertices = Word(payload, 16);
    const size_t triangleAt = 20 + size_t(vertices) * 12;
    const uint32_t triangles = Word(payload, triangleAt);
    EXPECT_LE(triangleAt + 4 + size_t(triangles) * 16, payload.size());
    if (triangleAt + 4 + size_t(triangles) * 16 > payload.size()) continue;
    std::vector<uint32_t> flags;
    for (uint32_t t = 0; t < triangles; ++t) {
      const size_t at = triangleAt + 4 + size_t(t) * 16;
      float x = 0.0f, y = 0.0f;
      for (int k = 0; k < 3; ++k) {
        const uint16_t v = uint16_t(uint8_t(payload[at + 2 * k]) | uint8_t(payload[at + 2 * k + 1]) << 8);
        EXPECT_LT(v, vertices);
        if (v >= vertices) continue;
        x += Float(payload, 20 + size_t(v) * 12) / 3.0f;
        y += Float(payload, 24 + size_t(v) * 12) / 3.0f;
      }
      centres.emplace_back(x, y);
      flags.push_back(Word(payload, at + 12));
    }
    navMeshes.push_back(flags);
  }
  return navMeshes;
}

}  // namespace

TEST(NavMeshGenerationProgram, OKGeneratesTheOpenCellAndTheSaveWritesItsNavMesh) {
  // The standard generation and the one through Recast.
  struct Case {
    const char* command;
    const char* settings;
  };
  for (const Case& item : {Case{"40560", "导航网格生成设置"}, Case{"40862", "Recast 生成设置"}}) {
    SCOPED_TRACE(item.command);
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    const std::filesystem::path pluginPath = root / "Data" / SampleData::kPluginName;
    ASSERT_EQ(RunEditorWithScript(root, GenerateOpenCellScript(root, item.command, item.settings, "")), 0)
        << ReadWholeFile(root / "EditorWarnings.txt");
    const std::string cells = ReadWholeFile(root / "cells.txt");
    ASSERT_NE(cells.find("SampleNavMeshCELL"), std::string::npos) << cells;
    EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
    // One live navmesh of the cell, on the floor around the crate.
    std::vector<std::pair<float, float>> centres;
    const std::vector<std::vector<uint32_t>> navMeshes = ReadSampleCellNavMeshes(ReadWholeFile(pluginPath), centres);
    ASSERT_EQ(navMeshes.size(), 1u) << cells;
    EXPECT_GE(navMeshes[0].size(), 8u);
    for (size_t t = 0; t < centres.size(); ++t) {
      const auto [x, y] = centres[t];
      EXPECT_FALSE(std::fabs(x) < 64.0f && std::fabs(y) < 64.0f) << t << ": " << x << ", " << y;
    }
    const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
    EXPECT_EQ(warnings.find("PATHFINDING"), std::string::npos) << warnings;
  }
}

TEST(NavMeshGenerationProgram, WithFinalizeCheckedTheCommitRunsTheCoverSearchAndTheSaveWritesTheCover) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string settings = "导航网格生成设置";
  // "Finalize NavMesh" (off by default) is checked before OK.
  const std::string check = "click|" + settings + "|1009\n";
  ASSERT_EQ(RunEditorWithScript(root, GenerateOpenCellScript(root, "40560", settings, check)), 0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  std::vector<std::pair<float, float>> centres;
  const std::vector<std::vector<uint32_t>> navMeshes =
      ReadSampleCellNavMeshes(ReadWholeFile(root / "Data" / SampleData::kPluginName), centres);
  ASSERT_EQ(navMeshes.size(), 1u);
  // The edges along the crate and the floor's rim carry cover or ledge bits.
  uint32_t covered = 0;
  for (const uint32_t flags : navMeshes[0]) covered += (flags & 0x0FFF0000u) != 0 ? 1 : 0;
  EXPECT_GE(covered, 4u);
}

TEST(NavMeshGenerationProgram, AdvancedPassesUndoAndCloseLeaveOneNavMeshThatTheSaveWrites) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path pluginPath = root / "Data" / SampleData::kPluginName;
  const std::string& main = kMainWindowCaption;
  const std::string settings = "导航网格生成设置";
  const std::string advanced = "高级导航网格生成";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|2\n"
                             "wait|SampleNavMeshCELL [\n"
                             "sleep|500\n"
                             "command|" + main + "|40560\n" +
                             "wait|" + settings + "\n" +
                             "click|" + settings + "|1\n" +
                             "gone|" + settings + "\n" +
                             "sleep|300\n"
                             // Balance, undo it, balance again, close: one navmesh, the replaced ones deleted.
                             "command|" + main + "|40561\n" +
                             "wait|" + advanced + "\n" +
                             "click|" + advanced + "|1035\n" +
                             "sleep|300\n"
                             "click|" + advanced + "|1038\n" +
                             "sleep|300\n"
                             "click|" + advanced + "|1035\n" +
                             "sleep|300\n"
                             "click|" + advanced + "|1\n" +
                             "gone|" + advanced + "\n" +
                             "sleep|300\n"
                             "command|" + main + "|40127\n" +
                             "sleep|500\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  uint32_t live = 0;
  for (const auto& [id, record] : RecordsByID(ReadWholeFile(pluginPath))) {
    if (record.compare(0, 4, "NAVM") != 0 || (Word(record, 8) & 0x20) != 0) continue;
    const std::string payload = SubRecordData(record, "NVNM");
    if (Word(payload, 8) != 0 || Word(payload, 12) != SampleData::kSampleNavGenCellFormID) continue;
    ++live;
    const uint32_t vertices = Word(payload, 16);
    // The ring around the crate, as the passes left it.
    EXPECT_GE(Word(payload, 20 + size_t(vertices) * 12), 8u);
  }
  // The navmeshes the passes replaced were deleted when the dialog closed: none is saved beside the result.
  EXPECT_EQ(live, 1u);
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
}

TEST(NavMeshGenerationProgram, GenerateFromObjectsCutsTheCellsObjectsOutOfItsNavMesh) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path pluginPath = root / "Data" / SampleData::kPluginName;
  // The floor's navmesh first, then the objects' generation over the whole cell.
  const std::string objects = "command|" + kMainWindowCaption + "|40838\n" + "sleep|500\n";
  ASSERT_EQ(RunEditorWithScript(root, GenerateOpenCellScript(root, "40560", "导航网格生成设置", "", objects)), 0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  std::vector<std::pair<float, float>> centres;
  const std::vector<std::vector<uint32_t>> navMeshes = ReadSampleCellNavMeshes(ReadWholeFile(pluginPath), centres);
  for (const std::vector<uint32_t>& triangles : navMeshes) EXPECT_GE(triangles.size(), 1u);
  for (size_t t = 0; t < centres.size(); ++t) {
    const auto [x, y] = centres[t];
    EXPECT_FALSE(std::fabs(x) < 64.0f && std::fabs(y) < 64.0f) << t << ": " << x << ", " << y;
  }
  // Every object without a navmesh of its own is cut out (the floor's box too,
  // whose top the navmesh lies on): what is left stands beside the crate.
  EXPECT_GE(navMeshes.size(), 1u);
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
}

namespace {

// What the test reads of a saved navmesh: its record's flags, its cell's
// packed grid key, its triangles' corners (x, y) and flags and its edge links.
struct SavedNavMesh {
  uint32_t formID = 0;
  uint32_t recordFlags = 0;
  uint32_t gridKey = 0;
  std::vector<std::array<std::pair<float, float>, 3>> corners;
  std::vector<uint32_t> triangleFlags;
  std::vector<std::pair<uint32_t, uint32_t>> links;  // kind, the other navmesh's form ID
};

// The live navmeshes of the data file's exterior cells, each read whole (false on a short payload).
bool ReadExteriorNavMeshes(const std::string& file, std::vector<SavedNavMesh>& out) {
  for (const auto& [id, record] : RecordsByID(file)) {
    if (record.compare(0, 4, "NAVM") != 0 || (Word(record, 8) & 0x20) != 0) continue;
    const std::string payload = SubRecordData(record, "NVNM");
    if (Word(payload, 8) == 0) continue;  // an interior's
    SavedNavMesh navMesh;
    navMesh.formID = id;
    navMesh.recordFlags = Word(record, 8);
    navMesh.gridKey = Word(payload, 12);
    const uint32_t vertices = Word(payload, 16);
    const size_t triangleAt = 20 + size_t(vertices) * 12;
    const uint32_t triangles = Word(payload, triangleAt);
    const size_t linkAt = triangleAt + 4 + size_t(triangles) * 16;
    const uint32_t links = Word(payload, linkAt);
    if (linkAt + 4 + size_t(links) * 10 > payload.size()) return false;
    for (uint32_t t = 0; t < triangles; ++t) {
      const size_t at = triangleAt + 4 + size_t(t) * 16;
      std::array<std::pair<float, float>, 3> corners;
      for (int k = 0; k < 3; ++k) {
        const uint16_t v = uint16_t(uint8_t(payload[at + 2 * k]) | uint8_t(payload[at + 2 * k + 1]) << 8);
        if (v >= vertices) return false;
        corners[k] = {Float(payload, 20 + size_t(v) * 12), Float(payload, 24 + size_t(v) * 12)};
      }
      navMesh.corners.push_back(corners);
      navMesh.triangleFlags.push_back(Word(payload, at + 12));
    }
    for (uint32_t l = 0; l < links; ++l) {
      navMesh.links.emplace_back(Word(payload, linkAt + 4 + size_t(l) * 10), Word(payload, linkAt + 8 + size_t(l) * 10));
    }
    out.push_back(navMesh);
  }
  return true;
}

// Whether a triangle of the navmesh covers (x, y), edges included.
bool Covers(const SavedNavMesh& navMesh, float x, float y) {
  for (const auto& c : navMesh.corners) {
    float sides[3];
    for (int k = 0; k < 3; ++k) {
      const auto& [ax, ay] = c[k];
      const auto& [bx, by] = c[(k + 1) % 3];
      sides[k] = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    }
    if ((sides[0] >= 0 && sides[1] >= 0 && sides[2] >= 0) || (sides[0] <= 0 && sides[1] <= 0 && sides[2] <= 0))
      return true;
  }
  return false;
}

}  // namespace

TEST(NavMeshGenerationProgram, AutoGeneratingTheWorldSpaceGivesEachCellALinkedNavMeshThatTheRunSaves) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  // The sample worldspace: (0, 0) with the crate on its flat land, (1, 0) flat under water. The
  // editor loads a grid of 3 x 3 cells, making the 7 around (0, 0) it does not hold: the run
  // generates those 9.
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditor.ini")
      << "[General]\r\nbUseVersionControl=0\r\nuGridsToLoad=3\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  const std::filesystem::path savedPath = root / "Data" / "AutoGenerated.qdp";
  const std::string& main = kMainWindowCaption;
  const std::string autoGeneration = "导航网格自动生成";
  const std::string recast = "Recast 生成设置";
  const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  // Only the master is loaded (its row ticked, no file active): the run asks where to save.
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + "wait|" + main + "\n" +
                             "command|" + main + "|40017\n" +
                             "wait|数据\n"
                             "notify|数据|1056|-3|0\n"
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|单元视野\n"
                             "choose|单元视野|2083|SampleWRLD\n"
                             "rows|单元视野|1155|" + (root / "cells.txt").string() + "\n" +
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + view + "\n" +
                             "sleep|800\n"
                             "command|" + main + "|40689\n" +
                             "wait|" + autoGeneration + "\n" +
                             // (0, 0) holds the sample's navmesh: it is generated again too.
                             "click|" + autoGeneration + "|5109\n" +
                             "click|" + autoGeneration + "|5546\n" +
                             "sleep|200\n"
                             "filedialog|" + savedPath.string() + "\n" +
                             "click|" + autoGeneration + "|1\n" +
                             "wait|" + recast + "\n" +
                             "click|" + recast + "|1\n" +
                             "gone|" + recast + "\n" +
                             "sleep|5000\n"
                             "gone|" + autoGeneration + "\n" +
                             "sleep|500\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  const std::string cells = ReadWholeFile(root / "cells.txt");
  EXPECT_EQ(cells.find(SampleData::kSampleExteriorCellEditorID), 0u) << cells;

  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (entry.path().filename().string().rfind("NavMeshAutoGenerationLog", 0) == 0) log = ReadWholeFile(entry.path());
  }
  EXPECT_EQ(log.rfind("Starting NavMesh Auto Generation on 9 cells\r\n\r\n", 0), 0u) << log;
  for (const char* cell : {SampleData::kSampleExteriorCellEditorID, SampleData::kSampleEastCellEditorID})
    EXPECT_NE(log.find("Cell '" + std::string(cell) + "' ("), std::string::npos) << log;
  EXPECT_NE(log.find("Finished generating 9 cells"), std::string::npos) << log;

  std::vector<SavedNavMesh> navMeshes;
  ASSERT_TRUE(ReadExteriorNavMeshes(ReadWholeFile(savedPath), navMeshes));
  // The two cells of the sample and the five grid cells the run found ground in; the
  // generated navmesh of a cell the plugin did not hold is saved with that cell.
  ASSERT_EQ(navMeshes.size(), 7u);
  const auto at = [&navMeshes](uint32_t gridKey) {
    for (const SavedNavMesh& navMesh : navMeshes)
      if (navMesh.gridKey == gridKey) return navMesh;
    return SavedNavMesh{};
  };
  const SavedNavMesh west = at(0);
  const SavedNavMesh east = at(0x10000u);
  ASSERT_FALSE(west.corners.empty());
  ASSERT_FALSE(east.corners.empty());
  for (const SavedNavMesh& navMesh : navMeshes) {
    SCOPED_TRACE(navMesh.gridKey);
    // Marked auto-generated, with ground.
    EXPECT_NE(navMesh.recordFlags & (1u << 26), 0u);
    EXPECT_FALSE(navMesh.corners.empty());
  }
  // (0, 0)'s navmesh covers its land around the crate, and the crate stands in a hole.
  const float* crate = SampleData::kSampleExteriorCratePosition;
  EXPECT_TRUE(Covers(west, 1024.0f, 1024.0f));
  EXPECT_TRUE(Covers(west, crate[0] - 200.0f, crate[1]));
  EXPECT_FALSE(Covers(west, crate[0], crate[1]));
  EXPECT_TRUE(Covers(east, 6144.0f, 2048.0f));
  // Under (1, 0)'s water every triangle is flagged.
  for (const uint32_t flags : east.triangleFlags) EXPECT_NE(flags & 0x200, 0u);
  // The shared side x = 4096 is linked both ways, kind 0, as often from each side.
  const auto linksTo = [](const SavedNavMesh& from, const SavedNavMesh& to) {
    uint32_t count = 0;
    for (const auto& [kind, other] : from.links) count += kind == 0 && other == to.formID;
    return count;
  };
  EXPECT_GE(linksTo(west, east), 1u);
  EXPECT_EQ(linksTo(west, east), linksTo(east, west));
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
}
