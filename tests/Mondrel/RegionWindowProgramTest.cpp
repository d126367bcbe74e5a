// The region window in the real program over the sample data: opened from
// the World menu, the sample worldspace chosen, its region listed and
// selected, a four-point area drawn with the mouse on the map over cell
// (1, 0) and finished, the map read back (the outline and the cell in the
// region's colour), objects generated for the region ("Generation
// Complete" with objects), and the saved plugin holding the region with
// its new area and the generated references.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tests/Platform/DDSTestBuilder.h"

namespace {

const std::string kRegionWindow = "区域编辑器";
constexpr uint32_t kSampleRegionID = 0x800 + 58;

// The map control in the window's client area: dialog units (163, 7) of
// 300 x 270 with the dialog font's base units 6 x 13.
constexpr int kMapLeft = 163 * 6 / 4;
constexpr int kMapTop = 7 * 13 / 8;
constexpr int kMapWidth = 300 * 6 / 4;
constexpr int kMapHeight = 270 * 13 / 8;
constexpr float kViewWidth = 81920.0f;

// The window client point of a world point, as the map shows it centred on the origin.
std::pair<int, int> ClientOf(float x, float y) {
  const float height = float(kMapHeight) * kViewWidth / float(kMapWidth);
  const int px = int((x + kViewWidth / 2.0f) * (float(kMapWidth) / kViewWidth));
  const int py = int(float(kMapHeight) - (y + height / 2.0f) * (float(kMapHeight) / height));
  return {kMapLeft + px, kMapTop + py};
}

std::string Click(const std::pair<int, int>& at) {
  const std::string where = std::to_string(at.first) + "|" + std::to_string(at.second);
  return "mouse|" + kRegionWindow + "|513|" + where + "|1\n" + "mouse|" + kRegionWindow + "|514|" + where + "\n";
}


}  // namespace

TEST(RegionWindowProgram, AnAreaDrawnOnTheMapIsShownGeneratedIntoAndSaved) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path boxes = root / "boxes.txt";
  const std::filesystem::path rows = root / "regions.txt";
  const std::string& main = kMainWindowCaption;

  // The new area's corners in cell (1, 0), its middle and the cell's colour probe.
  const std::vector<std::pair<float, float>> corners = {{4600, 600}, {7600, 600}, {7600, 3600}, {4600, 3600}};
  std::string draw;
  for (const auto& [x, y] : corners) draw += Click(ClientOf(x, y));
  std::vector<std::pair<int, int>> outline;
  const auto corner = ClientOf(7600, 600);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) outline.emplace_back(corner.first + dx, corner.second + dy);
  const std::vector<std::pair<int, int>> inside = {ClientOf(6100, 2100), ClientOf(5200, 3000)};

  const std::string script = "boxlog|" + boxes.string() + "\nboxes|yes\n" + LoadActivePluginScript() +
                             "command|" + main + "|247\n" + "wait|" + kRegionWindow + "\n" +
                             "choose|" + kRegionWindow + "|1020|SampleWRLD\n" + "sleep|300\n" +
                             PixelProbesStep(kRegionWindow, inside, root / "before") + "rows|" + kRegionWindow +
                             "|1040|" + rows.string() + "\n" + "select|" + kRegionWindow + "|1040|0\n" +
                             "sleep|300\n" + draw + "command|" + kRegionWindow + "|154\n" + "sleep|300\n" +
                             PixelProbesStep(kRegionWindow, outline, root / "outline") +
                             PixelProbesStep(kRegionWindow, inside, root / "after") + "command|" + kRegionWindow +
                             "|1046\n" + "sleep|300\n" + "command|" + kRegionWindow + "|2\n" + "gone|" + kRegionWindow + "\n" +
                             "command|" + main + "|40127\n" + "sleep|500\n" + "close|" +
                             main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  const std::string listed = ReadWholeFile(rows);
  EXPECT_NE(listed.find("SampleREGN"), std::string::npos) << listed;
  // The region's colour (red 10, green 15, blue 200) fills the cell once the area covers it.
  const std::vector<PixelProbe> before = ReadPixelProbes(root / "before", inside);
  const std::vector<PixelProbe> after = ReadPixelProbes(root / "after", inside);
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(after.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(before[i].red == 10 && before[i].green == 15 && before[i].blue == 200) << i;
    EXPECT_EQ(after[i].red, 10) << i;
    EXPECT_EQ(after[i].green, 15) << i;
    EXPECT_EQ(after[i].blue, 200) << i;
  }
  bool outlined = false;
  for (const PixelProbe& probe : ReadPixelProbes(root / "outline", outline))
    outlined |= probe.red == 127 && probe.green == 0 && probe.blue == 0;
  EXPECT_TRUE(outlined);

  // The generation asked first and reported objects.
  const std::string shown = ReadWholeFile(boxes);
  EXPECT_NE(shown.find("Are You Sure?|"), std::string::npos) << shown;
  const size_t report = shown.find("Generation Complete|Objects Generated: ");
  ASSERT_NE(report, std::string::npos) << shown;
  EXPECT_GT(std::atoi(shown.c_str() + report + std::strlen("Generation Complete|Objects Generated: ")), 0) << shown;

  // The plugin holds the region with both areas and the generated references.
  const auto plugin = RecordsByID(ReadWholeFile(root / "Data/VardelSample.qdp"));
  ASSERT_EQ(plugin.count(kSampleRegionID), 1u);
  const std::string region = plugin.at(kSampleRegionID);
  uint32_t flags = 0;
  std::memcpy(&flags, region.data() + 8, 4);
  ASSERT_EQ(flags & 0x40000, 0u) << "compressed";
  EXPECT_EQ(CountOccurrences(region, "RPLD"), 2u);
  size_t references = 0;
  for (const auto& [id, record] : plugin) references += record.compare(0, 4, "REFR") == 0 ? 1 : 0;
  EXPECT_GT(references, 0u);
}

