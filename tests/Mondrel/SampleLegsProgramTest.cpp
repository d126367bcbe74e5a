// The sample legs in the running editor: opening the sample cell gives
// their 3D its foot IK graph, whose distance trigger finds the legs within
// reach of their target and raises "Near"; that event switches the graph to
// the state whose look-at modifier turns the head to the target. While the
// world's clock stands still the head keeps its rest direction; once it runs
// the grey box before the head swings towards the target, left of it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Around the legs' head box, right of the models' row and in front of it.
std::vector<std::pair<int, int>> HeadProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 220; y <= 284; y += 2) {
    for (int x = 380; x <= 520; x += 2) points.emplace_back(x, y);
  }
  return points;
}

// The mean x of the probes showing the grey head box; -1 when none does.
double GreyCentre(const std::filesystem::path& prefix, size_t* count) {
  double sum = 0;
  *count = 0;
  for (const PixelProbe& p : ReadPixelProbes(prefix, HeadProbePoints())) {
    // A light, even grey: no other model of the cell is drawn so here.
    if (std::abs(p.red - p.green) <= 12 && std::abs(p.green - p.blue) <= 12 && p.red > 0x50) {
      sum += p.x;
      ++*count;
    }
  }
  return *count == 0 ? -1.0 : sum / double(*count);
}

}  // namespace

TEST(SampleLegsProgram, TheLegsTriggerRaisesItsEventAndTheHeadTurnsToTheTarget) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|SampleCELL [\n"
                             "sleep|800\n" +
                             PixelProbesStep("SampleCELL [", HeadProbePoints(), root / "rest") +
                             // The world's clock runs (animation on).
                             "command|" + kMainWindowCaption + "|40967\n"
                             "sleep|800\n"
                             "screenshot|SampleCELL [|" + ScreenshotPath("legs_looking.png").string() + "\n" +
                             PixelProbesStep("SampleCELL [", HeadProbePoints(), root / "turned") +
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("Failed initializing behavior graph on 'SampleLegs"), std::string::npos) << warnings;

  size_t restCount = 0, turnedCount = 0;
  const double rest = GreyCentre(root / "rest", &restCount);
  const double turned = GreyCentre(root / "turned", &turnedCount);
  ASSERT_GT(restCount, 4u) << "the head box is drawn\n" << warnings;
  ASSERT_GT(turnedCount, 4u) << warnings;
  // The target stands 30 degrees left of the head's rest direction: the box,
  // 40 units before the head, swings about 20 units (over 8 pixels) left.
  EXPECT_LT(turned, rest - 8.0) << "rest " << rest << ", turned " << turned;
}
