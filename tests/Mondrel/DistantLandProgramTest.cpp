// The running editor over the sample exterior with distant LOD: the
// worldspace's LOD settings and a square of magenta level-4 chunks around
// it, or a red object block and a tree billboard beside the loaded grid.
// With "Show LOD" of the preferences' LOD tab on, the render window shows
// them past the loaded grid; off (and before) it shows none.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/CellVisibilityLog.h"
#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/DistantTerrain/TerrainChunkFiles.h"
#include "QRNShared/DistantTerrain/VLTObjectBlockFile.h"
#include "QXMain/QXStream.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

const char* const kWorld = "SampleWRLD";

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The sample worldspace without its fixed dimensions (under which no
// distant land shows): the flag byte of the DATA field after its editor ID.
bool ClearFixedDimensions(const std::filesystem::path& master) {
  std::string bytes = ReadWholeFile(master);
  const size_t name = bytes.find(std::string("EDID\x0B\0SampleWRLD\0", 17));
  if (name == std::string::npos) return false;
  const size_t data = bytes.find(std::string("DATA\x01\0", 6), name);
  if (data == std::string::npos || data + 6 >= bytes.size()) return false;
  bytes[data + 6] = static_cast<char>(bytes[data + 6] & ~0x40);
  WriteFile(master, bytes);
  return true;
}

// The worldspace's LOD tree over cells -32 to 31 and 0 to 63, every
// level-4 chunk written: flat land at height 0, magenta, with model-space
// normals facing up.
void WriteDistantLand(const std::filesystem::path& root) {
  const std::filesystem::path data = root / "Data";
  WriteFile(data / "LODSettings" / (std::string(kWorld) + ".LOD"), TerrainChunkFiles::SettingsBytes(-32, 0, 64, 4, 4));
  WriteFile(data / "Textures/Terrain/Noise.dds", TerrainChunkFiles::SolidTexture(0x808080));
  const std::string diffuse = TerrainChunkFiles::SolidTexture(0xFF00FF);
  const std::string normals = TerrainChunkFiles::SolidTexture(0x8080FF);
  for (int x = -32; x < 32; x += 4) {
    for (int y = 0; y < 64; y += 4) {
      WriteFile(data / TerrainChunkFiles::ChunkPath(kWorld, 4, x, y),
                TerrainChunkFiles::Stream(TerrainChunkFiles::Chunk(kWorld, 4, x, y, 0.0f, false)));
      char name[VLTTerrainUtils::kPathSize];
      VLTTerrainUtils::TerrainDiffuseTextureName(name, sizeof name, kWorld, x, y, 4);
      WriteFile(FileOfEditorPath(root, name), diffuse);
      VLTTerrainUtils::TerrainNormalTextureName(name, sizeof name, kWorld, x, y, 4);
      WriteFile(FileOfEditorPath(root, name), normals);
    }
  }
}

// The sample data with the worldspace's distant land written and its fixed dimensions cleared.
bool PrepareDistantLandFolder(const std::filesystem::path& root) {
  if (!PrepareSampleDataFolder(root) || !ClearFixedDimensions(root / "Data" / SampleData::kMasterName)) return false;
  WriteDistantLand(root);
  return true;
}

bool LooksMagenta(const PixelProbe& probe) {
  return probe.red > 0x30 && probe.blue > 0x30 && probe.red > 2 * probe.green && probe.blue > 2 * probe.green;
}

int CountMagenta(const std::vector<PixelProbe>& probes) {
  int count = 0;
  for (const PixelProbe& probe : probes) count += LooksMagenta(probe) ? 1 : 0;
  return count;
}

// The editor's script over the sample exterior seen from high above: probes
// at points before, with "Show LOD" of the preferences' LOD tab on and off
// again, into root/before, root/on and root/off.
std::string ShowLODProbeScript(const std::filesystem::path& root, const std::vector<std::pair<int, int>>& points) {
  std::ofstream(root / "VardelEditorPrefs.ini") << "[General]\r\nfCellCameraInitialDistance=40000.0000\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  // The render window draws on input: a few Shift presses over it, time between them for the pieces to load.
  const std::string frames = "key|" + view + "|0|16\nsleep|500\nkey|" + view + "|0|16\nsleep|500\nkey|" + view +
                             "|0|16\nsleep|800\n";
  std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                       TopViewBeforeOpeningScript() + "wait|单元视野\n"
                       "choose|单元视野|2083|SampleWRLD\n"
                       "notify|单元视野|1155|-3|0\n"
                       "wait|" + view + "\n" + FreeViewAgainScript(view) +
                       "sleep|800\n" + frames + PixelProbesStep(view, points, root / "before") +
                       "command|" + main + "|40136\n"
                       "wait|偏好\n";
  for (int tab = 0; tab < 3; ++tab) script += "key|偏好|1777|39\n";  // right: to the fourth tab, "LOD"
  script += "sleep|300\n"
            // The distant pieces load in the background: twice the time on a loaded machine.
            "click|偏好|4003\n" + frames + frames + PixelProbesStep(view, points, root / "on") +
            "click|偏好|4003\n" + frames + PixelProbesStep(view, points, root / "off") +
            "close|偏好\n"
            "gone|偏好\n"
            "close|" + main + "\n";
  return script;
}

// A level-4 object block at cells (-4, 0) to (-1, 3), partly under the loaded
// grid: one red box top over the whole block, a segment per cell, on the
// worldspace's red object atlas.
void WriteDistantObjects(const std::filesystem::path& root) {
  VLTObjectBlockFile::ShapeSource box;
  box.name = "obj";
  for (uint32_t i = 0; i < 4; ++i) {
    for (uint32_t j = 0; j < 4; ++j) {
      const auto first = static_cast<uint16_t>(box.positions.size());
      const float x0 = i * 4096.0f, y0 = j * 4096.0f;
      for (const NiPoint3& p : {NiPoint3(x0, y0, 300), NiPoint3(x0 + 4096, y0, 300), NiPoint3(x0, y0 + 4096, 300),
                                NiPoint3(x0 + 4096, y0 + 4096, 300)}) {
        box.positions.push_back(p);
        box.normals.push_back({0, 0, 1});
        box.tangents.push_back({1, 0, 0});
        box.bitangents.push_back({0, 1, 0});
        box.uvs.push_back({0.5f, 0.5f});
      }
      for (uint16_t k : {0, 1, 3, 0, 3, 2}) box.indices.push_back(uint16_t(first + k));
      box.segments.push_back({uint32_t(box.indices.size() - 6), 2});
    }
  }
  char name[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::ObjectAtlasName(name, sizeof name, kWorld);
  box.diffuse = name;
  WriteFile(FileOfEditorPath(root, name), TerrainChunkFiles::SolidTexture(0xFF0000));
  VLTTerrainUtils::ObjectAtlasNormalsName(name, sizeof name, kWorld);
  box.normalMap = name;
  WriteFile(FileOfEditorPath(root, name), TerrainChunkFiles::SolidTexture(0x8080FF));
  // The texture set is saved with the material, which the material cache holds.
  const bool started = !QXShaderMaterialCache::IsActive();
  if (started) QXShaderMaterialCache::Startup();
  QXStream::RegisterBlockTypes();
  NiPointer<NiNode> block = VLTObjectBlockFile::MakeRoot();
  VLTObjectBlockFile::AddShape(block, -4, 0, 4, box);
  VLTTerrainUtils::ObjectBlockName(name, sizeof name, kWorld, -4, 0, 4);
  WriteFile(FileOfEditorPath(root, name), VLTObjectBlockFile::Encode(block));
  block = nullptr;
  if (started) QXShaderMaterialCache::Shutdown();
}

// One tree type on a magenta atlas and a tree block at cells (0, 0) to (3, 3)
// holding one tall, wide tree in cell (1, 3), north of the loaded grid.
void WriteDistantTrees(const std::filesystem::path& root) {
  auto u32 = [](std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
  };
  auto f32 = [&u32](std::string& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    u32(out, bits);
  };
  char name[VLTTerrainUtils::kPathSize];
  std::string list;
  u32(list, 1);
  u32(list, 0);
  for (float value : {4096.0f, 16000.0f, 0.0f, 0.0f, 1.0f, 1.0f}) f32(list, value);
  u32(list, 0);
  VLTTerrainUtils::TreeListName(name, sizeof name, kWorld);
  WriteFile(FileOfEditorPath(root, name), list);
  VLTTerrainUtils::TreeAtlasName(name, sizeof name, kWorld);
  WriteFile(FileOfEditorPath(root, name), TerrainChunkFiles::SolidTexture(0xFF00FF));
  std::string trees;
  u32(trees, 1);
  u32(trees, 0);
  u32(trees, 1);
  for (float value : {1.5f * 4096.0f, 3.5f * 4096.0f, 0.0f, 0.0f, 1.0f}) f32(trees, value);
  for (int i = 0; i < 3; ++i) u32(trees, 0);
  VLTTerrainUtils::TreeBlockName(name, sizeof name, kWorld, 0, 0, 4);
  WriteFile(FileOfEditorPath(root, name), trees);
}

bool LooksRed(const PixelProbe& probe) {
  return probe.red > 0x30 && probe.red > 2 * probe.green && probe.red > 2 * probe.blue;
}

template <class Test>
int CountIf(const std::vector<PixelProbe>& probes, Test test) {
  int count = 0;
  for (const PixelProbe& probe : probes) count += test(probe) ? 1 : 0;
  return count;
}

}  // namespace

TEST(DistantLandProgram, ShowLODDrawsTheObjectBlocksAndTreeBillboardsPastTheLoadedGrid) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  ASSERT_TRUE(ClearFixedDimensions(root / "Data" / SampleData::kMasterName));
  const std::filesystem::path data = root / "Data";
  WriteFile(data / "LODSettings" / (std::string(kWorld) + ".LOD"), TerrainChunkFiles::SettingsBytes(-32, 0, 64, 4, 4));
  WriteFile(data / "Textures/Terrain/Noise.dds", TerrainChunkFiles::SolidTexture(0x808080));
  WriteDistantObjects(root);
  WriteDistantTrees(root);
  const std::vector<std::pair<int, int>> points = GridPoints(4, 4, 516, 316, 6);
  const std::string script = ShowLODProbeScript(root, points);
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<PixelProbe> before = ReadPixelProbes(root / "before", points);
  const std::vector<PixelProbe> on = ReadPixelProbes(root / "on", points);
  const std::vector<PixelProbe> off = ReadPixelProbes(root / "off", points);
  ASSERT_EQ(on.size(), points.size());
  EXPECT_EQ(CountIf(before, LooksRed), 0);
  EXPECT_EQ(CountIf(before, LooksMagenta), 0);
  // The view shows the loaded grid (cells -2 to 2) from x 130 to 400 and y 50
  // down; the block's cells west of it and north of it show, the cells under
  // the grid are hidden; the tree stands north of the grid.
  int red = 0, redWest = 0, magenta = 0;
  for (const PixelProbe& probe : on) {
    if (LooksRed(probe)) {
      ++red;
      redWest += probe.x < 120 ? 1 : 0;
      EXPECT_FALSE(probe.x > 150 && probe.x < 380 && probe.y > 70) << probe.x << ", " << probe.y;
    }
    if (LooksMagenta(probe)) {
      ++magenta;
      EXPECT_LT(probe.y, 60) << probe.x << ", " << probe.y;
      EXPECT_GT(probe.x, 260) << probe.x << ", " << probe.y;
    }
  }
  EXPECT_GT(red, 20);
  EXPECT_GT(redWest, 10);
  EXPECT_GT(magenta, 3);
  EXPECT_EQ(CountIf(off, LooksRed), 0);
  EXPECT_EQ(CountIf(off, LooksMagenta), 0);
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("LOD"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("VLTDistantObjectBlock"), std::string::npos) << warnings;
}

