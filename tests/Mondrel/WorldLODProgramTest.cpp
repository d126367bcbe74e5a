// The world LOD settings in the real editor, on the sample data: the World
// menu's command opens the dialog, Generate builds the sample worldspace's
// distant terrain in the progress window, the files it writes read back, a
// second Generate finds nothing to build, Cancel stops a build, and the
// diffuse textures show the land drawn from above.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "Platform/D3D9/DDSFile.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "QRNShared/DistantTerrain/VLTObjectBlockFile.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXMain/QXStream.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kDialog = "世界细节层次设置";
const std::string kProgress = "Building LOD for SampleWRLD...";

// The sample worldspace renamed "Ilvaris", whose LOD square is fixed at 192
// x 192 cells whatever its cells: its editor ID shortened in place, the
// record's and its top group's sizes with it.
bool RenameSampleWorldspaceIlvaris(const std::filesystem::path& master) {
  std::string bytes = ReadWholeFile(master);
  const std::string oldID("EDID\x0B\0SampleWRLD\0", 17);
  const size_t name = bytes.find(oldID);
  if (name == std::string::npos || name < 24 || bytes.compare(name - 24, 4, "WRLD") != 0) return false;
  const size_t record = name - 24;
  size_t group = record;
  while (group > 0 && !(bytes.compare(group, 4, "GRUP") == 0 && bytes.compare(group + 8, 4, "WRLD") == 0)) --group;
  if (bytes.compare(group, 4, "GRUP") != 0) return false;
  const uint32_t shorter = uint32_t(oldID.size() - 14);
  for (size_t header : {record, group}) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[header + 4], 4);
    size -= shorter;
    std::memcpy(&bytes[header + 4], &size, 4);
  }
  bytes.replace(name, oldID.size(), std::string("EDID\x08\0Ilvaris\0", 14));
  std::ofstream(master, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  return true;
}

std::string Step(const std::string& verb, const std::string& window, int id, const std::filesystem::path& path) {
  return verb + "|" + window + "|" + std::to_string(id) + "|" + path.string() + "\n";
}

// Loads the sample master, opens the dialog on the sample worldspace, clicks
// the boxes and runs Generate twice, the logs going to first.txt and
// second.txt and every box to boxes.txt, then closes the editor.
std::string GenerateTwiceScript(const std::filesystem::path& root, std::initializer_list<int> boxes) {
  const std::string click = "click|" + kDialog + "|";
  std::string script = "boxes|yes\n" + LoadMasterScript() + "boxlog|" + (root / "boxes.txt").string() + "\n" +
                       "command|" + kMainWindowCaption + "|40557\n" + "wait|" + kDialog + "\n" + "select|" + kDialog +
                       "|2446|1\n";
  for (int box : boxes) script += click + std::to_string(box) + "\n";
  for (const char* run : {"first", "second"}) {
    script += click + "1019\n" + "wait|" + kProgress + "\n" + "untiltext|" + kProgress + "|3681|Close|120\n" +
              Step("text", kProgress, 5295, root / (std::string(run) + ".txt")) + "click|" + kProgress + "|3681\n" +
              "gone|" + kProgress + "\n";
  }
  return script + "close|" + kDialog + "\n" + "gone|" + kDialog + "\n" + "close|" + kMainWindowCaption + "\n";
}

}  // namespace

