// The sample exterior opened from the Cell View in the real editor: once its
// grid of cells has loaded, the main window's status line (its fourth part,
// where the grid load names each cell it reads) no longer reads the loading
// text, and the camera looks at the land from above it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ExteriorLoadProgram, TheStatusLineEndsItsLoadingTextOnceTheExteriorIsShown) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  const std::filesystem::path loaded = root / "loaded.txt", shown = root / "shown.txt";
  const std::string script = LoadMasterScript() + "text|" + main + "|40139|" + loaded.string() + "|3\n" +
                             "wait|单元视野\n"
                             "choose|单元视野|2083|SampleWRLD\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + view + "\n"
                             "sleep|1500\n"
                             "text|" + main + "|40139|" + shown.string() + "|3\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The part reads what the data load left there (its end), so the step reads that part.
  EXPECT_FALSE(ReadWholeFile(loaded).empty());
  const std::string text = ReadWholeFile(shown);
  EXPECT_EQ(text.find("读取中单元"), std::string::npos) << text;
}

namespace {

// The sample land (green), its grass (about as red as green) and their shade: green well above blue.
bool LooksLikeGround(const PixelProbe& probe) { return probe.green > 0x10 && probe.green >= probe.blue + 0x10; }

}  // namespace

// Opened from the Cell View at a first start's camera distance (256), the
// sample exterior is seen from the south and above its land (at height 0):
// the status line's camera position lies south of the cell's centre and
// above the ground, and most of the view, its lower part nearly all, shows
// the land and its grass (the sample tree stands in the middle).
TEST(ExteriorLoadProgram, TheExteriorOpensAboveItsLandLookingAtItFromTheSouth) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::filesystem::remove(root / "VardelEditorPrefs.ini");
  const std::string& main = kMainWindowCaption;
  const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  const std::filesystem::path position = root / "position.txt";
  const std::vector<std::pair<int, int>> points = GridPoints(10, 10, 510, 330, 20);
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "choose|单元视野|2083|SampleWRLD\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + view + "\n"
                             "sleep|1200\n"
                             "text|" + main + "|40139|" + position.string() + "|2\n" +
                             PixelProbesStep(view, points, root / "opened") + "screenshot|" + view + "|" +
                             ScreenshotPath("exterior_opened.png").string() + "\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // "x, y, z (grid x, grid y)": 256 from the cell's centre (2048, 2048, 0), 22.5 degrees down, and
  // lifted from 98 to 128 above the land under it.
  const std::string text = ReadWholeFile(position);
  float x = 0.0f, y = 0.0f, z = 0.0f;
  int gridX = -1, gridY = -1;
  ASSERT_EQ(std::sscanf(text.c_str(), "%f, %f, %f (%d, %d)", &x, &y, &z, &gridX, &gridY), 5) << text;
  EXPECT_FLOAT_EQ(x, 2048.0f);
  EXPECT_NEAR(y, 2048.0f - 237.0f, 2.0f);
  EXPECT_NEAR(z, 128.0f, 2.0f);
  EXPECT_EQ(gridX, 0);
  EXPECT_EQ(gridY, 0);
  const std::vector<PixelProbe> probes = ReadPixelProbes(root / "opened", points);
  ASSERT_EQ(probes.size(), points.size());
  int ground = 0, bottom = 0, groundBelow = 0;
  for (const PixelProbe& probe : probes) {
    ground += LooksLikeGround(probe) ? 1 : 0;
    if (probe.y >= 250) {
      ++bottom;
      groundBelow += LooksLikeGround(probe) ? 1 : 0;
    }
  }
  EXPECT_GE(ground * 10, int(probes.size()) * 7) << ground << " of " << probes.size();
  EXPECT_GE(groundBelow * 10, bottom * 9) << groundBelow << " of " << bottom;
}
