// The sample legs in the running editor: opening the sample cell gives
// their 3D its foot IK graph, whose distance trigger finds the legs within
// reach of their target and raises "Near"; that event switches the graph to
// the state whose look-at modifier turns the head to the target. While the
// world's clock stands still the head keeps its rest direction; once it runs
// the grey box before the head swings towards the target, left of it. The
// legs stand on the sloped sample ground, each foot on the ground under it;
// the sample tween's legs slide onto their mark once the clock runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleFootIkCharacter.h"
#include "tools/SampleData/SampleRagdollChain.h"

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

// Around the legs' feet, below their head box.
std::vector<std::pair<int, int>> FeetProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 250; y <= 340; ++y) {
    for (int x = 410; x <= 480; ++x) points.emplace_back(x, y);
  }
  return points;
}

// The mean y of the probes of the left foot's red box and of the right
// foot's blue box (-1 when none shows), with the counts.
struct FeetCentres {
  double m_left = -1, m_right = -1;
  size_t m_leftCount = 0, m_rightCount = 0;
};

FeetCentres ReadFeet(const std::filesystem::path& prefix) {
  FeetCentres feet;
  double left = 0, right = 0;
  for (const PixelProbe& p : ReadPixelProbes(prefix, FeetProbePoints())) {
    if (p.red > p.green + 60 && p.red > p.blue + 60) {
      left += p.y;
      ++feet.m_leftCount;
    } else if (p.blue > p.red + 60 && p.blue > p.green + 60) {
      right += p.y;
      ++feet.m_rightCount;
    }
  }
  if (feet.m_leftCount != 0) feet.m_left = left / double(feet.m_leftCount);
  if (feet.m_rightCount != 0) feet.m_right = right / double(feet.m_rightCount);
  return feet;
}

// The sample cell drawn once the world's clock has run a while, with foot
// IK on or off (the editor INI's "bFootIK" of [Animation]): the feet's
// probes and the editor's warnings.
FeetCentres FeetInRunningEditor(bool footIk, std::string* warnings) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  if (!PrepareSampleDataFolder(root)) return {};
  if (!footIk) std::ofstream(root / "VardelEditor.ini", std::ios::app) << "[Animation]\r\nbFootIK=0\r\n";
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|SampleCELL [\n"
                             "sleep|800\n"
                             "command|" + kMainWindowCaption + "|40967\n"
                             "sleep|800\n"
                             "screenshot|SampleCELL [|" +
                             ScreenshotPath(footIk ? "legs_feet_planted.png" : "legs_feet_level.png").string() + "\n" +
                             PixelProbesStep("SampleCELL [", FeetProbePoints(), root / "feet") +
                             "close|" + kMainWindowCaption + "\n";
  const int exitCode = RunEditorWithScript(root, script);
  *warnings = ReadWholeFile(root / "EditorWarnings.txt");
  if (exitCode != 0) return {};
  return ReadFeet(root / "feet");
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

TEST(SampleLegsProgram, EachFootStandsOnTheSlopedGroundUnderIt) {
  std::string warnings;
  const FeetCentres feet = FeetInRunningEditor(true, &warnings);
  // The ground lies 14 units above the model's foot height under the left
  // foot and 4 under the right. At the model's own height the left foot's
  // box lies inside the slope, unseen; planted, it stands on it, and
  // higher on the screen than the right one, though farther from the camera
  // by only the feet's 10 units apart.
  ASSERT_GT(feet.m_leftCount, 4u) << "the left foot's box shows above the slope\n" << warnings;
  ASSERT_GT(feet.m_rightCount, 4u) << warnings;
  EXPECT_LT(feet.m_left, feet.m_right - 2.5) << "left " << feet.m_left << ", right " << feet.m_right;
  // Foot IK switched off in the editor's INI file: the feet keep the
  // model's height, the left one inside the slope.
  const FeetCentres level = FeetInRunningEditor(false, &warnings);
  EXPECT_EQ(level.m_leftCount, 0u) << warnings;
  EXPECT_GT(level.m_rightCount, 0u) << warnings;
}

namespace {

// Where the reference text export placed the reference named name (x, y,
// z); false when it lists no such reference.
bool ExportedPlace(const std::filesystem::path& file, const std::string& name, float place[3]) {
  std::istringstream lines(ReadWholeFile(file));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(name + "\t", 0) != 0) continue;
    std::istringstream fields(line.substr(name.size() + 1));
    return bool(fields >> place[0] >> place[1] >> place[2]);
  }
  return false;
}

}  // namespace

// The tween slides onto its mark; the doll's graph hears its root body's
// contact with the ground under it, whose event starts its own slide.
TEST(SampleLegsProgram, TheTweenAndTheDollsContactMoveTheirReferencesOnceTheClockRuns) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path before = root / "Before.txt";
  const std::filesystem::path after = root / "After.txt";
  const std::string& main = kMainWindowCaption;
  // The current cell's references exported before and after the clock ran
  // for longer than the slides last.
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|SampleCELL [\n"
                             "sleep|500\n"
                             "filedialog|" + before.string() + "\n" +
                             "command|" + main + "|40575\n" +
                             "sleep|500\n"
                             "command|" + main + "|40967\n"
                             "sleep|1500\n"
                             "filedialog|" + after.string() + "\n" +
                             "command|" + main + "|40575\n" +
                             "sleep|500\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const struct {
    const char* name;
    const float* start;
    const float* mark;
  } moved[] = {{"SampleTween001", SampleData::kSampleTweenStart, SampleData::kSampleTweenMark},
               {"SampleDoll001", SampleData::kSampleDollPosition, SampleData::kSampleDollMark}};
  for (const auto& row : moved) {
    SCOPED_TRACE(row.name);
    float start[3] = {}, end[3] = {};
    ASSERT_TRUE(ExportedPlace(before, row.name, start)) << ReadWholeFile(before);
    ASSERT_TRUE(ExportedPlace(after, row.name, end)) << ReadWholeFile(after);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(start[axis], row.start[axis], 1e-3f) << axis;
      EXPECT_NEAR(end[axis], row.mark[axis], 0.01f) << axis;
    }
  }
}
