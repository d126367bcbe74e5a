// A placed decal on a skinned body in the real editor: the sample exterior's
// texture-set reference over the sample tree casts its decal down onto the
// tree's skinned trunk, so the trunk's top between the branches takes the
// decal's colour multiplied in; in the sample weather's wind the decal sways with the trunk,
// so its pixels move between some two of several frames; the Show/Hide
// window's decals box hides it and shows it again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

// The sample tree's middle in the top view; the decal lies on the trunk just below it.
constexpr int kTrunkX = 260;
constexpr int kTrunkY = 160;
constexpr int kReach = 24;

const std::string kShowHide = "显示/隐藏";
const std::string kExteriorView = std::string(SampleData::kSampleExteriorCellEditorID) + " [";

std::vector<std::pair<int, int>> TrunkProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = kTrunkY - kReach; y <= kTrunkY + kReach; ++y) {
    for (int x = kTrunkX - kReach; x <= kTrunkX + kReach; ++x) points.emplace_back(x, y);
  }
  return points;
}

// A geometry decal blends by multiplying what lies under it (destination
// colour, plus the destination by one less its alpha), so the cyan decal
// leaves the orange trunk's green and blue mostly as they are and takes its
// red down to an eighth: a decal pixel is one whose red fell below a quarter
// of the same pixel's red with the decals hidden while its green kept more
// than half. Nothing else in the view changes that way between the readings.
bool IsDecalOver(const PixelProbe& shown, const PixelProbe& bare) {
  return bare.red > 48 && 4 * shown.red < bare.red && 2 * shown.green > bare.green;
}

std::vector<bool> DecalMask(const std::filesystem::path& prefix, const std::vector<PixelProbe>& bare) {
  std::vector<bool> mask;
  const std::vector<PixelProbe> shown = ReadPixelProbes(prefix, TrunkProbePoints());
  for (size_t i = 0; i < shown.size() && i < bare.size(); ++i) mask.push_back(IsDecalOver(shown[i], bare[i]));
  return mask;
}

int Count(const std::vector<bool>& mask) {
  int count = 0;
  for (const bool decal : mask) count += decal;
  return count;
}

}  // namespace

TEST(SkinnedDecalProgram, TheTreesDecalLiesOnItsSwayingTrunkAndTheDecalsBoxHidesAndShowsIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             TopViewBeforeOpeningScript() + "wait|单元视野\n"
                             "choose|单元视野|2083|SampleWRLD\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + kExteriorView + "\n" + FreeViewAgainScript(kExteriorView) +
                             "sleep|1500\n"
                             "command|" + kMainWindowCaption + "|40426\n"
                             "sleep|5000\n"
                             "command|" + kMainWindowCaption + "|40607\n" + "wait|" + kShowHide + "\n" +
                             "click|" + kShowHide + "|1023\nsleep|800\n" +
                             PixelProbesStep(kExteriorView, TrunkProbePoints(), root / "hidden") +
                             "click|" + kShowHide + "|1023\nsleep|2500\n" +
                             "screenshot|" + kExteriorView + "|" + ScreenshotPath("skinned_decal_a.png").string() + "\n" +
                             PixelProbesStep(kExteriorView, TrunkProbePoints(), root / "a") + "sleep|700\n" +
                             PixelProbesStep(kExteriorView, TrunkProbePoints(), root / "b") + "sleep|1100\n" +
                             PixelProbesStep(kExteriorView, TrunkProbePoints(), root / "c") + "sleep|1700\n" +
                             PixelProbesStep(kExteriorView, TrunkProbePoints(), root / "d") + "sleep|2300\n" +
                             PixelProbesStep(kExteriorView, TrunkProbePoints(), root / "e") +
                             "screenshot|" + kExteriorView + "|" + ScreenshotPath("skinned_decal_b.png").string() + "\n" +
                             "close|" + kShowHide + "\n" + "gone|" + kShowHide + "\n" +
                             "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), kSampleDataLoadWarnings);
  // With the decals box off the trunk is bare; on again, the decal laid anew
  // lies on the trunk in every reading, and the trunk's sway moves it by a
  // pixel or two at some moment between them.
  const std::vector<PixelProbe> bare = ReadPixelProbes(root / "hidden", TrunkProbePoints());
  ASSERT_EQ(bare.size(), TrunkProbePoints().size());
  // The readings lie at uneven spacings so that no sway period can bring
  // them all back to one pose; any two that differ show the movement.
  std::vector<std::vector<bool>> readings;
  for (const char* name : {"a", "b", "c", "d", "e"}) readings.push_back(DecalMask(root / name, bare));
  int moved = 0;
  for (size_t r = 0; r < readings.size(); ++r) {
    EXPECT_GT(Count(readings[r]), 60) << r;
    ASSERT_EQ(readings[r].size(), readings[0].size());
    for (size_t q = 0; q < r; ++q) {
      for (size_t i = 0; i < readings[r].size(); ++i) moved += readings[r][i] != readings[q][i];
    }
  }
  EXPECT_GT(moved, 0);
}
