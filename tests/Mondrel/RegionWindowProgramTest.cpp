// The region window in the real program over the sample data: opened from
// the World menu, the sample worldspace chosen, its region listed and
// selected, a four-point area drawn with the mouse on the map over cell
// (1, 0) and finished, the map read back (the outline and the cell in the
// region's colour), a static dragged from the Object Window onto the
// objects page, objects generated for the region ("Generation Complete"
// with objects), and the saved plugin holding the region with its new area,
// its new object entry and the generated references.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "Platform/Win32/Win32CommonControls.h"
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

// The size of a record's first subrecord of that name, 0 when it has none.
uint16_t SubrecordSize(const std::string& record, const char* name) {
  for (size_t at = 24; at + 6 <= record.size();) {
    uint16_t size = 0;
    std::memcpy(&size, record.data() + at + 4, 2);
    if (record.compare(at, 4, name) == 0) return size;
    at += 6 + size;
  }
  return 0;
}

std::string Click(const std::pair<int, int>& at) {
  const std::string where = std::to_string(at.first) + "|" + std::to_string(at.second);
  return "mouse|" + kRegionWindow + "|513|" + where + "|1\n" + "mouse|" + kRegionWindow + "|514|" + where + "\n";
}

// Clicks drawing a square area in cell (1, 0), from (4600, 600) to (7600, 3600).
std::string DrawAreaInCell10() {
  const std::vector<std::pair<float, float>> corners = {{4600, 600}, {7600, 600}, {7600, 3600}, {4600, 3600}};
  std::string draw;
  for (const auto& [x, y] : corners) draw += Click(ClientOf(x, y));
  return draw;
}

}  // namespace

TEST(RegionWindowProgram, AnAreaDrawnOnTheMapIsShownGeneratedIntoAndSaved) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path boxes = root / "boxes.txt";
  const std::filesystem::path rows = root / "regions.txt";
  const std::filesystem::path entries = root / "entries.txt";
  const std::string& main = kMainWindowCaption;
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=8\r\n";  // the statics
  // The middle of the objects page's tree, in the region window's client area.
  const std::string overTree = "|" + kRegionWindow + "|840|250";
  const std::string dropStatic = "key|" + kRegionWindow + "|1041|39\nsleep|300\n" +
                                 "selecttext|物件窗口|1041|SampleSTAT\n" + "notify|物件窗口|1041|" +
                                 std::to_string(int(LVN_BEGINDRAG)) + "|0\n" + "mouseover|物件窗口|512" + overTree +
                                 "|1\n" + "mouseover|物件窗口|514" + overTree + "|0\n" + "sleep|500\n" + "rows|" +
                                 kRegionWindow + "|1064|" + entries.string() + "\n";

  const std::string draw = DrawAreaInCell10();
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
                             PixelProbesStep(kRegionWindow, inside, root / "after") + dropStatic + "command|" +
                             kRegionWindow + "|1046\n" + "sleep|300\n" + "command|" + kRegionWindow + "|2\n" + "gone|" + kRegionWindow + "\n" +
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
  // The dropped static joined the sample's two object entries, in the tree and in the saved block.
  const std::string tree = ReadWholeFile(entries);
  EXPECT_EQ(CountOccurrences(tree, "\n"), 3u) << tree;
  std::string masterRegion;
  for (const auto& entry : std::filesystem::directory_iterator(root / "Data")) {
    if (entry.path().extension() != ".qdm") continue;
    const auto master = RecordsByID(ReadWholeFile(entry.path()));
    if (master.count(kSampleRegionID) != 0) masterRegion = master.at(kSampleRegionID);
  }
  ASSERT_FALSE(masterRegion.empty());
  ASSERT_GT(SubrecordSize(masterRegion, "RDOT"), 0u);
  EXPECT_EQ(SubrecordSize(region, "RDOT") * 2, SubrecordSize(masterRegion, "RDOT") * 3);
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