// The region window's data pages in the running editor: the sample region's
// weather page lists its weather, the map page shows its map name and the
// sound page its ambient sound, each read from the page the tab row shows.
TEST(RegionWindowProgram, TheTabsShowTheSampleRegionsWeatherMapNameAndSound) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string right = "key|" + kRegionWindow + "|1041|39\nsleep|300\n";
  const std::filesystem::path weathers = root / "weathers.txt", name = root / "name.txt", sounds = root / "sounds.txt";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadActivePluginScript() + "command|" +
                             main + "|247\n" + "wait|" + kRegionWindow + "\n" + "choose|" + kRegionWindow +
                             "|1020|SampleWRLD\n" + "sleep|300\n" + "select|" + kRegionWindow + "|1040|0\n" +
                             "sleep|300\n" + right + right + right + "rows|" + kRegionWindow + "|2033|" +
                             weathers.string() + "\n" + right + "text|" + kRegionWindow + "|2024|" + name.string() +
                             "\n" + right + right + right + "rows|" + kRegionWindow + "|2286|" + sounds.string() +
                             "\n" + "command|" + kRegionWindow + "|2\n" + "gone|" + kRegionWindow + "\n" + "close|" +
                             main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string listed = ReadWholeFile(weathers);
  EXPECT_NE(listed.find("SampleWeather"), std::string::npos) << listed;
  EXPECT_EQ(ReadWholeFile(name), "Sample Vale");
  EXPECT_NE(ReadWholeFile(sounds), "") << ReadWholeFile(sounds);
  // Nobody asked for a message box.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
}

// Holding the left Control key over the region window shows the worldspace's
// generated landscape LOD texture on the map in place of the cells; letting
// go shows the cells again.
TEST(RegionWindowProgram, HeldControlShowsTheGeneratedLODTextureOnTheMap) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // The sample worldspace's form ID names its tiles.
  uint32_t world = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root / "Data")) {
    if (entry.path().extension() != ".qdm") continue;
    for (const auto& [id, record] : RecordsByID(ReadWholeFile(entry.path()))) {
      if (record.compare(0, 4, "WRLD") == 0 && record.find("SampleWRLD") != std::string::npos) world = id;
    }
  }
  ASSERT_NE(world, 0u);
  // Tile (0, 0) of 16 cells in one plain colour.
  std::vector<uint8_t> tile = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 1);
  const uint32_t colour = 0xFF20C040u;
  for (size_t i = tile.size() - 64; i < tile.size(); i += 4) std::memcpy(&tile[i], &colour, 4);
  const std::filesystem::path generated = root / "Data" / "Textures" / "LandscapeLOD" / "Generated";
  std::filesystem::create_directories(generated);
  std::ofstream(generated / (std::to_string(world) + ".0.0.16.dds"), std::ios::binary)
      .write(reinterpret_cast<const char*>(tile.data()), std::streamsize(tile.size()));

  // A point of cell (2, 1), inside the tile, where the sample has no cell; one of cell (-5, -2), outside it.
  const std::vector<std::pair<int, int>> probes = {ClientOf(10000.0f, 6000.0f), ClientOf(-20000.0f, -6000.0f)};
  const std::string keyDown = "mouse|" + kRegionWindow + "|256|1|0|17\n";  // WM_KEYDOWN, Control, one press
  const std::string keyUp = "mouse|" + kRegionWindow + "|257|1|0|17\n";
  const std::string script = LoadActivePluginScript() + "command|" + kMainWindowCaption + "|247\n" + "wait|" +
                             kRegionWindow + "\n" + "choose|" + kRegionWindow + "|1020|SampleWRLD\n" + "sleep|300\n" +
                             keyDown + "sleep|300\n" + PixelProbesStep(kRegionWindow, probes, root / "held") + keyUp +
                             "sleep|300\n" + PixelProbesStep(kRegionWindow, probes, root / "released") + "command|" +
                             kRegionWindow + "|2\n" + "gone|" + kRegionWindow + "\n" + "close|" + kMainWindowCaption +
                             "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<PixelProbe> held = ReadPixelProbes(root / "held", probes);
  const std::vector<PixelProbe> released = ReadPixelProbes(root / "released", probes);
  ASSERT_EQ(held.size(), 2u);
  ASSERT_EQ(released.size(), 2u);
  EXPECT_EQ(held[0].red, 0x20);
  EXPECT_EQ(held[0].green, 0xC0);
  EXPECT_EQ(held[0].blue, 0x40);
  EXPECT_EQ(held[1].red + held[1].green + held[1].blue, 0);
  EXPECT_EQ(released[0].red + released[0].green + released[0].blue, 0);  // no cell there: the black map
}
