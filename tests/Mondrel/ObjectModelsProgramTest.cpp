// The sample cell in the real editor's render window shows the models of
// its barrel static and of the door beside it: read back as presented, a
// band of the picture across the cell's middle holds the barrel's brown
// texels and, to the right of them (the door stands further along x), the
// door's blue ones, each lit by the interior's light. The static's dialog
// reads the form back, takes a distant LOD mesh and a new model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

struct ObjectModelPixel {
  int x = 0;
  int y = 0;
  int red = 0, green = 0, blue = 0;
};

// "RRGGBB" of a pixel file; false for "none" or a short file.
bool ReadObjectModelPixel(const std::filesystem::path& path, ObjectModelPixel& pixel) {
  const std::string text = ReadWholeFile(path);
  if (text.size() < 6 || text.compare(0, 4, "none") == 0) return false;
  const unsigned long value = std::strtoul(text.substr(0, 6).c_str(), nullptr, 16);
  pixel.red = int(value >> 16 & 0xFF);
  pixel.green = int(value >> 8 & 0xFF);
  pixel.blue = int(value & 0xFF);
  return true;
}

// A sample folder whose Object Window opens on the statics; false when the sample could not be built.
bool PrepareStaticsFolder(const std::filesystem::path& root) {
  if (!PrepareSampleDataFolder(root)) return false;
  std::ofstream(root / "VardelEditorPrefs.ini", std::ios::app) << "[常规]\r\nObject Selection=8\r\n";
  return true;
}

// The static dialog's caption.
std::string StaticCaption() { return kFormFactoryDescriptions[kFormTypeSTAT].displayName; }

}  // namespace

TEST(ObjectModelsProgram, TheSampleCellShowsTheBarrelAndTheDoorBesideIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  // The camera looks down on the cell's centre: a band across the middle of the picture.
  std::vector<std::pair<int, int>> points;
  for (int y = 150; y <= 230; y += 10) {
    for (int x = 0; x <= 600; x += 8) points.emplace_back(x, y);
  }
  const std::string probes = PixelProbesStep("SampleCELL [", points, root / "pixel");
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|SampleCELL [\n"
                             "sleep|800\n" +
                             probes + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  std::vector<ObjectModelPixel> barrel, door;
  int background = 0;
  for (const auto& [x, y] : points) {
    ObjectModelPixel pixel;
    pixel.x = x;
    pixel.y = y;
    if (!ReadObjectModelPixel(root / ("pixel_" + std::to_string(x) + "_" + std::to_string(y) + ".txt"), pixel)) continue;
    if (pixel.red + pixel.green + pixel.blue <= 3) {
      ++background;  // black, or the unlit side of a model at the edge of its front
    } else if (pixel.red > pixel.green && pixel.green > pixel.blue) {
      barrel.push_back(pixel);  // the barrel's brown
    } else if (pixel.blue > 2 * pixel.red && pixel.blue > pixel.green) {
      door.push_back(pixel);  // the door's blue
    }
  }
  ASSERT_FALSE(barrel.empty());
  ASSERT_FALSE(door.empty());
  EXPECT_GT(background, 0);
  int barrelRight = 0;
  for (const ObjectModelPixel& pixel : barrel) barrelRight = std::max(barrelRight, pixel.x);
  for (const ObjectModelPixel& pixel : door) EXPECT_GT(pixel.x, barrelRight) << pixel.x << ", " << pixel.y;
  // Lit, not at full brightness: the door's texel blue is 0xC0. A pixel of
  // a highlight may reach full blue; most of the door does not.
  size_t dim = 0;
  for (const ObjectModelPixel& pixel : door) {
    EXPECT_GT(pixel.blue, 0x20);
    dim += pixel.blue < 0xC0;
  }
  EXPECT_GT(2 * dim, door.size());
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find("MODELS"), std::string::npos) << boxes;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("Could not find model"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("is not a Fade Node"), std::string::npos) << warnings;
}

