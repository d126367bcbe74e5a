// The running editor: the local map tool renders the sample exterior cell
// and the sample interior and saves their map textures, pictures of the
// cells rather than one colour, drawn through the map's outline pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

uint32_t DDSWord(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

const std::string kTool = "本地地图创建";

// The bytes of a 128 x 128 map texture as saved: a DDS header, then the pixels
// (empty when the file is not one).
std::string ReadMap(const std::filesystem::path& path) {
  const std::string bytes = ReadWholeFile(path);
  if (bytes.size() < 128 || bytes.substr(0, 4) != "DDS " || DDSWord(bytes, 12) != 128 || DDSWord(bytes, 16) != 128 ||
      bytes.size() < 128u + 128u * 128u * 4u)
    return "";
  return bytes;
}

// Opens the tool, makes the choice steps, asks for 128-pixel maps and runs it
// (its closing box answered and logged into boxes.txt).
std::string LocalMapToolScript(const std::filesystem::path& root, const std::string& choice) {
  return "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() + "command|" + kMainWindowCaption +
         "|40471\n"
         "wait|" + kTool + "\n" + choice + "settext|" + kTool + "|2259|128\n"
         "boxes|yes\n"
         "click|" + kTool + "|2288\n"
         "sleep|500\n"
         "close|" + kTool + "\n"
         "gone|" + kTool + "\n"
         "close|" + kMainWindowCaption + "\n";
}

}  // namespace

TEST(LocalMapProgram, TheToolRendersTheSampleExteriorIntoAMapTexture) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string script = LocalMapToolScript(root, "click|" + kTool + "|1006\n"
                                                     "choose|" + kTool + "|2083|SampleWRLD\n"
                                                     "click|" + kTool + "|2252\n");
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("Done|Local Map Generation Complete."), std::string::npos) << boxes;
  // Only the one cell was asked for, and it has its map.
  std::filesystem::path map;
  int maps = 0;
  const std::filesystem::path mapsFolder = root / "Data" / "Textures" / "Maps";
  ASSERT_TRUE(std::filesystem::exists(mapsFolder)) << boxes;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(mapsFolder)) {
    if (entry.path().extension() != ".dds") continue;
    map = entry.path();
    ++maps;
  }
  ASSERT_EQ(maps, 1) << boxes;
  EXPECT_EQ(map.filename().string(), "SampleWRLD.00.00.dds");
  const std::string bytes = ReadMap(map);
  ASSERT_FALSE(bytes.empty()) << "not a 128 x 128 map texture";
  const uint32_t width = 128, height = 128;
  std::set<uint32_t> colours;
  for (size_t pixel = 0; pixel < size_t(width) * height; ++pixel) colours.insert(DDSWord(bytes, 128 + 4 * pixel) & 0xFFFFFF);
  EXPECT_GT(colours.size(), 1u) << std::hex << *colours.begin();
  // The outline pass: the black north-west corner of the picture gains a
  // black line on its open sides, but the pixel diagonal to its
  // inner corner touches no dark pixel and stays the land's colour. The
  // corner's black pixels fill their box but for that pixel (the statics
  // further in have outlines of their own).
  auto colour = [&](uint32_t x, uint32_t y) { return DDSWord(bytes, 128 + 4 * (size_t(y) * width + x)) & 0xFFFFFF; };
  uint32_t right = 0, bottom = 0;
  while (right + 1 < width && colour(right + 1, 0) == 0) ++right;
  while (bottom + 1 < height && colour(0, bottom + 1) == 0) ++bottom;
  ASSERT_EQ(colour(0, 0), 0u);
  ASSERT_GT(right, 1u);
  ASSERT_GT(bottom, 1u);
  ASSERT_LT(right + 1, width);
  ASSERT_LT(bottom + 1, height);
  EXPECT_NE(colour(right, bottom), 0u) << right << ", " << bottom;
  EXPECT_EQ(colour(right - 1, bottom), 0u);
  EXPECT_EQ(colour(right, bottom - 1), 0u);
  uint32_t black = 0;
  for (uint32_t y = 0; y <= bottom; ++y) {
    for (uint32_t x = 0; x <= right; ++x) black += colour(x, y) == 0 ? 1 : 0;
  }
  EXPECT_EQ(black, (right + 1) * (bottom + 1) - 1) << right << ", " << bottom;
}

// The sample interior's map: its barrel static hangs under the editor's own
// static node, the view is fitted to its 3D, and the map shows its texture
// rather than a black square.
TEST(LocalMapProgram, TheToolDrawsTheSampleInteriorsStatics) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string script = LocalMapToolScript(root, "click|" + kTool + "|1007\n"
                                                     "rows|" + kTool + "|2289|" + (root / "rows.txt").string() + "\n"
                                                     "select|" + kTool + "|2289|0\n");
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string rows = ReadWholeFile(root / "rows.txt");
  ASSERT_EQ(rows.rfind("SampleCELL", 0), 0u) << rows;
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("Done|Local Map Generation Complete."), std::string::npos) << boxes;
  const std::filesystem::path map = root / "Data" / "Textures" / "Maps" / "Vardel" / "SampleCELL.dds";
  ASSERT_TRUE(std::filesystem::exists(map)) << boxes;
  const std::string bytes = ReadMap(map);
  ASSERT_FALSE(bytes.empty()) << "not a 128 x 128 map texture";
  const uint32_t width = 128, height = 128;
  size_t lit = 0;
  std::set<uint32_t> colours;
  for (size_t pixel = 0; pixel < size_t(width) * height; ++pixel) {
    const uint32_t colour = DDSWord(bytes, 128 + 4 * pixel) & 0xFFFFFF;
    colours.insert(colour);
    if (colour != 0) ++lit;
  }
  EXPECT_GT(lit, size_t(width) * height / 4) << lit;
  EXPECT_GT(colours.size(), 1u);
  // The middle of the view is the barrel's brown texture: red over blue.
  const uint32_t middle = DDSWord(bytes, 128 + 4 * (size_t(height / 2) * width + width / 2)) & 0xFFFFFF;
  EXPECT_GT(middle >> 16 & 0xFF, middle & 0xFF) << std::hex << middle;
}
