// The navmesh generation settings in the real editor, with the master loaded
// and the sample cell open: the menu opens dialog 338, the defaults button
// and two typed fields are kept (clamped) after OK and shown again when the
// dialog reopens; the Recast menu opens dialog 5498, a typed region size is
// kept after OK, and its defaults button puts it back. OK in dialog 338,
// and OK in dialog 5498 through Recast, generates the open cell: the floor
// around the sample crate becomes the cell's navmesh, which the save writes.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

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
    const std::string& main = kMainWindowCaption;
    const std::string settings = item.settings;
    const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" +
                               OpenDataDialogWithActivePluginScript() +
                               "click|数据|1\n"
                               "gone|数据\n"
                               "wait|" + main + " - [VardelSample.qdp]\n" +
                               "wait|单元视野\n"
                               "rows|单元视野|1155|" + (root / "cells.txt").string() + "\n" +
                               "notify|单元视野|1155|-3|2\n"
                               "wait|SampleNavMeshCELL [\n"
                               "sleep|500\n"
                               "command|" + main + "|" + item.command + "\n" +
                               "wait|" + settings + "\n" +
                               "click|" + settings + "|1\n" +
                               "gone|" + settings + "\n" +
                               "sleep|300\n"
                               "command|" + main + "|40127\n" +
                               "sleep|500\n"
                               "close|" + main + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    const std::string cells = ReadWholeFile(root / "cells.txt");
    ASSERT_NE(cells.find("SampleNavMeshCELL"), std::string::npos) << cells;
    EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
    // One live navmesh of the cell, on the floor around the crate.
    uint32_t live = 0;
    for (const auto& [id, record] : RecordsByID(ReadWholeFile(pluginPath))) {
      if (record.compare(0, 4, "NAVM") != 0 || (Word(record, 8) & 0x20) != 0) continue;
      const std::string payload = SubRecordData(record, "NVNM");
      // Version, pathing cell key, worldspace (none), interior cell.
      if (Word(payload, 8) != 0 || Word(payload, 12) != SampleData::kSampleNavGenCellFormID) continue;
      ++live;
      const uint32_t vertices = Word(payload, 16);
      const size_t triangleAt = 20 + size_t(vertices) * 12;
      const uint32_t triangles = Word(payload, triangleAt);
      ASSERT_LE(triangleAt + 4 + size_t(triangles) * 16, payload.size());
      EXPECT_GE(triangles, 8u);
      for (uint32_t t = 0; t < triangles; ++t) {
        const size_t at = triangleAt + 4 + size_t(t) * 16;
        float x = 0.0f, y = 0.0f;
        for (int k = 0; k < 3; ++k) {
          const uint16_t v = uint16_t(uint8_t(payload[at + 2 * k]) | uint8_t(payload[at + 2 * k + 1]) << 8);
          ASSERT_LT(v, vertices);
          x += Float(payload, 20 + size_t(v) * 12) / 3.0f;
          y += Float(payload, 24 + size_t(v) * 12) / 3.0f;
        }
        EXPECT_FALSE(std::fabs(x) < 64.0f && std::fabs(y) < 64.0f) << t << ": " << x << ", " << y;
      }
    }
    EXPECT_EQ(live, 1u) << cells;
    const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
    EXPECT_EQ(warnings.find("PATHFINDING"), std::string::npos) << warnings;
  }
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
  const std::string& main = kMainWindowCaption;
  const std::string settings = "导航网格生成设置";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|2\n"
                             "wait|SampleNavMeshCELL [\n"
                             "sleep|500\n"
                             // The floor's navmesh first, then the objects' generation over the whole cell.
                             "command|" + main + "|40560\n" +
                             "wait|" + settings + "\n" +
                             "click|" + settings + "|1\n" +
                             "gone|" + settings + "\n" +
                             "sleep|300\n"
                             "command|" + main + "|40838\n" +
                             "sleep|500\n"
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
    const size_t triangleAt = 20 + size_t(vertices) * 12;
    const uint32_t triangles = Word(payload, triangleAt);
    ASSERT_LE(triangleAt + 4 + size_t(triangles) * 16, payload.size());
    EXPECT_GE(triangles, 1u);
    for (uint32_t t = 0; t < triangles; ++t) {
      const size_t at = triangleAt + 4 + size_t(t) * 16;
      float x = 0.0f, y = 0.0f;
      for (int k = 0; k < 3; ++k) {
        const uint16_t v = uint16_t(uint8_t(payload[at + 2 * k]) | uint8_t(payload[at + 2 * k + 1]) << 8);
        ASSERT_LT(v, vertices);
        x += Float(payload, 20 + size_t(v) * 12) / 3.0f;
        y += Float(payload, 24 + size_t(v) * 12) / 3.0f;
      }
      EXPECT_FALSE(std::fabs(x) < 64.0f && std::fabs(y) < 64.0f) << t << ": " << x << ", " << y;
    }
  }
  // Every object without a navmesh of its own is cut out (the floor's box too,
  // whose top the navmesh lies on): what is left stands beside the crate.
  EXPECT_GE(live, 1u);
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
}
