// The sample's water surfaces in the running editor. The exterior, the
// camera turned up from the top view to the horizon: beyond the cell's land
// the cells' automatic water draws with the water shader in its water
// type's colours, its wave normals scroll so that the surface changes from
// one frame to the next while the land stays, and it follows the sky, whose
// lower colour it reflects: bright at noon, dark blue at 23:00. The
// interior: its placed pool mirrors the reference linked to it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

std::string Mouse(const std::string& view, int message, int x, int y, int wParam) {
  return "mouse|" + view + "|" + std::to_string(message) + "|" + std::to_string(x) + "|" + std::to_string(y) + "|" +
         std::to_string(wParam) + "\n";
}

// Shift held while the mouse moves up the view: the camera turns from the
// top view up towards the northern horizon.
std::string TiltCameraUp(const std::string& view) {
  std::string steps = Mouse(view, 0x0200, 260, 300, 0) + "sleep|300\n";
  steps += Mouse(view, 0x0100, 0, 0, 16);  // WM_KEYDOWN, VK_SHIFT
  for (int y = 290; y >= 160; y -= 10) steps += Mouse(view, 0x0200, 260, y, 0) + "sleep|40\n";
  steps += "sleep|500\n";
  steps += Mouse(view, 0x0101, 0, 0, 16);  // WM_KEYUP
  return steps + "sleep|300\n";
}

// Water below the horizon, right of the sky static's sheet and above the
// cell's own land; the last point is on that land.
std::vector<std::pair<int, int>> Points() {
  std::vector<std::pair<int, int>> points;
  for (int y = 175; y <= 315; y += 20) {
    for (int x = 280; x <= 500; x += 20) points.emplace_back(x, y);
  }
  points.emplace_back(400, 355);
  return points;
}

// The water type's blue-green (shallow (0, 128, 128)), unlike the green land.
bool WaterColour(const PixelProbe& probe) {
  return probe.blue >= probe.red + 0x28 && probe.blue + 0x10 >= probe.green;
}

int Brightness(const PixelProbe& probe) { return probe.red + probe.green + probe.blue; }

}  // namespace

TEST(WaterSurfaceProgram, TheExteriorsWaterDrawsInItsTypesColoursMovesFromFrameToFrameAndFollowsTheSky) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             TopViewBeforeOpeningScript() + "wait|单元视野\n"
                             "choose|单元视野|2083|SampleWRLD\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + view + "\n" + FreeViewAgainScript(view) +
                             "sleep|800\n" +
                             TiltCameraUp(view) +
                             "command|" + view + "|293\n"
                             "wait|偏好\n"
                             "settext|偏好|1000|12\nclick|偏好|1477\nsleep|800\n" +
                             PixelProbesStep(view, Points(), root / "first") + "sleep|500\n" +
                             PixelProbesStep(view, Points(), root / "second") +
                             "settext|偏好|1000|23\nclick|偏好|1477\nsleep|800\n" +
                             PixelProbesStep(view, Points(), root / "night") +
                             "close|偏好\n"
                             "gone|偏好\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<PixelProbe> first = ReadPixelProbes(root / "first", Points());
  const std::vector<PixelProbe> second = ReadPixelProbes(root / "second", Points());
  const std::vector<PixelProbe> night = ReadPixelProbes(root / "night", Points());
  ASSERT_EQ(first.size(), Points().size());
  ASSERT_EQ(second.size(), first.size());
  ASSERT_EQ(night.size(), first.size());
  const size_t water = first.size() - 1;
  const PixelProbe& land = first[water];
  EXPECT_FALSE(WaterColour(land)) << land.red << " " << land.green << " " << land.blue;
  // The land does not move between the frames; most of the water does.
  EXPECT_EQ(Brightness(second[water]), Brightness(land));
  EXPECT_EQ(second[water].blue, land.blue);
  size_t moved = 0;
  for (size_t i = 0; i < water; ++i) {
    EXPECT_TRUE(WaterColour(first[i])) << first[i].x << ", " << first[i].y << ": " << first[i].red << " "
                                       << first[i].green << " " << first[i].blue;
    if (first[i].red != second[i].red || first[i].green != second[i].green || first[i].blue != second[i].blue) ++moved;
    // At 23:00 the water takes the night's dark blue.
    EXPECT_TRUE(Brightness(night[i]) + 150 < Brightness(first[i]) && night[i].blue >= night[i].red + 0x20 &&
                night[i].blue > night[i].green)
        << night[i].x << ", " << night[i].y << ": " << night[i].red << " " << night[i].green << " " << night[i].blue
        << " (noon " << first[i].red << " " << first[i].green << " " << first[i].blue << ")";
  }
  EXPECT_GE(moved, water / 3);
  // No water, model or texture warning, no box but the load's question.
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  for (const char* text : {"WATER", "DefaultProceduralWater", "WaterSurface", "SampleWaterNoise"})
    EXPECT_EQ(warnings.find(text), std::string::npos) << warnings;
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find('\n'), boxes.size() - 1) << boxes;
}

namespace {

// The render window's view, every 20 pixels.
std::vector<std::pair<int, int>> ViewPoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 10; y <= 350; y += 20) {
    for (int x = 10; x <= 510; x += 20) points.emplace_back(x, y);
  }
  return points;
}

// The red canopy under the cell's light.
bool CanopyColour(const PixelProbe& probe) {
  return probe.red > 40 && probe.red > 2 * probe.green && probe.red > 2 * probe.blue;
}

}  // namespace

// The sample cell's placed pool, framed from the Cell View: its water shows
// the red canopy linked to it, which hangs beyond the pool about as high as
// the camera, so that the camera sees it edge-on and the red on the pool
// can only come from its reflection.
TEST(WaterSurfaceProgram, TheInteriorPoolReflectsTheReferenceLinkedToIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|SampleCELL [\n"
                             "sleep|500\n"
                             "settext|单元视野|2557|" + SampleData::kSampleWaterPoolEditorID + "\n" +
                             "select|单元视野|1156|0\n"
                             "notify|单元视野|1156|-3|0\n"
                             "sleep|1500\n"
                             "screenshot|SampleCELL [|" + ScreenshotPath("water_pool_reflection.png").string() + "\n" +
                             PixelProbesStep("SampleCELL [", ViewPoints(), root / "pool") + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<PixelProbe> probes = ReadPixelProbes(root / "pool", ViewPoints());
  ASSERT_EQ(probes.size(), ViewPoints().size());
  // The view's middle is the pool's middle: it shows the canopy, and so does
  // a good share of the view.
  size_t red = 0, middle = 0;
  for (const PixelProbe& probe : probes) {
    if (!CanopyColour(probe)) continue;
    ++red;
    if (std::abs(probe.x - 262) <= 40 && std::abs(probe.y - 185) <= 40) ++middle;
  }
  EXPECT_GE(middle, 9u);
  EXPECT_GE(red, 30u);
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  for (const char* text : {"WATER", "ReflectedCanopy", "reflector"})
    EXPECT_EQ(warnings.find(text), std::string::npos) << warnings;
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find('\n'), boxes.size() - 1) << boxes;
}
