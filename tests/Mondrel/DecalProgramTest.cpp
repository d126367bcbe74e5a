// The sample decal in the real editor: SampleNavMeshCELL's texture-set
// reference projects its decal onto the floor, which then reads in the decal
// texture's colour beside the crate; the Show/Hide window's decals box hides
// it and shows it again.

#include <gtest/gtest.h>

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

// The decal texture's red (0xE02010) under the cell's light: far redder than green or blue.
int DecalColouredPoints(const std::filesystem::path& prefix) {
  int count = 0;
  for (const PixelProbe& p : ReadPixelProbes(prefix, DecalProbePoints())) {
    if (p.red > 48 && p.red > 2 * p.green && p.red > 2 * p.blue) ++count;
  }
  return count;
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
  EXPECT_EQ(DecalColouredPoints(root / "hidden"), 0);
  EXPECT_GT(DecalColouredPoints(root / "again"), 20);
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), kSampleDataLoadWarnings);
}