namespace {

// The first two numbers of a status text "( x , y )".
std::pair<int, int> StatusPoint(const std::string& text) {
  int x = 0, y = 0;
  if (std::sscanf(text.c_str(), "( %d , %d )", &x, &y) != 2) return {-999999, -999999};
  return {x, y};
}

}  // namespace

// The region window's other commands in the running editor over the sample
// region with a new area drawn in cell (1, 0): the map popup's generate and
// clear of that area and its cell's generation, "clear the region", "generate all regions",
// the general page's navmesh buttons, the map popup's "show the world here"
// (the map centred on the point), a wheel zoom and a Space-held pan; each
// question asked and the generations reported, the navmeshes saved.
TEST(RegionWindowProgram, TheMapPopupTheRegionCommandsTheNavMeshButtonsTheWheelAndThePanWork) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path boxes = root / "boxes.txt";
  const std::string& main = kMainWindowCaption;
  const std::string& window = kRegionWindow;
  const auto inArea = ClientOf(6100.0f, 2100.0f);  // inside the new area, the region's first
  auto rightClick = [&](int command) {
    return "popup|" + std::to_string(command) + "\n" + "mouse|" + window + "|516|" + std::to_string(inArea.first) +
           "|" + std::to_string(inArea.second) + "|2\n" + "sleep|500\n";
  };
  const int centreX = kMapLeft + kMapWidth / 2, centreY = kMapTop + kMapHeight / 2;
  auto moveTo = [&](int dx) {
    return "mouse|" + window + "|512|" + std::to_string(centreX + dx) + "|" + std::to_string(centreY) + "\nsleep|200\n";
  };
  auto status = [&](const char* name) {
    return "text|" + window + "|40373|" + (root / name).string() + "|1\n";
  };
  const std::string script =
      "boxlog|" + boxes.string() + "\nboxes|yes\n" + LoadActivePluginScript() + "command|" + main + "|247\n" +
      "wait|" + window + "\n" + "choose|" + window + "|1020|SampleWRLD\n" + "sleep|300\n" + "select|" + window +
      "|1040|0\n" + "sleep|300\n" + DrawAreaInCell10() + "command|" + window + "|154\n" + "sleep|300\n" +
      // The area's generate and clear entries, the cell's generation.
      rightClick(20001) + rightClick(22501) + rightClick(292) +
      // Clear the region's objects, then generate every region.
      "command|" + window + "|1256\n" + "sleep|300\n" + "command|" + window + "|1018\n" + "sleep|500\n" +
      // The navmesh buttons of the general page.
      "click|" + window + "|1059\n" + "sleep|300\n" + "click|" + window + "|1060\n" + "sleep|300\n" + "click|" +
      window + "|1058\n" + "wait|导航网格自动生成\n" + "text|导航网格自动生成|5108|" + (root / "navmesh_cells").string() +
      "\n" + "click|导航网格自动生成|1\n" + "gone|导航网格自动生成|90\n" + "click|" + window + "|1061\n" + "sleep|500\n" +
      // The world at the point: the map is centred there.
      moveTo(0) + status("centre_before") + "mouse|" + window + "|512|" + std::to_string(inArea.first) + "|" +
      std::to_string(inArea.second) + "\nsleep|200\n" + status("clicked") + rightClick(269) + moveTo(0) +
      status("centre_after") +
      // One wheel notch towards the view over a point right of the centre.
      moveTo(100) + status("wheel_before") + "wheel|" + window + "|" + std::to_string(centreX + 100) + "|" +
      std::to_string(centreY) + "|120\n" + "sleep|300\n" + status("wheel_after") +
      // Space held: moving the mouse pans; released: it no longer does.
      "mouse|" + window + "|256|0|0|32\n" + moveTo(100) + moveTo(40) + "mouse|" + window + "|257|0|0|32\n" +
      "sleep|200\n" + moveTo(100) + status("panned") + moveTo(40) + moveTo(100) + status("released") +
      "command|" + window + "|2\n" + "gone|" + window + "\n" + "command|" + main + "|40127\n" + "sleep|500\n" +
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  const std::string shown = ReadWholeFile(boxes);
  // In order: the area's generation, the area's clearing, the cell's generation, the region's clearing, all
  // regions, then the navmesh questions.
  const std::vector<std::string> expected = {
      "Generation Complete|Objects Generated: ",
      "Clearing Region With Objects|Would you like to clear out the objects that were generated by this region in "
      "this area?",
      "Generation Complete|Objects Generated: ",
      "un-generation|Would you like to clear out the objects that were generated by this region?",
      "Generate Objects For All Regions|This will generate objects for all of the regions defined for the current "
      "worldspace.",
      "Generation Complete|Objects Generated: ",
      "Deleting ALL Navmeshes|This operation will delete all navmeshes in this region",
      "Finalize ALL Navmeshes|This operation will finalize all navmeshes in this region."};
  size_t at = 0;
  for (const std::string& box : expected) {
    const size_t found = shown.find(box, at);
    ASSERT_NE(found, std::string::npos) << box << "\n---\n" << shown;
    if (box.rfind("Generation Complete", 0) == 0) {
      EXPECT_GT(std::atoi(shown.c_str() + found + box.size()), 0) << shown.substr(found, 80);
    }
    at = found + box.size();
  }

  // The navmesh generation was offered the region's cell.
  const std::string offered = ReadWholeFile(root / "navmesh_cells");
  const std::string setTo = "Set to run navmesh auto generation on ";
  ASSERT_EQ(offered.rfind(setTo, 0), 0u) << offered;
  EXPECT_GT(std::atoi(offered.c_str() + setTo.size()), 0) << offered;
  // The cell's generation and then "show the world here" centred the map on the clicked point (one map pixel
  // is 182 world units).
  const auto before = StatusPoint(ReadWholeFile(root / "centre_before"));
  const auto clicked = StatusPoint(ReadWholeFile(root / "clicked"));
  const auto after = StatusPoint(ReadWholeFile(root / "centre_after"));
  EXPECT_LE(std::abs(before.first - 6100) + std::abs(before.second - 2100), 400) << before.first << "," << before.second;
  EXPECT_GT(clicked.first, before.first + 4000) << clicked.first;
  EXPECT_LE(std::abs(after.first - clicked.first) + std::abs(after.second - clicked.second), 400)
      << clicked.first << "," << clicked.second << " -> " << after.first << "," << after.second;
  // One wheel notch zoomed in by 5 % about the centre: the point under the mouse came nearer to it.
  const auto wheelBefore = StatusPoint(ReadWholeFile(root / "wheel_before"));
  const auto wheelAfter = StatusPoint(ReadWholeFile(root / "wheel_after"));
  EXPECT_NEAR(double(wheelAfter.first - after.first) / double(wheelBefore.first - after.first), 0.95, 0.01)
      << wheelBefore.first << " -> " << wheelAfter.first << " about " << after.first;
  // The pan moved the view; after the release moving does not.
  const auto panned = StatusPoint(ReadWholeFile(root / "panned"));
  const auto released = StatusPoint(ReadWholeFile(root / "released"));
  EXPECT_GT(std::abs(panned.first - wheelAfter.first), 1000) << wheelAfter.first << " -> " << panned.first;
  EXPECT_EQ(released, panned);

  // The region's generated navmeshes and references were saved.
  const auto plugin = RecordsByID(ReadWholeFile(root / "Data/VardelSample.qdp"));
  size_t navMeshes = 0, references = 0;
  for (const auto& [id, record] : plugin) {
    navMeshes += record.compare(0, 4, "NAVM") == 0 ? 1 : 0;
    references += record.compare(0, 4, "REFR") == 0 ? 1 : 0;
  }
  EXPECT_GT(navMeshes, 0u);
  EXPECT_GT(references, 0u);
}
