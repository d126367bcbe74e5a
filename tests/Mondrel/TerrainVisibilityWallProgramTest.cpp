// Occlusion between distant chunks in the real editor's visibility button:
// from cell (0, 0) a tall wall stands east of the cell across the row of
// level-4 chunks, so the chunk farther east behind it is not seen while the
// chunk as far off to the north, past no wall, is. The wall is the land of
// its chunk or an object block standing on flat land.

#include <gtest/gtest.h>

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
// The wall: 2048 into its chunk's west side (x 18432), from below the land to
// over the viewpoints (512 over the land). Not much higher: the chunk's
// bound centre must stay in the direction group of the chunk behind it, and
// chunks of different groups are drawn in different frames.
constexpr float kWallX = 2048.0f;
constexpr float kWallBottom = -1000.0f;
constexpr float kWallTop = 3000.0f;
constexpr float kChunkSide = 4.0f * TerrainChunkFiles::kCell;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A level-4 chunk's land: flat at height 0 and, with a wall, the wall across
// the chunk from south to north, facing both ways (in model units: divided
// by the dimension, which is the shape's scale).
NiPointer<NiNode> LandChunk(int x, int y, bool wall) {
  const float d = 4.0f, side = kChunkSide / d;
  std::vector<NiPoint3> positions = {{0, 0, 0}, {side, 0, 0}, {0, side, 0}, {side, side, 0}};
  std::vector<uint16_t> triangles = {0, 1, 3, 0, 3, 2};
  if (wall) {
    const float wx = kWallX / d, low = kWallBottom / d, high = kWallTop / d;
    for (const NiPoint3& p : {NiPoint3(wx, 0, low), NiPoint3(wx, side, low), NiPoint3(wx, 0, high),
                              NiPoint3(wx, side, high)})
      positions.push_back(p);
    for (uint16_t k : {4, 5, 7, 4, 7, 6, 4, 7, 5, 4, 6, 7}) triangles.push_back(k);
  }
  std::vector<NiPoint2> uvs(positions.size(), NiPoint2(0.5f, 0.5f));
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(uint16_t(positions.size()), positions.data(), nullptr, nullptr, uvs.data(), 1);
  data->SetTriangles(uint16_t(triangles.size() / 3), triangles.data());
  NiPointer<NiTriShape> land = new NiTriShape(data);
  land->SetName("land");
  land->SetScale(d);
  VLTTerrainChunkMeshBuilder::SetLandShader(land, kWorld, x, y, 4);
  const float half = kChunkSide / 2.0f;
  const float top = wall ? kWallTop : 1.0f, bottom = wall ? kWallBottom : -1.0f;
  NiPointer<QXMultiBoundNode> root = TerrainChunkFiles::MultiBoundNode(
      "chunk", {half, half, (top + bottom) / 2.0f}, {half, half, (top - bottom) / 2.0f});
  root->AttachChild(land);
  return NiPointer<NiNode>(root);
}

// The worldspace's LOD tree: root level 64 over cells -32 to 31 and 0 to 63, level-4 chunks; the land's noise.
void WriteLODSettings(const std::filesystem::path& root) {
  WriteFile(root / "Data" / "LODSettings" / (std::string(kWorld) + ".LOD"),
            TerrainChunkFiles::SettingsBytes(-32, 0, 64, 4, 4));
  WriteFile(root / "Data" / "Textures/Terrain/Noise.dds", TerrainChunkFiles::SolidTexture(0x808080));
}