// The sample static's dialog opens from the Object Window by a double click
// on its row and reads the form back on OK: confirmed unchanged it leaves the
// static as it was, with a changed maximum angle it marks the static changed
// in the Object Window's count column.
TEST(ObjectModelsProgram, TheStaticDialogOpensFromTheObjectWindowAndWritesTheForm) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareStaticsFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string caption = StaticCaption();
  auto rows = [&](const char* name) { return "rows|物件窗口|1041|" + (root / name).string() + "\n"; };
  const std::string open = "notify|物件窗口|1041|-3|0\nwait|" + caption + "\n";
  const std::string confirm = "click|" + caption + "|1\ngone|" + caption + "\nsleep|500\n";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleSTAT\n"
                             "sleep|1500\n" +
                             rows("before.txt") +
                             "boxes|yes\n" +  // no active file: go on all the same
                             open + confirm + rows("unchanged.txt") +
                             open + "settext|" + caption + "|5501|60\n" + confirm + rows("changed.txt") +
                             "boxes|no\n"  // the changed plugin is not saved
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string before = ReadWholeFile(root / "before.txt");
  // Two references: the barrel in the sample cell and the one in the sample exterior.
  ASSERT_EQ(before.rfind("SampleSTAT\t00000822\t2\t", 0), 0u) << before;
  EXPECT_EQ(ReadWholeFile(root / "unchanged.txt"), before);
  const std::string changed = ReadWholeFile(root / "changed.txt");
  EXPECT_EQ(changed.rfind("SampleSTAT\t00000822\t2 *\t", 0), 0u) << changed;
}

// Button 5524 of the sample static's dialog opens the distant-LOD model
// dialog (the sample static uses distant LOD, with models for levels 1 and 2
// only): OK without a level-0 mesh is refused with its message, a chosen mesh
// is kept, and the plugin saved afterwards holds the path in the static's
// MNAM beside the levels it had.
TEST(ObjectModelsProgram, TheStaticsDistantLODMeshIsChosenInItsDialogAndSaved) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareStaticsFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string caption = StaticCaption();
  const std::string lod = "远景 LOD 模型";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "settext|物件窗口|2557|SampleSTAT\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + caption + "\n" +
                             "click|" + caption + "|5524\n"
                             "wait|" + lod + "\n" +
                             "click|" + lod + "|1\n"
                             "sleep|300\n"
                             "filedialog|" + (root / "Data" / "Meshes" / "Sample" / "Barrel.nif").string() + "\n" +
                             "click|" + lod + "|5526\n"
                             "sleep|300\n"
                             "click|" + lod + "|1\n"
                             "gone|" + lod + "\n" +
                             "click|" + caption + "|1\n"
                             "gone|" + caption + "\n" +
                             "command|" + main + "|40127\n"
                             "sleep|300\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("Missing mesh|Please select a mesh for level 0."), std::string::npos) << boxes;
  const std::string plugin = ReadWholeFile(root / "Data" / "VardelSample.qdp");
  const size_t mnam = plugin.find("MNAM");
  ASSERT_NE(mnam, std::string::npos);
  ASSERT_GE(plugin.size(), mnam + 6 + 1040);
  EXPECT_EQ(uint8_t(plugin[mnam + 4]) | uint8_t(plugin[mnam + 5]) << 8, 1040);
  EXPECT_EQ(plugin.substr(mnam + 6, 18), std::string("Sample\\Barrel.nif\0", 18));
  for (size_t level : {1, 2}) EXPECT_EQ(plugin.substr(mnam + 6 + level * 260, 21), std::string("Sample\\BarrelLOD.nif\0", 21));
  EXPECT_EQ(plugin[mnam + 6 + 3 * 260], '\0');
}