TEST(WorldLODProgram, GenerateBuildsTheSampleWorldspaceAndASecondGenerateFindsNothingToBuild) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string click = "click|" + kDialog + "|";
  std::string script = "boxes|yes\n" + LoadMasterScript() + "boxlog|" + (root / "boxes.txt").string() + "\n" +
                       "command|" + main + "|40557\n" + "wait|" + kDialog + "\n" +
                       Step("rows", kDialog, 2446, root / "worlds.txt") +
                       Step("enabled", kDialog, 5098, root / "chunkX.txt") +
                       Step("enabled", kDialog, 1035, root / "high.txt") + "select|" + kDialog + "|2446|1\n" +
                       "dblclick|" + kDialog + "|2446\n" + Step("text", kDialog, 5705, root / "estimate.txt") +
                       click + "5308\n" + click + "1019\n" + "wait|" + kProgress + "\n" + "untiltext|" + kProgress + "|3681|Close|120\n" +
                       Step("text", kProgress, 5295, root / "log.txt") +
                       Step("text", kProgress, 5296, root / "result.txt") +
                       Step("text", kProgress, 5293, root / "percent.txt") +
                       Step("enabled", kDialog, 1035, root / "highAfter.txt") + "click|" + kProgress + "|3681\n" +
                       "gone|" + kProgress + "\n" + click + "1019\n" + "wait|" + kProgress + "\n" + "untiltext|" +
                       kProgress + "|3681|Close|120\n" + Step("text", kProgress, 5295, root / "again.txt") +
                       "click|" + kProgress + "|3681\n" + "gone|" + kProgress + "\n" + "close|" + kDialog + "\n" +
                       "gone|" + kDialog + "\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0)
      << ReadWholeFile(root / "boxes.txt") << ReadWholeFile(root / "EditorWarnings.txt");
  // The sorted list: the data's default worldspace, then the sample one.
  EXPECT_EQ(ReadWholeFile(root / "worlds.txt"), "DefaultWorld\nSampleWRLD\n");
  EXPECT_EQ(ReadWholeFile(root / "estimate.txt"), "1 cell\nSampleExterior\nEstimated time: 50.0 seconds");
  EXPECT_EQ(ReadWholeFile(root / "chunkX.txt"), "0");
  EXPECT_EQ(ReadWholeFile(root / "high.txt"), "0");
  EXPECT_EQ(ReadWholeFile(root / "highAfter.txt"), "1");
  const std::string log = ReadWholeFile(root / "log.txt");
  EXPECT_NE(log.find("Creating queue of files to be built..."), std::string::npos) << log;
  EXPECT_NE(log.find("Build complete."), std::string::npos) << log;
  EXPECT_NE(log.find("No major issues detected."), std::string::npos) << log;
  EXPECT_EQ(ReadWholeFile(root / "percent.txt"), "100.0% complete");
  EXPECT_EQ(ReadWholeFile(root / "result.txt").rfind("Generation was completed.  Took ", 0), 0u);
  const std::string again = ReadWholeFile(root / "again.txt");
  EXPECT_NE(again.find("Nothing to build.  Delete existing files if you want to build new ones."), std::string::npos)
      << again;
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  // The files read back as the distant terrain reads them.
  char name[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::LODSettingsFileName(name, sizeof name, "SampleWRLD");
  const std::string settingsBytes = ReadWholeFile(FileOfEditorPath(root, name));
  const VLTTerrainUtils::LODSettings settings = VLTTerrainUtils::DecodeLODSettings(
      reinterpret_cast<const uint8_t*>(settingsBytes.data()), settingsBytes.size());
  ASSERT_TRUE(settings.valid) << settingsBytes.size();
  EXPECT_EQ(settings.originX, 0);
  EXPECT_EQ(settings.originY, 0);
  EXPECT_EQ(settings.rootLevel, 4u);
  EXPECT_EQ(settings.minLevel, 4u);
  EXPECT_EQ(settings.maxLevel, 4u);
  VLTTerrainUtils::TerrainMeshName(name, sizeof name, "SampleWRLD", 0, 0, 4);
  QXStream stream;
  ASSERT_TRUE(stream.LoadFromFile(FileOfEditorPath(root, name).c_str())) << log;
  ASSERT_GT(stream.GetObjectCount(), 0u);
  EXPECT_NE(NiDynamicCast<NiNode>(stream.GetObjectAt(0)), nullptr);
  stream.RemoveAllObjects();
}

