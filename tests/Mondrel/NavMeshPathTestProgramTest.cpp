// Path test mode in the real editor, on the sample interior: Ctrl+E makes
// the navmesh module current, the toolbar's button 40555 enters the mode and
// opens its dialog 5512, and two right clicks on the cell's navmesh draw the
// test path as a green ribbon between them; the dialog's close button ends
// the mode. Nothing asks a question or reports a missing command.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kView = "SampleCELL [";
const std::string kDialog = "Path Test Properties";

std::string Mouse(int message, int x, int y, int wParam) {
  return "mouse|" + kView + "|" + std::to_string(message) + "|" + std::to_string(x) + "|" + std::to_string(y) + "|" +
         std::to_string(wParam) + "\n";
}

// A right click at (x, y) after a move there (the move gives the pick point).
std::string RightClick(int x, int y) {
  return Mouse(WM_MOUSEMOVE, x, y, 0) + "sleep|100\n" + Mouse(WM_RBUTTONDOWN, x, y, MK_RBUTTON) +
         Mouse(WM_RBUTTONUP, x, y, 0) + "sleep|200\n";
}

std::string OpenModuleScript() {
  return "key|" + kView + "|0|69|ctrl\n"  // Ctrl+E
         "wait|导航网格\n"
         "sleep|300\n";
}

std::vector<std::pair<int, int>> Grid() { return GridPoints(0, 60, 640, 400, 6); }

}  // namespace

TEST(NavMeshPathTestProgram, TwoRightClicksOnTheNavMeshDrawTheTestPath) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;

  // Where the navmesh is drawn: the points the module's display makes redder.
  const std::vector<std::pair<int, int>> grid = Grid();
  ASSERT_EQ(RunEditorWithScript(root, SampleCellOpenScript() + PixelProbesStep(kView, grid, root / "plain") +
                                          OpenModuleScript() + PixelProbesStep(kView, grid, root / "module") +
                                          "close|" + main + "\n"),
            0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<PixelProbe> plain = ReadPixelProbes(root / "plain", grid);
  const std::vector<PixelProbe> module = ReadPixelProbes(root / "module", grid);
  ASSERT_EQ(plain.size(), module.size());
  std::vector<std::pair<int, int>> navMesh;
  for (size_t i = 0; i < plain.size(); ++i) {
    if ((module[i].red - module[i].green) > (plain[i].red - plain[i].green) + 32) {
      navMesh.emplace_back(module[i].x, module[i].y);
    }
  }
  ASSERT_GE(navMesh.size(), 6u) << "no navmesh drawn";
  // The leftmost and rightmost navmesh points of the middle row of the drawing.
  int top = 10000, bottom = -1;
  for (const auto& [x, y] : navMesh) {
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  const int row = top + ((bottom - top) / 12) * 6;
  int left = 10000, right = -1;
  for (const auto& [x, y] : navMesh) {
    if (y != row) continue;
    left = std::min(left, x);
    right = std::max(right, x);
  }
  ASSERT_GT(right - left, 18) << "navmesh row too short";
  const int x1 = left + 6, x2 = right - 6;
  std::vector<std::pair<int, int>> between;
  for (int x = x1 + 6; x <= x2 - 6; x += 2) between.emplace_back(x, row);

  const std::string test = SampleCellOpenScript() + OpenModuleScript() + "boxlog|" + (root / "boxes.txt").string() +
                           "\n" + PixelProbesStep(kView, between, root / "before") +
                           "command|导航网格|40555\n"
                           "wait|" + kDialog + "\n" +
                           "text|" + kDialog + "|5622|" + (root / "radius.txt").string() + "\n" +
                           RightClick(x1, row) + RightClick(x2, row) + "sleep|400\n" +
                           PixelProbesStep(kView, between, root / "after") +
                           "click|" + kDialog + "|2\n" +
                           "gone|" + kDialog + "\n" +
                           "sleep|300\n" +
                           PixelProbesStep(kView, between, root / "ended") +
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, test), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  EXPECT_FALSE(ReadWholeFile(root / "radius.txt").empty());
  const std::vector<PixelProbe> before = ReadPixelProbes(root / "before", between);
  const std::vector<PixelProbe> after = ReadPixelProbes(root / "after", between);
  const std::vector<PixelProbe> ended = ReadPixelProbes(root / "ended", between);
  ASSERT_EQ(before.size(), between.size());
  ASSERT_EQ(after.size(), between.size());
  ASSERT_EQ(ended.size(), between.size());
  // The ribbon's green lies over the navmesh's red between the two clicks,
  // and goes with the mode.
  int greener = 0, back = 0;
  for (size_t i = 0; i < between.size(); ++i) {
    if (after[i].green - after[i].red > before[i].green - before[i].red + 32) ++greener;
    if (ended[i].green - ended[i].red <= before[i].green - before[i].red + 8) ++back;
  }
  EXPECT_GE(greener * 2, int(between.size())) << greener << " of " << between.size();
  EXPECT_EQ(back, int(between.size()));
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("PATHFINDING"), std::string::npos) << warnings;
}