// The sample static's barrel stands in the cell shown: given another model
// in its dialog, OK reloads the barrel with it and the static takes the new
// model's bounds, which the saved plugin holds (not the barrel's).
TEST(ObjectModelsProgram, AStaticGivenANewModelWhileItsReferenceIsShownSavesTheNewModelsBounds) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareStaticsFolder(root));
  const std::filesystem::path newModel = root / "Data" / "Meshes" / "Trees" / "Sample" / "SampleTree.nif";
  // The bounds the new model gives, as the editor computes them.
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromFile(newModel.string().c_str()));
  ASSERT_GT(stream.GetObjectCount(), 0u);
  auto* model = NiDynamicCast<NiAVObject>(stream.GetObjectAt(0));
  ASSERT_NE(model, nullptr);
  QRNObjectSTAT probe;
  probe.UpdateBoundsFromModel(model);
  std::string expected;
  for (uint32_t i = 0; i < 6; ++i) {
    const int16_t value = probe.GetBound(i);
    expected.append(reinterpret_cast<const char*>(&value), 2);
  }
  ASSERT_NE(expected, std::string(12, '\0'));
  const std::string& main = kMainWindowCaption;
  const std::string caption = StaticCaption();
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadActivePluginScript() +
                             SampleCellFromCellViewScript() + OpenObjectWindowFormScript("SampleSTAT", caption) +
                             "click|" + caption + "|2420\n"
                             "wait|模型数据\n"
                             "filedialog|" + newModel.string() + "\n" +
                             "click|模型数据|2420\n"
                             "sleep|300\n"
                             "click|模型数据|1\n"
                             "gone|模型数据\n"
                             "click|" + caption + "|1\n"
                             "gone|" + caption + "\n" +
                             "sleep|500\n"
                             "command|" + main + "|40127\n"
                             "sleep|300\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::map<uint32_t, std::string> records = RecordsByID(ReadWholeFile(root / "Data" / "VardelSample.qdp"));
  const auto stat = records.find(0x822);
  std::string listed;
  for (const auto& [id, record] : records) listed += record.substr(0, 4) + " ";
  ASSERT_NE(stat, records.end()) << listed << ReadWholeFile(root / "boxes.txt") << ReadWholeFile(root / "EditorWarnings.txt");
  ASSERT_NE(stat->second.find("SampleTree.nif"), std::string::npos);
  const size_t obnd = stat->second.find("OBND");
  ASSERT_NE(obnd, std::string::npos);
  ASSERT_GE(stat->second.size(), obnd + 6 + 12);
  EXPECT_EQ(stat->second.substr(obnd + 6, 12), expected);
}

// The model data dialog of the sample static, given the sample's loose
// crate model, draws the crate in its preview: the crate's brown fills a
// good part of the preview's middle.
TEST(ObjectModelsProgram, TheModelDataDialogsPreviewDrawsTheChosenModel) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareStaticsFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string caption = StaticCaption();
  const std::vector<std::pair<int, int>> points = GridPoints(20, 60, 290, 420, 15);
  const std::string script = LoadActivePluginScript() + OpenObjectWindowFormScript("SampleSTAT", caption) +
                             "click|" + caption + "|2420\n"
                             "wait|模型数据\n"
                             "filedialog|" + (root / "Data" / SampleData::kLooseModel).string() + "\n" +
                             "click|模型数据|2420\n"
                             "sleep|800\n" +
                             PixelProbesStep("模型数据", points, root / "crate") +
                             "close|模型数据\n"
                             "gone|模型数据\n"
                             "click|" + caption + "|2\n"
                             "gone|" + caption + "\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<PixelProbe> probes = ReadPixelProbes(root / "crate", points);
  ASSERT_EQ(probes.size(), points.size());
  const auto brown = std::count_if(probes.begin(), probes.end(), [](const PixelProbe& probe) {
    return probe.red > probe.green && probe.green > probe.blue && probe.red - probe.blue > 40;
  });
  EXPECT_GT(brown, static_cast<long>(probes.size()) / 5) << brown << " of " << probes.size();
}