TEST(WorldLODProgram, CancelStopsTheBuildAfterTheChunksTheWorkersHold) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // 192 x 192 cells: far more level-1 chunks than the workers build before the cancel.
  ASSERT_TRUE(RenameSampleWorldspaceIlvaris(root / "Data" / SampleData::kMasterName));
  const std::string progress = "Building LOD for Ilvaris...";
  const std::string& main = kMainWindowCaption;
  const std::string click = "click|" + kDialog + "|";
  const std::string script =
      "boxes|yes\n" + LoadMasterScript() + "command|" + main + "|40557\n" + "wait|" + kDialog + "\n" +
      Step("rows", kDialog, 2446, root / "worlds.txt") + "select|" + kDialog + "|2446|1\n" + click + "5308\n" +
      click + "1019\n" + "wait|" + progress + "\n" + "untilfind|" + progress + "|5295|Finished level 1 at\n" +
      "click|" + progress + "|3681\n" + "untiltext|" + progress +
      "|3681|Close|120\n" + Step("enabled", progress, 3681, root / "closeEnabled.txt") +
      Step("text", progress, 5295, root / "log.txt") + Step("text", progress, 5296, root / "result.txt") + "click|" +
      progress + "|3681\n" + "gone|" + progress + "\n" + "close|" + kDialog + "\n" + "gone|" + kDialog + "\n" +
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  ASSERT_EQ(ReadWholeFile(root / "worlds.txt"), "DefaultWorld\nIlvaris\n");
  const std::string log = ReadWholeFile(root / "log.txt");
  EXPECT_NE(log.find("Building 36864 chunks at level 1."), std::string::npos) << log.substr(0, 2000);
  EXPECT_NE(log.find("Build cancel requested.  Canceling..."), std::string::npos);
  EXPECT_NE(log.find("Build canceled.  All worker threads have been terminated."), std::string::npos);
  EXPECT_EQ(log.find("Build complete."), std::string::npos);
  EXPECT_EQ(log.find("*** Building level 2 ***"), std::string::npos);
  EXPECT_EQ(log.find("*** Finished building level 1 ***"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(root / "result.txt").rfind("Generation was canceled.  Took ", 0), 0u);
  EXPECT_EQ(ReadWholeFile(root / "closeEnabled.txt"), "1");
  // Every level-1 chunk the log reports finished is on disk whole (some were before the cancel, far from
  // all); no level-2 one was begun.
  size_t finished = 0;
  char name[VLTTerrainUtils::kPathSize];
  for (size_t at = 0; (at = log.find("Finished level 1 at (", at)) != std::string::npos; ++finished) {
    at += 21;
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "%d,%d", &x, &y), 2);
    VLTTerrainUtils::ScratchTerrainMeshName(name, sizeof name, "Ilvaris", x, y, 1);
    QXStream stream;
    ASSERT_TRUE(stream.LoadFromFile(FileOfEditorPath(root, name).c_str())) << x << "," << y;
    EXPECT_GT(stream.GetObjectCount(), 0u);
    stream.RemoveAllObjects();
  }
  EXPECT_GT(finished, 0u);
  EXPECT_LT(finished, 36864u);
  VLTTerrainUtils::ScratchTerrainMeshName(name, sizeof name, "Ilvaris", -96, -96, 2);
  EXPECT_FALSE(std::filesystem::exists(FileOfEditorPath(root, name)));
}

