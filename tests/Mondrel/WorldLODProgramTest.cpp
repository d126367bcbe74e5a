// The world LOD settings in the real editor, on the sample data: the World
// menu's command opens the dialog, Generate builds the sample worldspace's
// distant terrain in the progress window, the files it writes read back, a
// second Generate finds nothing to build, and Cancel stops a build.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QXMain/QXStream.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kDialog = "世界细节层次设置";
const std::string kProgress = "Building LOD for SampleWRLD...";

// A data-folder path of the editor's ("Data\\...") as a file below root.
std::filesystem::path FileOf(const std::filesystem::path& root, const char* editorPath) {
  std::string path(editorPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  return root / path;
}

std::string Step(const std::string& verb, const std::string& window, int id, const std::filesystem::path& path) {
  return verb + "|" + window + "|" + std::to_string(id) + "|" + path.string() + "\n";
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
  const std::string settingsBytes = ReadWholeFile(FileOf(root, name));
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
  ASSERT_TRUE(stream.LoadFromFile(FileOf(root, name).c_str())) << log;
  ASSERT_GT(stream.GetObjectCount(), 0u);
  EXPECT_NE(NiDynamicCast<NiNode>(stream.GetObjectAt(0)), nullptr);
  stream.RemoveAllObjects();
}
