// The model viewer in the running editor (tarnwick model.nif) on the sample
// creature: its behaviour project's animations are listed, and choosing the
// idle swings the creature's yellow-green box on its spine in the preview.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The preview's 3D item.
std::vector<std::pair<int, int>> PreviewPoints() {
  // A grid of 45 columns by 36 rows, 1620 points 8 pixels apart. Every grab uses the same points,
  // so their sets can be compared directly.
  std::vector<std::pair<int, int>> points;
  for (int y = 50; y <= 330; y += 8)
    for (int x = 16; x <= 368; x += 8) points.emplace_back(x, y);
  return points;
}

// The points that show the box: greener than red, both well above blue.
std::set<std::pair<int, int>> BoxPoints(const std::filesystem::path& prefix) {
  // For example, red 150, green 180, blue 60 counts, since 180 > 150 > 100. Any grey fails because
  // its green does not exceed its red.
  std::set<std::pair<int, int>> box;
  for (const PixelProbe& probe : ReadPixelProbes(prefix, PreviewPoints()))
    if (probe.green > probe.red && probe.red > probe.blue + 40) box.insert({probe.x, probe.y});
  return box;
}

// Counts points found in just one of the sets: {p, q} against {q, r} gives 2. A moved box
// therefore counts both where it was and where it now is.
size_t Differing(const std::set<std::pair<int, int>>& a, const std::set<std::pair<int, int>>& b) {
  size_t differing = 0;
  for (const auto& point : a) differing += b.count(point) == 0;
  for (const auto& point : b) differing += a.count(point) == 0;
  return differing;
}

}  // namespace

TEST(PreviewAnimationProgram, ChoosingTheIdleInTheModelViewerSwingsTheSampleCreaturesBox) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path model = root / "Data" / "Meshes" / "Actors" / "Sample" / "Sample.nif";
  const std::string title = "Preview File: \"Actors\\Sample\\Sample.nif\"";
  // One step per line, fields split by "|". Both still grabs come before the select step, which
  // picks row 1 because row 0 is " NONE".
  std::string script = "wait|" + title + "\nsleep|500\n" + "rows|" + title + "|2418|" + (root / "rows.txt").string() +
                       "\n" + PixelProbesStep(title, PreviewPoints(), root / "still") + "sleep|400\n" +
                       PixelProbesStep(title, PreviewPoints(), root / "later") +
                       "select|" + title + "|2418|1\nsleep|500\n";  // Idle.hkx
  // The pauses between the three grabs give the animation time to reach another pose.
  for (const char* stage : {"a", "b", "c"}) script += PixelProbesStep(title, PreviewPoints(), root / stage) + "sleep|350\n";
  script += "screenshot|" + title + "|" + ScreenshotPath("preview_idle.png").string() + "\nclose|" + title + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script, {model.string()}), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The order matters as well as the names, since the script chose the idle by its row number.
  EXPECT_EQ(ReadWholeFile(root / "rows.txt"), " NONE\nIdle.hkx\nWalk.hkx\nHit.hkx\n");

  const auto still = BoxPoints(root / "still");
  // Without this, two empty sets would match and the stillness check below would pass with nothing
  // drawn.
  ASSERT_GT(still.size(), 20u) << "the box is drawn";
  EXPECT_EQ(Differing(still, BoxPoints(root / "later")), 0u) << "nothing moves before an animation is chosen";
  const std::set<std::pair<int, int>> frames[] = {BoxPoints(root / "a"), BoxPoints(root / "b"), BoxPoints(root / "c")};
  for (const auto& frame : frames) {
    // An empty frame would differ from the still pose by more than 20 points and pass the next
    // check, so the box must be visible first.
    ASSERT_GT(frame.size(), 4u) << "the box stays in view";
    EXPECT_GT(Differing(still, frame), 20u) << "the idle turns the spine away from the model's pose";
  }
  // The two steps are added up, so one pair of grabs may show nearly the same pose.
  EXPECT_GT(Differing(frames[0], frames[1]) + Differing(frames[1], frames[2]), 4u) << "and keeps swinging it";
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt").find("has no skeleton"), std::string::npos);
}