TEST(WorldLODProgram, TheDialogRefusesWhatItCannotBuildAndFollowsItsBoxes) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path scratch = root / "Data" / "Meshes" / "Terrain" / "Scratch" / "Old.TMP.1.0,0.ZTR";
  std::filesystem::create_directories(scratch.parent_path());
  std::ofstream(scratch) << "old";
  const std::string& main = kMainWindowCaption;
  const std::string click = "click|" + kDialog + "|";
  const std::string script =
      "boxes|yes\n" + LoadMasterScript() + "boxlog|" + (root / "boxes.txt").string() + "\n" + "command|" + main +
      "|40557\n" + "wait|" + kDialog + "\n" + Step("enabled", kDialog, 1034, root / "publishBefore.txt") +
      // Sent, not posted: the box is up and answered before the worldspace is selected.
      "message|" + kDialog + "|0|273|1019|0\n" + "select|" + kDialog + "|2446|1\n" + click + "1019\n" + click + "5308\n" + click + "1035\n" +
      click + "1007\n" + click + "1009\n" + click + "1020\n" + click + "5697\n" + "command|" + main +
      "|40557\n" + "sleep|500\n" + Step("enabled", kDialog, 5098, root / "chunkX.txt") +
      Step("enabled", kDialog, 5518, root / "rebuild.txt") + Step("enabled", kDialog, 1036, root / "publish.txt") +
      "close|" + kDialog + "\n" + "gone|" + kDialog + "\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"),
            "Error|Please select a worldspace first.\n"
            "Error|Please check at least one thing to build.\n"
            "警告|Generating with high priority will make your computer nearly unusuable during the generation "
            "process.\\nOnly do this if you are not planning on touching your computer for a couple hours!\n"
            "Operation Complete|Scratch files cleared.\n"
            "Ready?|This will freeze the editor and may take a very long time!\n"
            "Whew!|Computation complete!\n");
  EXPECT_EQ(ReadWholeFile(root / "publishBefore.txt"), "0");
  EXPECT_EQ(ReadWholeFile(root / "chunkX.txt"), "1");
  EXPECT_EQ(ReadWholeFile(root / "rebuild.txt"), "1");
  EXPECT_EQ(ReadWholeFile(root / "publish.txt"), "1");
  EXPECT_FALSE(std::filesystem::exists(scratch));
}

