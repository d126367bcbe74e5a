// The sample decal in the real editor: SampleNavMeshCELL's texture-set
// reference projects its decal onto the floor, which then reads in the colour
// of one quadrant of the decal's atlas beside the crate; the Show/Hide window's decals box hides
// it and shows it again.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::vector<std::pair<int, int>> DecalProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 0; y <= 460; y += 10) {
    for (int x = 0; x <= 620; x += 10) points.emplace_back(x, y);
  }
  return points;
}

// Which of the decal atlas's quadrant colours (red, yellow, blue, magenta)
// a pixel shows under the cell's light, or -1 for none (the floor, the
// sphere, a blend at a quadrant's edge).
int DecalQuadrantOf(const PixelProbe& p) {
  if (p.red > 48 && p.red > 2 * p.green && p.red > 2 * p.blue) return 0;
  if (p.red > 48 && p.green * 4 > p.red * 3 && p.red > 2 * p.blue && p.green > 2 * p.blue) return 1;
  if (p.blue > 48 && p.blue > 2 * p.red && p.blue > 2 * p.green) return 2;
  if (p.red > 48 && p.blue * 4 > p.red * 3 && p.red > 2 * p.green && p.blue > 2 * p.green) return 3;
  return -1;
}

// The probes of each quadrant colour.
std::array<int, 4> DecalQuadrantCounts(const std::filesystem::path& prefix) {
  std::array<int, 4> counts{};
  for (const PixelProbe& p : ReadPixelProbes(prefix, DecalProbePoints())) {
    if (const int quadrant = DecalQuadrantOf(p); quadrant >= 0) ++counts[size_t(quadrant)];
  }
  return counts;
}

int DecalColouredPoints(const std::filesystem::path& prefix) {
  const std::array<int, 4> counts = DecalQuadrantCounts(prefix);
  return counts[0] + counts[1] + counts[2] + counts[3];
}

}  // namespace

TEST(DecalProgram, TheTextureSetReferenceDecoratesTheFloorAndTheDecalsBoxHidesAndShowsIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string title = "显示/隐藏";
  const std::string cell = "SampleNavMeshCELL [";
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|2\n"  // after SampleCELL and SampleNavCELL
                             "wait|" + cell + "\n"
                             "sleep|1500\n"
                             "screenshot|" + cell + "|" + ScreenshotPath("decal_floor.png").string() + "\n" +
                             PixelProbesStep(cell, DecalProbePoints(), root / "shown") +
                             "command|" + kMainWindowCaption + "|40607\n" + "wait|" + title + "\n" +
                             "click|" + title + "|1023\nsleep|800\n" +
                             PixelProbesStep(cell, DecalProbePoints(), root / "hidden") +
                             "click|" + title + "|1023\nsleep|1500\n" +
                             PixelProbesStep(cell, DecalProbePoints(), root / "again") +
                             "close|" + title + "\n" + "gone|" + title + "\n" +
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_GT(DecalColouredPoints(root / "shown"), 20);
  // The decal shows one quadrant of its atlas, not the whole texture.
  const std::array<int, 4> quadrants = DecalQuadrantCounts(root / "shown");
  const auto shown = std::max_element(quadrants.begin(), quadrants.end());
  for (auto other = quadrants.begin(); other != quadrants.end(); ++other) {
    if (other != shown) EXPECT_LE(*other, 2) << "quadrant " << (other - quadrants.begin());
  }
  EXPECT_EQ(DecalColouredPoints(root / "hidden"), 0);
  EXPECT_GT(DecalColouredPoints(root / "again"), 20);
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), kSampleDataLoadWarnings);
}