void WriteChunk(const std::filesystem::path& root, int x, int y, bool wall) {
  const std::filesystem::path data = root / "Data";
  WriteFile(data / TerrainChunkFiles::ChunkPath(kWorld, 4, x, y), TerrainChunkFiles::Stream(LandChunk(x, y, wall)));
  char name[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::TerrainDiffuseTextureName(name, sizeof name, kWorld, x, y, 4);
  WriteFile(FileOfEditorPath(root, name), TerrainChunkFiles::SolidTexture(0xFF00FF));
  VLTTerrainUtils::TerrainNormalTextureName(name, sizeof name, kWorld, x, y, 4);
  WriteFile(FileOfEditorPath(root, name), TerrainChunkFiles::SolidTexture(0x8080FF));
}

// The wall as the level-4 object block of chunk (x, y): one segment per
// cell, the west column's cells holding their piece of the wall.
void WriteWallBlock(const std::filesystem::path& root, int x, int y) {
  VLTObjectBlockFile::ShapeSource wall;
  wall.name = "obj";
  for (uint32_t j = 0; j < 4; ++j) {
    const auto first = static_cast<uint16_t>(wall.positions.size());
    const float y0 = j * TerrainChunkFiles::kCell, y1 = y0 + TerrainChunkFiles::kCell;
    for (const NiPoint3& p : {NiPoint3(kWallX, y0, kWallBottom), NiPoint3(kWallX, y1, kWallBottom),
                              NiPoint3(kWallX, y0, kWallTop), NiPoint3(kWallX, y1, kWallTop)}) {
      wall.positions.push_back(p);
      wall.normals.push_back({-1, 0, 0});
      wall.tangents.push_back({0, 1, 0});
      wall.bitangents.push_back({0, 0, 1});
      wall.uvs.push_back({0.5f, 0.5f});
    }
    for (uint16_t k : {0, 1, 3, 0, 3, 2, 0, 3, 1, 0, 2, 3}) wall.indices.push_back(uint16_t(first + k));
    wall.segments.push_back({uint32_t(wall.indices.size() - 12), 4});
  }
  char name[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::ObjectAtlasName(name, sizeof name, kWorld);
  wall.diffuse = name;
  WriteFile(FileOfEditorPath(root, name), TerrainChunkFiles::SolidTexture(0xFF0000));
  VLTTerrainUtils::ObjectAtlasNormalsName(name, sizeof name, kWorld);
  wall.normalMap = name;
  WriteFile(FileOfEditorPath(root, name), TerrainChunkFiles::SolidTexture(0x8080FF));
  // The texture set is saved with the material, which the material cache holds.
  const bool started = !QXShaderMaterialCache::IsActive();
  if (started) QXShaderMaterialCache::Startup();
  QXStream::RegisterBlockTypes();
  NiPointer<NiNode> block = VLTObjectBlockFile::MakeRoot();
  VLTObjectBlockFile::AddShape(block, x, y, 4, wall);
  VLTTerrainUtils::ObjectBlockName(name, sizeof name, kWorld, x, y, 4);
  WriteFile(FileOfEditorPath(root, name), VLTObjectBlockFile::Encode(block));
  block = nullptr;
  if (started) QXShaderMaterialCache::Shutdown();
}

}  // namespace

TEST(TerrainVisibilityWallProgram, AChunkBehindAWallOfLandOrObjectsIsNotSeenFromTheCell) {
  enum class Wall { kLand, kObjects };
  for (Wall kind : {Wall::kLand, Wall::kObjects}) {
    const char* label = kind == Wall::kLand ? "land wall" : "object wall";
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    // Four level-4 chunks written:
    // the cell's own (0, 0), the wall's (4, 0), the hidden one (12, 0) east behind
    // it and the open one (0, 12) as far off to the north.
    WriteLODSettings(root);
    WriteChunk(root, 0, 0, false);
    WriteChunk(root, 4, 0, kind == Wall::kLand);
    WriteChunk(root, 12, 0, false);
    WriteChunk(root, 0, 12, false);
    if (kind == Wall::kObjects) WriteWallBlock(root, 4, 0);
    const std::string& main = kMainWindowCaption;
    const std::string dialog = "世界细节层次设置";
    const std::string script = "boxes|yes\n" + LoadActivePluginScript() + "command|" + main + "|40557\n" + "wait|" +
                               dialog + "\n" + "select|" + dialog + "|2446|1\n" + "message|" + dialog +
                               "|0|273|5697|0\n" + "close|" + dialog + "\n" + "gone|" + dialog + "\n" + "boxes|no\n" +
                               "close|" + main + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script, {}, root / "log.txt"), 0)
        << label << ReadWholeFile(root / "EditorWarnings.txt");
    const std::string log = ReadWholeFile(root / "log.txt");
    int seen = -1, total = -1;
    ASSERT_TRUE(ReadCellZeroVisibility(log, seen, total)) << label << log.substr(0, 4000);
    EXPECT_EQ(total, 1 + 4 + 16 + 64 + 256) << label;
    // Seen: the three level-4 chunks (0, 0), (4, 0) and (0, 12), the level-8
    // nodes (0, 0) and (0, 8) over them, and the level-16, level-32 and root
    // nodes over those. The chunk (12, 0) and its level-8 node (8, 0) behind
    // the wall would make ten.
    EXPECT_EQ(seen, 8) << label;
    EXPECT_EQ(log.find("Waited too long for an occlusion result"), std::string::npos) << label;
  }
}

