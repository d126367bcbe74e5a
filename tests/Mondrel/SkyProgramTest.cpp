// The running editor over the sample exterior, the camera turned up from the
// top view to the horizon: SampleWRLD's climate brings SampleWeather, whose
// sky is blue at noon and dark blue at 23:00 (both hours set in Preferences'
// time of day), and the first press of the sky toggle turns the sky grey.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

std::vector<std::pair<int, int>> SkyProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 5; y <= 305; y += 20) {
    for (int x = 10; x <= 510; x += 50) points.emplace_back(x, y);
  }
  return points;
}

std::string Mouse(const std::string& view, int message, int x, int y, int wParam) {
  return "mouse|" + view + "|" + std::to_string(message) + "|" + std::to_string(x) + "|" + std::to_string(y) + "|" +
         std::to_string(wParam) + "\n";
}

// Shift held while the mouse moves down the view: the camera turns from the
// top view up towards the horizon.
std::string TiltCameraUp(const std::string& view) {
  std::string steps = Mouse(view, 0x0200, 260, 300, 0) + "sleep|300\n";
  steps += Mouse(view, 0x0100, 0, 0, 16);  // WM_KEYDOWN, VK_SHIFT
  for (int y = 290; y >= 160; y -= 10) steps += Mouse(view, 0x0200, 260, y, 0);
  steps += "sleep|500\n";
  steps += Mouse(view, 0x0101, 0, 0, 16);  // WM_KEYUP
  return steps + "sleep|300\n";
}

// The hour typed into Preferences' time of day and applied.
std::string SetHour(const char* hour) {
  return std::string("settext|偏好|1000|") + hour + "\nclick|偏好|1477\nsleep|800\n";
}

bool Grey(const PixelProbe& probe) {
  return std::abs(probe.red - probe.green) <= 4 && std::abs(probe.green - probe.blue) <= 4;
}

}  // namespace

TEST(SkyProgram, TheSampleExteriorShowsItsClimatesDayAndNightSkyAndTheSkyToggleTurnsItGrey) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "wait|单元视野\n"
                             "choose|单元视野|2083|SampleWRLD\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + view + "\n"
                             "sleep|800\n" +
                             TiltCameraUp(view) +
                             "command|" + view + "|293\n"
                             "wait|偏好\n" +
                             SetHour("12") + PixelProbesStep(view, SkyProbePoints(), root / "noon") +
                             SetHour("23") + PixelProbesStep(view, SkyProbePoints(), root / "night") +
                             "close|偏好\n"
                             "gone|偏好\n"
                             "command|" + main + "|40223\n"
                             "sleep|800\n" +
                             PixelProbesStep(view, SkyProbePoints(), root / "off") +
                             "command|" + main + "|40223\n"
                             "sleep|300\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<PixelProbe> noon = ReadPixelProbes(root / "noon", SkyProbePoints());
  const std::vector<PixelProbe> night = ReadPixelProbes(root / "night", SkyProbePoints());
  const std::vector<PixelProbe> off = ReadPixelProbes(root / "off", SkyProbePoints());
  ASSERT_EQ(noon.size(), SkyProbePoints().size());
  ASSERT_EQ(night.size(), noon.size());
  ASSERT_EQ(off.size(), noon.size());
  // The top of the view is sky or cloud: bright by day (SampleWeather's blue
  // sky, its white clouds), dark blue at night (the tone map lifts it
  // somewhat, and it stays darker than noon), grey with the sky off.
  int skyPoints = 0;
  for (size_t i = 0; i < noon.size(); ++i) {
    if (noon[i].y > 5) continue;
    ++skyPoints;
    EXPECT_TRUE(noon[i].blue >= 0x90 && noon[i].blue >= noon[i].red) << noon[i].x << ", " << noon[i].y << ": " << noon[i].red << " " << noon[i].green << " " << noon[i].blue;
    EXPECT_TRUE(night[i].red < 0x60 && night[i].green < 0x60 && night[i].blue > 2 * night[i].red &&
                night[i].red + night[i].green + night[i].blue < noon[i].red + noon[i].green + noon[i].blue)
        << night[i].x << ", " << night[i].y << ": " << night[i].red << " " << night[i].green << " " << night[i].blue;
    EXPECT_TRUE(Grey(off[i]) && off[i].red > 0x50 && off[i].red < 0x90) << off[i].x << ", " << off[i].y;
  }
  EXPECT_EQ(skyPoints, 11);
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("clouds .nif"), std::string::npos) << warnings;
  // The only box is the load's question about the active file.
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find('\n'), boxes.size() - 1) << boxes;
}
