// The running editor: over the sample exterior, H switches the render window
// to landscape editing, a left drag upwards raises the land under the brush,
// which changes the drawn land's pixels, and Ctrl+Z puts them back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

// Runs the whole editor from a text script in a temporary folder and judges it by the pixels it
// draws. The same grid of points is probed before the stroke, after it and after the undo, and
// each probe leaves its colour in a small file named after its stage and position. The helpers
// read those files back and count the points that differ between two stages. The stroke must
// change enough points, and the undo must bring nearly all of them back.
std::vector<std::pair<int, int>> LandscapeProbePoints() {
  std::vector<std::pair<int, int>> points;
  // Both directions give 21 values, y from 100 to 220 and x from 200 to 320, as 326 is past the
  // limit, which makes 441 points.
  for (int y = 100; y <= 220; y += 6) {
    for (int x = 200; x <= 324; x += 6) points.emplace_back(x, y);
  }
  return points;
}

// Returns the first six characters as hex RRGGBB, for example from before_200_100.txt. Shorter
// text comes back as it is and is sorted out by the caller.
std::string LandscapeProbeColour(const std::filesystem::path& root, const std::string& stage, int x, int y) {
  const std::string text = ReadWholeFile(root / (stage + "_" + std::to_string(x) + "_" + std::to_string(y) + ".txt"));
  return text.substr(0, 6);
}

// The probes whose colour differs between two stages, leaving out the brush
// circle's red lines.
int CountChangedLandPixels(const std::filesystem::path& root, const std::string& first, const std::string& second) {
  int changed = 0;
  for (const auto& [x, y] : LandscapeProbePoints()) {
    const std::string a = LandscapeProbeColour(root, first, x, y), b = LandscapeProbeColour(root, second, x, y);
    // A probe without a full colour in either stage counts as unchanged, which also keeps the hex
    // parsing below from failing on short text.
    if (a.size() < 6 || b.size() < 6 || a == b) continue;
    const auto isRed = [](const std::string& colour) {
      const int red = std::stoi(colour.substr(0, 2), nullptr, 16), green = std::stoi(colour.substr(2, 2), nullptr, 16);
      // For example C02010 has red 192, above 160, and green 32, below 96, so it is taken for the
      // circle.
      return red > 0xA0 && green < 0x60;
    };
    // Red in either stage drops the point, because the circle may have moved onto it or away from
    // it without any change in the land.
    if (!isRed(a) && !isRed(b)) ++changed;
  }
  return changed;
}

}  // namespace

TEST(LandscapeEditProgram, ARaiseStrokeChangesTheDrawnLandAndCtrlZPutsItBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  const auto mouse = [&](int message, int x, int y, int buttons) {
    return "mouse|" + view + "|" + std::to_string(message) + "|" + std::to_string(x) + "|" + std::to_string(y) + "|" +
           std::to_string(buttons) + "\n";
  };
  // The messages are the Win32 mouse move (0x0200), left button down (0x0201) and left button up
  // (0x0202). The first move puts the brush in place before the press.
  std::string stroke = mouse(0x0200, 262, 160, 0) + mouse(0x0201, 262, 160, 1);
  // Six moves of 8 pixels take y from 152 up to 112 with the left button held, and the release
  // follows at that same spot.
  for (int step = 1; step <= 6; ++step) stroke += mouse(0x0200, 262, 160 - 8 * step, 1);
  stroke += mouse(0x0202, 262, 112, 0);
  // The order of steps matters: the cursor is parked at (150, 60), outside the probed area, before
  // the first probes, and the stroke and the undo each lie between two sets of probes. The sleeps
  // give the editor time to redraw before pixels are read.
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "wait|单元视野\n"
                             "choose|单元视野|2083|SampleWRLD\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + view + "\n"
                             // The sample tree in the middle of the view fades in (its glow on the land with it) first.
                             "sleep|2500\n"
                             "key|" + view + "|0|72\n"  // H
                             "sleep|300\n" +
                             mouse(0x0200, 150, 60, 0) + "sleep|200\n" +
                             PixelProbesStep(view, LandscapeProbePoints(), root / "before") + stroke + "sleep|400\n" +
                             PixelProbesStep(view, LandscapeProbePoints(), root / "raised") +
                             "key|" + view + "|0|90|ctrl\n"  // Ctrl+Z
                             "sleep|400\n" +
                             PixelProbesStep(view, LandscapeProbePoints(), root / "undone") +
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const int probes = int(LandscapeProbePoints().size());
  const int raised = CountChangedLandPixels(root, "before", "raised");
  const int undone = CountChangedLandPixels(root, "before", "undone");
  // With 441 probes the limit is 22, so at least 23 points must change.
  EXPECT_GT(raised, probes / 20) << raised << " of " << probes;
  // Up to about a quarter of the raised count may still differ. With 100 raised points, 25 pass
  // and 26 fail.
  EXPECT_LT(undone, raised / 4 + 1) << undone << " of " << probes;
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt").find("not available"), std::string::npos);
}