TEST(WorldLODProgram, ObjectsAndTreesAreBuiltForTheFinalChunksAndEveryRunBuildsThemAgain) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  ASSERT_EQ(RunEditorWithScript(root, GenerateTwiceScript(root, {5308, 1010, 1011})), 0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  // No builder was asked for a level it has no object detail for.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  for (const char* run : {"first.txt", "second.txt"}) {
    const std::string log = ReadWholeFile(root / run);
    EXPECT_NE(log.find("Building object texture atlas..."), std::string::npos) << log;
    EXPECT_NE(log.find("Building 1 chunks at level 4."), std::string::npos) << log;
    EXPECT_NE(log.find(" LOD object triangles.\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" total LOD object vertices.\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Build complete."), std::string::npos) << log;
    EXPECT_EQ(log.find("Nothing to build."), std::string::npos) << log;
  }
  char name[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::TreeListName(name, sizeof name, "SampleWRLD");
  EXPECT_TRUE(std::filesystem::exists(FileOfEditorPath(root, name)));
  // The sample barrel's LOD textures were packed into the worldspace's atlas (its art source).
  VLTTerrainUtils::SourceObjectAtlasName(name, sizeof name, "SampleWRLD");
  EXPECT_TRUE(std::filesystem::exists(FileOfEditorPath(root, name))) << name;
}

// Objects for one chunk: with "single chunk" on, the level-8 chunk at (0, 0)
// alone is built, and its object block holds the sample barrel that stands
// in the exterior (its static's level-1 LOD model, the barrel's own box):
// one shape "obj" of the block whose 24 corners lie around the barrel's place,
// drawn with the worldspace's object atlas. One chunk writes no LOD settings file.
TEST(WorldLODProgram, OneChunksObjectBlockHoldsTheSampleBarrelWithDistantLOD) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string click = "click|" + kDialog + "|";
  const std::string script =
      "boxes|yes\n" + LoadMasterScript() + "boxlog|" + (root / "boxes.txt").string() + "\n" + "command|" +
      kMainWindowCaption + "|40557\n" + "wait|" + kDialog + "\n" + "select|" + kDialog + "|2446|1\n" + click +
      "1007\n" + "settext|" + kDialog + "|5098|0\n" + "settext|" + kDialog + "|5099|0\n" + "settext|" + kDialog +
      "|5100|8\n" + click + "1010\n" + click + "1019\n" + "wait|" + kProgress + "\n" + "untiltext|" + kProgress +
      "|3681|Close|120\n" + Step("text", kProgress, 5295, root / "log.txt") + "click|" + kProgress + "|3681\n" +
      "gone|" + kProgress + "\n" + "close|" + kDialog + "\n" + "gone|" + kDialog + "\n" + "close|" +
      kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0)
      << ReadWholeFile(root / "boxes.txt") << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  const std::string log = ReadWholeFile(root / "log.txt");
  EXPECT_NE(log.find("Building 1 chunks at level 8.\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Building object texture atlas..."), std::string::npos) << log;
  EXPECT_NE(log.find("Build complete."), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n12 LOD object triangles.\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n24 total LOD object vertices.\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("No major issues detected."), std::string::npos) << log;
  char name[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::LODSettingsFileName(name, sizeof name, "SampleWRLD");
  EXPECT_FALSE(std::filesystem::exists(FileOfEditorPath(root, name)));

  VLTTerrainUtils::ObjectBlockName(name, sizeof name, "SampleWRLD", 0, 0, 8);
  NiPointer<NiObject> top = VLTObjectBlockFile::Decode(ReadWholeFile(FileOfEditorPath(root, name)));
  auto* block = NiDynamicCast<NiNode>(static_cast<NiObject*>(top));
  ASSERT_NE(block, nullptr) << name;
  EXPECT_STREQ(block->GetName().c_str(), "obj");
  ASSERT_EQ(block->GetArrayCount(), 1u);
  auto* bound = NiDynamicCast<NiNode>(block->GetAt(0));
  ASSERT_NE(bound, nullptr);
  auto* shape = NiDynamicCast<QXSegmentedTriShape>(bound->GetAt(0));
  ASSERT_NE(shape, nullptr);
  EXPECT_STREQ(shape->GetName().c_str(), "obj");
  EXPECT_EQ(shape->GetScale(), 8.0f);
  const NiGeometryData* data = shape->GetModelData();
  ASSERT_EQ(data->GetVertexCount(), 24u);
  // The barrel is a box of half-size 32 standing on the land at (3584, 3584).
  for (uint32_t i = 0; i < data->GetVertexCount(); ++i) {
    const NiPoint3 at = data->GetVertices()[i] * 8.0f + shape->GetTranslate();
    EXPECT_NEAR(std::fabs(at.x - 3584.0f), 32.0f, 0.01f) << i;
    EXPECT_NEAR(std::fabs(at.y - 3584.0f), 32.0f, 0.01f) << i;
    EXPECT_NEAR(std::fabs(at.z - 32.0f), 32.0f, 0.01f) << i;
  }
  auto* property = NiDynamicCast<QXLightingShaderProperty>(shape->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  // Drawn with the worldspace's object atlas.
  const auto* material = static_cast<const QXLightingShaderMaterial*>(property->GetMaterial());
  ASSERT_NE(material, nullptr);
  ASSERT_NE(material->GetTextureSet(), nullptr);
  VLTTerrainUtils::ObjectAtlasName(name, sizeof name, "SampleWRLD");
  EXPECT_STREQ(material->GetTextureSet()->GetTexturePath(0), name);
}

namespace {

// The top level of a DDS file the editor wrote, with its description; empty texels when it does not parse.
struct WrittenTexture {
  DDSImage image;
  std::string bytes;
  std::vector<uint32_t> texels;  // 0xAARRGGBB, row 0 first (32-bit formats only)
};

WrittenTexture ReadWrittenTexture(const std::filesystem::path& path) {
  WrittenTexture texture;
  texture.bytes = ReadWholeFile(path);
  if (FAILED(DDSFile::Parse(reinterpret_cast<const uint8_t*>(texture.bytes.data()), texture.bytes.size(),
                            &texture.image)))
    return texture;
  if (texture.image.format == D3DFMT_X8R8G8B8 || texture.image.format == D3DFMT_A8R8G8B8) {
    texture.texels.resize(size_t(texture.image.width) * texture.image.height);
    std::memcpy(texture.texels.data(), texture.image.LevelData(0, 0), texture.texels.size() * 4);
  }
  return texture;
}

}  // namespace

// Diffuse textures (published): the sample worldspace's level-4 chunk gets
// its land drawn from straight above, the cells (0, 0) and (1, 0) along the
// south edge of the picture from its west end, in the land's own colours,
// the rest of the chunk (no cells there) the background; the published copy
// is DXT1 with its mip chain, and a second Generate finds the texture there
// and builds nothing.
TEST(WorldLODProgram, DiffuseTexturesShowTheLandFromAboveAndAreBuiltOnce) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  ASSERT_EQ(RunEditorWithScript(root, GenerateTwiceScript(root, {1008, 1036})), 0)
      << ReadWholeFile(root / "boxes.txt") << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  const std::string first = ReadWholeFile(root / "first.txt");
  EXPECT_NE(first.find("Building 1 chunks at level 4."), std::string::npos) << first;
  EXPECT_NE(first.find("Finished level 4 at (0,0) on thread 0;"), std::string::npos) << first;
  EXPECT_NE(first.find("Build complete."), std::string::npos) << first;
  EXPECT_NE(first.find("No major issues detected."), std::string::npos) << first;
  const std::string second = ReadWholeFile(root / "second.txt");
  EXPECT_NE(second.find("Nothing to build.  Delete existing files if you want to build new ones."), std::string::npos)
      << second;

  char name[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::SourceDiffuseTextureName(name, sizeof name, "SampleWRLD", 0, 0, 4);
  const WrittenTexture source = ReadWrittenTexture(FileOfEditorPath(root, name));
  ASSERT_EQ(source.image.format, D3DFMT_X8R8G8B8) << name << " " << source.bytes.size();
  EXPECT_EQ(source.image.width, 256u);
  EXPECT_EQ(source.image.height, 256u);
  EXPECT_EQ(source.image.levels, 9u);
  ASSERT_EQ(source.texels.size(), 256u * 256u);
  const auto at = [&source](int column, int row) { return source.texels[size_t(row) * 256 + size_t(column)] & 0xFFFFFFu; };
  const auto red = [](uint32_t c) { return int(c >> 16) & 0xFF; };
  const auto green = [](uint32_t c) { return int(c >> 8) & 0xFF; };
  const auto blue = [](uint32_t c) { return int(c) & 0xFF; };
  // North-east of the sample's cells: nothing but the background, one colour.
  const uint32_t background = at(200, 40);
  for (const auto& [column, row] : {std::pair{130, 10}, {250, 120}, {160, 60}, {10, 10}, {120, 120}, {140, 230}, {30, 180}})
    EXPECT_EQ(at(column, row), background) << column << "," << row;
  // Cells (0, 0) and (1, 0): their land's colours (green over red over blue, the vertex colour), not the background.
  std::set<uint32_t> landColours;
  for (int row = 196; row < 252; row += 8) {
    for (int column = 4; column < 124; column += 8) {
      const uint32_t c = at(column, row);
      EXPECT_NE(c, background) << column << "," << row;
      EXPECT_GT(green(c), red(c)) << std::hex << c << std::dec << " at " << column << "," << row;
      EXPECT_GT(red(c), blue(c)) << std::hex << c << std::dec << " at " << column << "," << row;
      landColours.insert(c);
    }
  }
  EXPECT_FALSE(landColours.empty());

  VLTTerrainUtils::TerrainDiffuseTextureName(name, sizeof name, "SampleWRLD", 0, 0, 4);
  const WrittenTexture published = ReadWrittenTexture(FileOfEditorPath(root, name));
  EXPECT_EQ(published.image.format, D3DFMT_DXT1) << name << " " << published.bytes.size();
  EXPECT_EQ(published.image.width, 256u);
  EXPECT_EQ(published.image.levels, 9u);
}