TEST(DistantLandProgram, ShowLODDrawsTheWorldspacesDistantLandPastTheLoadedGridAndOffTakesItAway) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareDistantLandFolder(root));
  // High above the sample cell: the loaded grid (five cells across) lies
  // in the middle of the view, the distant land around it.
  const std::vector<std::pair<int, int>> points = GridPoints(10, 10, 510, 310, 10);
  const std::string script = ShowLODProbeScript(root, points);
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<PixelProbe> before = ReadPixelProbes(root / "before", points);
  const std::vector<PixelProbe> on = ReadPixelProbes(root / "on", points);
  const std::vector<PixelProbe> off = ReadPixelProbes(root / "off", points);
  ASSERT_EQ(before.size(), points.size());
  ASSERT_EQ(on.size(), points.size());
  ASSERT_EQ(off.size(), points.size());
  EXPECT_EQ(CountMagenta(before), 0);
  EXPECT_GT(CountMagenta(on), int(on.size()) / 5) << CountMagenta(on);
  for (const PixelProbe& probe : on) {
    // The top rows look past the loaded grid, north of the sample cell: distant land all along.
    if (probe.y <= 30) EXPECT_TRUE(LooksMagenta(probe)) << probe.x << ", " << probe.y;
    // The loaded grid itself, around the sample cell under the camera, is left to the full land.
    if (std::abs(probe.x - 260) <= 70 && std::abs(probe.y - 160) <= 70)
      EXPECT_FALSE(LooksMagenta(probe)) << probe.x << ", " << probe.y;
  }
  EXPECT_EQ(CountMagenta(off), 0);
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("VLTTerrainChunk"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("LOD"), std::string::npos) << warnings;
}

