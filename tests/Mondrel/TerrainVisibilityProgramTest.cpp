// Distant-terrain visibility in the real editor, on the sample data: after
// the world LOD settings built the sample worldspace's LOD, the dialog's
// rectangle button computes cell (0, 0), the save writes the cell's TVDT and
// the cell read back from the saved plugin has the same words.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/CellVisibilityLog.h"
#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/DistantTerrain/TerrainVisibilityData.h"
#include "QRNShared/DistantTerrain/VisibilityBits.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

const std::string kDialog = "世界细节层次设置";
const std::string kProgress = "Building LOD for SampleWRLD...";

// The sample exterior cell (0, 0) as the plugin's reader loads it; null when
// the plugin holds no such cell.
std::unique_ptr<QRNObjectCELL> LoadSampleExterior() {
  QRNFile file(SampleData::kPluginName);
  if (!file.OpenForRead()) return nullptr;
  while (file.ReadNextRecord()) {
    IFormFactory* factory = IFormFactory::GetFormFactory(file.GetFormType());
    if (factory == nullptr || file.GetRecordSignature() != 0x4C4C4543u) continue;  // "CELL"
    std::unique_ptr<QRNForm> form(factory->Create());
    if (!form->Load(&file)) continue;
    form->ClearFileList();
    auto* cell = dynamic_cast<QRNObjectCELL*>(form.get());
    if (cell == nullptr || std::strcmp(cell->GetFormEditorID(), SampleData::kSampleExteriorCellEditorID) != 0) continue;
    form.release();
    return std::unique_ptr<QRNObjectCELL>(cell);
  }
  return nullptr;
}

}  // namespace

TEST(TerrainVisibilityProgram, TheRectangleButtonComputesTheSampleCellAndTheSaveWritesItsTVDT) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  {
    // The plugin holds no visibility data for the cell before the run.
    std::unique_ptr<QRNObjectCELL> before = LoadSampleExterior();
    EXPECT_TRUE(before == nullptr || before->GetLODVisibilityData() == nullptr);
  }
  const std::string& main = kMainWindowCaption;
  const std::string click = "click|" + kDialog + "|";
  // The sample worldspace's LOD built as a user builds it.
  const std::string build = "boxes|yes\n" + LoadMasterScript() + "command|" + main + "|40557\n" + "wait|" + kDialog +
                            "\n" + "select|" + kDialog + "|2446|1\n" + click + "5308\n" + click + "1019\n" + "wait|" +
                            kProgress + "\n" + "untiltext|" + kProgress + "|3681|Close|120\n" + "click|" + kProgress +
                            "|3681\n" + "gone|" + kProgress + "\n" + "close|" + kDialog + "\n" + "gone|" + kDialog +
                            "\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, build), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // Then, with the plugin active, cell (0, 0) and a save.
  const std::string script =
      "boxes|yes\n" + LoadActivePluginScript() + "command|" + main + "|40557\n" + "wait|" + kDialog + "\n" +
      "select|" + kDialog + "|2446|1\n" + "boxlog|" + (root / "boxes.txt").string() + "\n" +
      // Sent: the run and both of its boxes are over when the save comes.
      "message|" + kDialog + "|0|273|5697|0\n" + "close|" + kDialog + "\n" + "gone|" + kDialog + "\n" + "command|" +
      main + "|40127\n" + "sleep|500\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script, {}, root / "log.txt"), 0)
      << ReadWholeFile(root / "boxes.txt") << ReadWholeFile(root / "EditorWarnings.txt");
  // The question, then the end; the LOD's own load may warn of the textures that were not built.
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  const std::vector<std::string> lines = SplitWrittenLines(boxes);
  ASSERT_GE(lines.size(), 2u) << boxes;
  EXPECT_EQ(lines.front(), "Ready?|This will freeze the editor and may take a very long time!");
  EXPECT_EQ(lines.back(), "Whew!|Computation complete!");
  for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("Warning|TEXTURES: ", 0), 0u) << lines[i];
  const std::string log = ReadWholeFile(root / "log.txt");
  int seen = -1, total = -1;
  ASSERT_TRUE(ReadCellZeroVisibility(log, seen, total)) << log.substr(0, 4000);
  EXPECT_GT(total, 0);
  EXPECT_GT(seen, 0);  // at least the node under the cell
  EXPECT_NE(log.find("Finished 1 / 1 cells."), std::string::npos);
  // The saved cell carries the bits, and a reload reads the same words.
  std::unique_ptr<QRNObjectCELL> cell = LoadSampleExterior();
  ASSERT_NE(cell, nullptr);
  const TerrainVisibilityData* data = cell->GetLODVisibilityData();
  ASSERT_NE(data, nullptr);
  ASSERT_NE(data->GetBits(), nullptr);
  EXPECT_EQ(data->GetBits()->GetWordCount(), uint32_t(total + 31) / 32);
  EXPECT_EQ(data->GetBits()->CountSet(uint32_t(total)), uint32_t(seen));
}
