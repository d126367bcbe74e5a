// The running editor over the sample exterior, the camera turned up from the
// top view to the horizon: SampleWRLD's climate brings SampleWeather, whose
// sky is blue at noon and dark blue at 23:00 (both hours set in Preferences'
// time of day), with its green aurora low in the north-north-east at
// night; a camera taken below the cell's water height sees the water type's
// fog; turned up at noon the camera sees the white cloud layers; the
// first press of the sky toggle turns the sky grey; the weather's dialog
// opens without a warning and OK leaves the weather unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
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
  // A pause after each move, so that a busy machine turns the camera as far.
  for (int y = 290; y >= 160; y -= 10) steps += Mouse(view, 0x0200, 260, y, 0) + "sleep|40\n";
  steps += "sleep|500\n";
  steps += Mouse(view, 0x0101, 0, 0, 16);  // WM_KEYUP
  return steps + "sleep|300\n";
}

// The key pressed three times in the view, then time to draw.
std::string PageKeys(const std::string& view, int key) {
  const std::string press = "key|" + view + "|0|" + std::to_string(key) + "\nsleep|200\n";
  return press + press + press + "sleep|1300\n";
}

// The hour typed into Preferences' time of day and applied.
std::string SetHour(const char* hour) {
  return std::string("settext|偏好|1000|") + hour + "\nclick|偏好|1477\nsleep|800\n";
}

bool Grey(const PixelProbe& probe) {
  return std::abs(probe.red - probe.green) <= 4 && std::abs(probe.green - probe.blue) <= 4;
}

// The default water type's shallow colour (0, 128, 128), the fog under the
// cell's water, cleared to x 0.83333 where nothing is drawn.
bool WaterFog(const PixelProbe& probe) {
  return probe.red <= 0x20 && probe.green >= 0x50 && std::abs(probe.green - probe.blue) <= 0x10;
}

}  // namespace

TEST(SkyProgram, TheSampleExteriorShowsItsWeathersSkyAndWaterFogTheToggleTurnsItGreyAndTheDialogKeepsIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // The Object Window starts in its "All" list, where the weather's row is found by its editor ID.
  std::ofstream(root / "VardelEditor.ini")
      << "[General]\r\nbUseVersionControl=0\r\nbObjectWindowStartInAll=1\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  const std::string weather = kFormFactoryDescriptions[kFormTypeWTHR].displayName;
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
                             // Page Down three times: 6144 units down, far below the water
                             // height; Page Up as often brings the camera back.
                             PageKeys(view, 34) + PixelProbesStep(view, SkyProbePoints(), root / "under") +
                             PageKeys(view, 33) +
                             // Turned on up to the zenith at noon: the cloud layers.
                             SetHour("12") + TiltCameraUp(view) + PixelProbesStep(view, SkyProbePoints(), root / "zenith") +
                             "close|偏好\n"
                             "gone|偏好\n"
                             "command|" + main + "|40223\n"
                             "sleep|800\n" +
                             PixelProbesStep(view, SkyProbePoints(), root / "off") +
                             "command|" + main + "|40223\n"
                             "sleep|300\n"
                             "settext|物件窗口|2557|SampleWeather\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + weather + "\n"
                             "sleep|500\n"
                             "click|" + weather + "|1\n"
                             "gone|" + weather + "\n"
                             "sleep|500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n"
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
  // At night SampleWeather's aurora hangs low over the north-north-east,
  // the right half of the view: its green there, the clear night sky left of it.
  int skyPoints = 0, auroraPoints = 0;
  for (size_t i = 0; i < noon.size(); ++i) {
    if (noon[i].y > 5) continue;
    ++skyPoints;
    EXPECT_TRUE(noon[i].blue >= 0x90 && noon[i].blue >= noon[i].red) << noon[i].x << ", " << noon[i].y << ": " << noon[i].red << " " << noon[i].green << " " << noon[i].blue;
    if (night[i].x >= 310) continue;
    EXPECT_TRUE(night[i].red < 0x60 && night[i].green < 0x60 && night[i].blue > 2 * night[i].red &&
                night[i].red + night[i].green + night[i].blue < noon[i].red + noon[i].green + noon[i].blue)
        << night[i].x << ", " << night[i].y << ": " << night[i].red << " " << night[i].green << " " << night[i].blue;
    EXPECT_TRUE(Grey(off[i]) && off[i].red > 0x50 && off[i].red < 0x90) << off[i].x << ", " << off[i].y;
  }
  EXPECT_EQ(skyPoints, 11);
  const auto auroraGreen = [](const PixelProbe& probe) {
    return probe.green >= 0x90 && probe.green > probe.red + 0x40 && probe.green > probe.blue + 0x30;
  };
  for (size_t i = 0; i < night.size(); ++i) {
    EXPECT_FALSE(auroraGreen(noon[i])) << noon[i].x << ", " << noon[i].y;
    if (night[i].x < 310) {
      EXPECT_FALSE(auroraGreen(night[i])) << night[i].x << ", " << night[i].y;
    } else if (night[i].y <= 45 && auroraGreen(night[i])) {
      ++auroraPoints;
    }
  }
  EXPECT_GT(auroraPoints, 0);
  // Up at noon the view is SampleWeather's cloud layers, which the tone map
  // takes to white; the sky alone keeps some of its blue (as at the horizon).
  const std::vector<PixelProbe> zenith = ReadPixelProbes(root / "zenith", SkyProbePoints());
  ASSERT_EQ(zenith.size(), noon.size());
  const auto white = [](const PixelProbe& probe) { return probe.red >= 0xF8 && probe.green >= 0xF8 && probe.blue >= 0xF8; };
  const auto count = std::count_if(zenith.begin(), zenith.end(), white);
  EXPECT_GT(count, 0);
  EXPECT_EQ(std::count_if(noon.begin(), noon.begin() + 11, white), 0);  // the sky at the horizon is bluer
  // Under the water the view below the horizon, cloud band and land above
  // water, is the water type's fog; the sky dome above it stays, as a
  // surface below height 0 gives no depth.
  const std::vector<PixelProbe> under = ReadPixelProbes(root / "under", SkyProbePoints());
  ASSERT_EQ(under.size(), noon.size());
  int fogPoints = 0;
  for (size_t i = 0; i < under.size(); ++i) {
    if (under[i].y < 125) continue;
    ++fogPoints;
    EXPECT_TRUE(WaterFog(under[i])) << under[i].x << ", " << under[i].y << ": " << under[i].red << " " << under[i].green
                                    << " " << under[i].blue;
    EXPECT_FALSE(WaterFog(noon[i])) << noon[i].x << ", " << noon[i].y;
  }
  EXPECT_EQ(fogPoints, 110);
  // The weather's dialog: OK left SampleWeather unchanged (no mark in its row).
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_EQ(rows.rfind("SampleWeather\t", 0), 0u) << rows;
  EXPECT_EQ(rows.substr(0, rows.find('\n')).find('*'), std::string::npos) << rows;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("clouds .nif"), std::string::npos) << warnings;
  // The only box is the load's question about the active file.
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find('\n'), boxes.size() - 1) << boxes;
}
