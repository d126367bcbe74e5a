// The sample action model in the real editor: its reference stands in front
// of the sample cell's row of models, each body drawn as a small slate box
// (the chain's anchor, link and lamp one above the other, the fan, the two
// spring boxes and the two liquid bodies). Selected and with the simulation
// on, its bodies move away from where they were drawn, while the fixed
// anchor (and the chain hanging under it) stays in its place.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The part of the window in front of the models' row, where the action model stands.
std::vector<std::pair<int, int>> ActionModelProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 230; y <= 369; y += 3) {
    for (int x = 150; x <= 340; x += 3) points.emplace_back(x, y);
  }
  return points;
}

// The probe points that show the slate of the action model's boxes.
std::set<std::pair<int, int>> SlatePoints(const std::filesystem::path& prefix) {
  std::set<std::pair<int, int>> slate;
  for (const PixelProbe& p : ReadPixelProbes(prefix, ActionModelProbePoints())) {
    if (p.blue > p.green && p.green > p.red && p.blue > 0x30 && p.blue < 2 * p.red) slate.insert({p.x, p.y});
  }
  return slate;
}

// Where the fixed anchor (with the link and lamp under it) is drawn, before and after.
bool InAnchorPlace(const std::pair<int, int>& point) {
  return point.first >= 234 && point.first <= 252 && point.second >= 305 && point.second <= 330;
}

std::set<std::pair<int, int>> OutsideAnchorPlace(const std::set<std::pair<int, int>>& points) {
  std::set<std::pair<int, int>> outside;
  for (const auto& point : points) {
    if (!InAnchorPlace(point)) outside.insert(point);
  }
  return outside;
}

size_t PointsNotIn(const std::set<std::pair<int, int>>& points, const std::set<std::pair<int, int>>& other) {
  size_t count = 0;
  for (const auto& point : points) count += other.count(point) == 0;
  return count;
}

}  // namespace

TEST(PhysicsActionsProgram, TheSelectedActionModelsBodiesActWithTheSimulationOn) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const auto mouse = [](int message, int buttons) {
    // The first spring box, left of the chain.
    return "mouse|SampleCELL [|" + std::to_string(message) + "|186|268|" + std::to_string(buttons) + "\n";
  };
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|SampleCELL [\n"
                             "sleep|800\n" +
                             mouse(0x0200, 0) + mouse(0x0201, 1) + mouse(0x0202, 0) +  // a click selects it
                             "sleep|300\n" +
                             PixelProbesStep("SampleCELL [", ActionModelProbePoints(), root / "selected") +
                             "command|" + kMainWindowCaption + "|40425\n"  // Run Havok Sim
                             "sleep|1500\n" +
                             PixelProbesStep("SampleCELL [", ActionModelProbePoints(), root / "acting") +
                             // (later looks, for a loaded machine whose frames, and so steps, come slower)
                             "sleep|1500\n" +
                             PixelProbesStep("SampleCELL [", ActionModelProbePoints(), root / "acting_later") +
                             "sleep|3000\n" +
                             PixelProbesStep("SampleCELL [", ActionModelProbePoints(), root / "acting_last") +
                             "screenshot|SampleCELL [|" + ScreenshotPath("physics_actions.png").string() + "\n"
                             "boxes|no\n"
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  // The model's root is a fade node with a body of its own.
  EXPECT_EQ(warnings.find("is not a Fade Node"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("has no havok object at the root"), std::string::npos) << warnings;

  const std::set<std::pair<int, int>> selected = SlatePoints(root / "selected");
  // The look at which the moving boxes had gone the furthest from where they
  // were; the anchor's place is left out, as it holds still by design.
  const std::set<std::pair<int, int>> moving_before = OutsideAnchorPlace(selected);
  std::set<std::pair<int, int>> acting = SlatePoints(root / "acting");
  for (const char* look : {"acting_later", "acting_last"}) {
    std::set<std::pair<int, int>> later = SlatePoints(root / look);
    if (PointsNotIn(OutsideAnchorPlace(later), moving_before) > PointsNotIn(OutsideAnchorPlace(acting), moving_before)) {
      acting = std::move(later);
    }
  }
  const std::set<std::pair<int, int>> moving_after = OutsideAnchorPlace(acting);
  ASSERT_GT(moving_before.size(), 12u) << "the boxes are drawn\n" << warnings;
  ASSERT_GT(moving_after.size(), 4u) << warnings;
  // The boxes moved: much of what they cover now was empty before, and the
  // other way round.
  EXPECT_GT(PointsNotIn(moving_after, moving_before), moving_after.size() / 3)
      << moving_after.size() << " " << moving_before.size();
  EXPECT_GT(PointsNotIn(moving_before, moving_after), moving_before.size() / 3)
      << moving_after.size() << " " << moving_before.size();
  // The fixed anchor holds the chain where it was: seen from above its box
  // (with the link and lamp under it) still covers its place.
  size_t anchor = 0;
  for (const auto& point : acting) anchor += InAnchorPlace(point);
  EXPECT_GT(anchor, 2u);
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find("is corrupted"), std::string::npos) << boxes;
}