TEST(DistantLandProgram, TheVisibilityButtonSeesTheOpenFlatDistantLandThroughItsOcclusionQueries) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareDistantLandFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string dialog = "世界细节层次设置";
  const std::string script = "boxes|yes\n" + LoadActivePluginScript() + "command|" + main + "|40557\n" + "wait|" + dialog +
                             "\n" + "select|" + dialog + "|2446|1\n" + "boxlog|" + (root / "boxes.txt").string() +
                             "\n" + "message|" + dialog + "|0|273|5697|0\n" + "close|" + dialog + "\n" + "gone|" +
                             dialog + "\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script, {}, root / "log.txt"), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The cell was changed: closing asks to save the plugin.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"),
            "Ready?|This will freeze the editor and may take a very long time!\nWhew!|Computation complete!\n"
            "保存插件？|是否保存已更改的插件？\n");
  const std::string log = ReadWholeFile(root / "log.txt");
  int seen = -1, total = -1;
  ASSERT_TRUE(ReadCellZeroVisibility(log, seen, total)) << log.substr(0, 4000);
  // The tree of root level 64 over 16 x 16 level-4 chunks.
  EXPECT_EQ(total, 1 + 4 + 16 + 64 + 256);
  // Flat open land, every chunk within the query range: each far chunk's query saw it.
  EXPECT_EQ(seen, total);
  EXPECT_EQ(log.find("Waited too long for an occlusion result"), std::string::npos);
  EXPECT_NE(log.find("Finished 1 / 1 cells."), std::string::npos);
}