// The list button: the file's cells after its question answered Yes, nothing
// after No, and a file without a pair refused; all from one editor run.
TEST(TerrainVisibilityProgram, TheListButtonAsksForTheFilesCellsAndComputesThemOnlyWhenAnsweredYes) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  WriteLODSettings(root);
  // Every level-4 chunk of the tree, flat.
  for (int x = -32; x < 32; x += 4)
    for (int y = 0; y < 64; y += 4) WriteChunk(root, x, y, false);
  WriteFile(root / "cells.txt", "0, 0\r\n1,0\r\n");
  WriteFile(root / "nothing.txt", "no cells here\r\n");
  const std::string& main = kMainWindowCaption;
  const std::string dialog = "世界细节层次设置";
  const std::string press = "message|" + dialog + "|0|273|5698|0\n";
  const std::string script = "boxes|yes\n" + LoadActivePluginScript() + "command|" + main + "|40557\n" + "wait|" +
                             dialog + "\n" + "select|" + dialog + "|2446|1\n" + "boxlog|" +
                             (root / "boxes.txt").string() + "\n" + "filedialog|" + (root / "cells.txt").string() +
                             "\n" + press + "boxes|no\n" + "filedialog|" + (root / "cells.txt").string() + "\n" +
                             press + "filedialog|" + (root / "nothing.txt").string() + "\n" + press + "close|" +
                             dialog + "\n" + "gone|" + dialog + "\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script, {}, root / "log.txt"), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  const std::vector<std::string> lines = SplitWrittenLines(boxes);
  const std::string notice =
      "Just so you know|You will be asked to select a plain-text file containing a list of (x,y) coordinates of "
      "cells to generate vis for.";
  // Yes: notice, question; No: notice, question, note; no pairs: notice, error; then the save question.
  ASSERT_EQ(lines.size(), 8u) << boxes;
  EXPECT_EQ(lines[0], notice);
  for (size_t i : {1u, 3u}) {
    EXPECT_EQ(lines[i].rfind("Generate?|Generate for the following cells?", 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find("(0, 0)"), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find("(1, 0)"), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find("Estimated run time: "), std::string::npos) << lines[i];
  }
  EXPECT_EQ(lines[2], notice);
  EXPECT_EQ(lines[4], "Note|No generation done.");
  EXPECT_EQ(lines[5], notice);
  EXPECT_EQ(lines[6], "Error|Couldn't read file or nothing to build.");
  EXPECT_EQ(lines[7].rfind("保存插件？|", 0), 0u) << lines[7];
  // Only the first press computed, each listed cell once, without the rectangle's progress lines.
  const std::string log = ReadWholeFile(root / "log.txt");
  EXPECT_EQ(CountOccurrences(log, "Cell 0, 0: "), 1u) << log.substr(0, 4000);
  EXPECT_EQ(CountOccurrences(log, "Cell 1, 0: "), 1u);
  EXPECT_EQ(log.find("Finished 1 / 2 cells."), std::string::npos);
}

// The build's workers stay for the next build and the save starts a worker
// per processor: in one run, a build and then a save report nothing.
TEST(WorldLODProgram, ABuildAndThenASaveInOneRunReportNoAssertion) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string dialog = "世界细节层次设置";
  const std::string progress = "Building LOD for SampleWRLD...";
  const std::string click = "click|" + dialog + "|";
  const std::string script = "boxes|yes\n" + LoadActivePluginScript() + "boxlog|" + (root / "boxes.txt").string() +
                             "\n" + "command|" + main + "|40557\n" + "wait|" + dialog + "\n" + "select|" + dialog +
                             "|2446|1\n" + click + "5308\n" + click + "1019\n" + "wait|" + progress + "\n" +
                             "untiltext|" + progress + "|3681|Close|120\n" + "click|" + progress + "|3681\n" +
                             "gone|" + progress + "\n" + "close|" + dialog + "\n" + "gone|" + dialog + "\n" +
                             "command|" + main + "|40127\n" + "sleep|500\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find("Assertion|"), std::string::npos) << boxes;
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt").find("Too many threads"), std::string::npos);
  // The build happened.
  char mesh[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::TerrainMeshName(mesh, sizeof mesh, kWorld, 0, 0, 4);
  EXPECT_TRUE(std::filesystem::exists(FileOfEditorPath(root, mesh))) << boxes;
}
