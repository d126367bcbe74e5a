// The running editor over the sample exterior, the camera turned up from the
// top view to the horizon: SampleWRLD's climate brings SampleWeather, whose
// sky is blue at noon and dark blue at 23:00 (both hours set in Preferences'
// time of day), with its green aurora low in the north-north-east at
// night; a camera taken below the cell's water height sees the water type's
// fog; below the horizon the water of the cells around the exterior shows;
// turned up at noon the camera sees the white cloud layers; the
// first press of the sky toggle turns the sky grey; the weather's dialog
// opens without a warning and OK leaves the weather unchanged. Turned up
// at night the stars shine between the clouds and Pellun stands in the
// north-east; the sky static's sheet takes the weather's Sky Statics
// colour; turned west at 17:00 the sun is a disc with the sky round it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// Shift held while the mouse moves up the view from y to 160: the camera turns up.
std::string TiltCameraUpFrom(const std::string& view, int y) {
  std::string steps = Mouse(view, 0x0200, 260, y, 0) + "sleep|300\n";
  steps += Mouse(view, 0x0100, 0, 0, 16);  // WM_KEYDOWN, VK_SHIFT
  // A pause after each move, so that a busy machine turns the camera as far.
  for (y -= 10; y >= 160; y -= 10) steps += Mouse(view, 0x0200, 260, y, 0) + "sleep|40\n";
  steps += "sleep|500\n";
  steps += Mouse(view, 0x0101, 0, 0, 16);  // WM_KEYUP
  return steps + "sleep|300\n";
}

// From the top view up towards the horizon.
std::string TiltCameraUp(const std::string& view) { return TiltCameraUpFrom(view, 300); }

// Shift held while the mouse moves left: the camera turns from the north to the west.
std::string TurnCameraWest(const std::string& view) {
  std::string steps = Mouse(view, 0x0200, 260, 160, 0) + "sleep|300\n";
  steps += Mouse(view, 0x0100, 0, 0, 16);  // WM_KEYDOWN, VK_SHIFT
  for (int x = 250; x >= 130; x -= 10) steps += Mouse(view, 0x0200, x, 160, 0) + "sleep|40\n";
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

// SampleWeather's sky, blue well above red.
bool SkyBlue(const PixelProbe& probe) { return probe.red < 0x70 && probe.blue >= probe.red + 0x60; }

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
                             TopViewBeforeOpeningScript() + "wait|单元视野\n"
                             "choose|单元视野|2083|SampleWRLD\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + view + "\n" + FreeViewAgainScript(view) +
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
                             // Up at 8:00, the sun low in the east (the right of the view).
                             SetHour("8") + PixelProbesStep(view, SkyProbePoints(), root / "morning") +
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
  // Below the horizon, right of the sky static's sheet and beyond the cell's
  // land, the cells the grid made for the empty worldspace around it have
  // water at its default height 0 over their default land far below: the
  // water type's blue-green, its waves lit by the sky, by day and by night,
  // not the white-lit (at night grey) bare land; the sky's lower colour it
  // reflects leans it towards blue.
  int waterPoints = 0;
  for (size_t i = 0; i < noon.size(); ++i) {
    if (noon[i].x < 310 || noon[i].y < 165) continue;
    ++waterPoints;
    EXPECT_TRUE(noon[i].blue >= noon[i].red + 0x28 && noon[i].blue + 0x10 >= noon[i].green &&
                noon[i].blue <= noon[i].green + 0x30)
        << noon[i].x << ", " << noon[i].y << ": " << noon[i].red << " " << noon[i].green << " " << noon[i].blue;
    EXPECT_TRUE(night[i].red < 0x20 && night[i].blue >= night[i].red + 0x28)
        << night[i].x << ", " << night[i].y << ": " << night[i].red << " " << night[i].green << " " << night[i].blue;
  }
  EXPECT_EQ(waterPoints, 40);
  // Up at noon the view is SampleWeather's cloud layers, which the tone map
  // takes to white; the sky alone keeps some of its blue (as at the horizon).
  const std::vector<PixelProbe> zenith = ReadPixelProbes(root / "zenith", SkyProbePoints());
  ASSERT_EQ(zenith.size(), noon.size());
  const auto white = [](const PixelProbe& probe) { return probe.red >= 0xF8 && probe.green >= 0xF8 && probe.blue >= 0xF8; };
  const auto count = std::count_if(zenith.begin(), zenith.end(), white);
  EXPECT_GT(count, 0);
  EXPECT_EQ(std::count_if(noon.begin(), noon.begin() + 11, white), 0);  // the sky at the horizon is bluer
  // The sun stands overhead at noon, its quad filling this view: only its
  // disc adds light, so the sky's blue shows round it between the clouds.
  EXPECT_GE(std::count_if(zenith.begin(), zenith.end(), SkyBlue), (long)zenith.size() / 2) << count;
  // Up in the morning, west of the sun, the clouds are puffs with the sky's
  // blue between them: the four layers let the dome through where their texture is clear.
  const std::vector<PixelProbe> morning = ReadPixelProbes(root / "morning", SkyProbePoints());
  ASSERT_EQ(morning.size(), noon.size());
  int westPoints = 0, westBlue = 0, cloudWhite = 0;
  for (const PixelProbe& probe : morning) {
    if (probe.x > 210) continue;
    ++westPoints;
    if (SkyBlue(probe)) ++westBlue;
    if (probe.red >= 0xE0 && probe.green >= 0xE0 && probe.blue >= 0xE0) ++cloudWhite;
  }
  EXPECT_EQ(westPoints, 80);
  EXPECT_GE(westBlue, westPoints / 2) << cloudWhite;
  EXPECT_GT(cloudWhite, 0) << westBlue;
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
    // Above the water nothing is the fog's colour, but for the water surface
    // right of the sheet, which shows the water type's colour too.
    if (under[i].x < 260 || under[i].y < 145) EXPECT_FALSE(WaterFog(noon[i])) << noon[i].x << ", " << noon[i].y;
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

namespace {

// A window of the view turned up to the zenith, every second column and
// third row, where SampleWeather's clouds leave the night's stars to be seen.
std::vector<std::pair<int, int>> StarWindow() {
  std::vector<std::pair<int, int>> points;
  for (int y = 150; y <= 250; y += 3) {
    for (int x = 200; x <= 300; x += 2) points.emplace_back(x, y);
  }
  return points;
}

// The stars that stand out of the window: a point at least 150 brighter
// (red + green + blue) than the points six to its left and right.
int StarCount(const std::vector<PixelProbe>& probes) {
  std::map<std::pair<int, int>, int> brightness;
  for (const PixelProbe& probe : probes) brightness[{probe.x, probe.y}] = probe.red + probe.green + probe.blue;
  int stars = 0;
  for (const auto& [at, value] : brightness) {
    const auto left = brightness.find({at.first - 6, at.second}), right = brightness.find({at.first + 6, at.second});
    if (left != brightness.end() && right != brightness.end() && value >= left->second + 150 &&
        value >= right->second + 150)
      ++stars;
  }
  return stars;
}

// Down the right edge of the zenith view, where Pellun stands at 22:00.
std::vector<std::pair<int, int>> MoonPoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 240; y <= 340; y += 20) points.emplace_back(515, y);
  return points;
}

// The moon's pale light: bright, bluish, not the white of the noon sky.
bool MoonLight(const PixelProbe& probe) {
  return probe.red >= 0xC0 && probe.blue >= 0xF0 && probe.blue - probe.red >= 0x0C;
}

// The sample sky static's sheet stands in the lower left of the view turned to the horizon.
std::vector<std::pair<int, int>> SkyStaticPoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 200; y <= 340; y += 70) {
    for (int x = 40; x <= 200; x += 80) points.emplace_back(x, y);
  }
  return points;
}

}  // namespace

TEST(SkyProgram, TheNightShowsStarsAndPellunAndTheSkyStaticTakesTheWeathersSkyStaticsColour) {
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
                             "wait|偏好\n" +
                             SetHour("12") + PixelProbesStep(view, SkyStaticPoints(), root / "static_noon") +
                             SetHour("23") + PixelProbesStep(view, SkyStaticPoints(), root / "static_night") +
                             TiltCameraUp(view) + PixelProbesStep(view, StarWindow(), root / "stars_night") +
                             SetHour("22") + PixelProbesStep(view, MoonPoints(), root / "moon_night") +
                             SetHour("12") + PixelProbesStep(view, StarWindow(), root / "stars_noon") +
                             PixelProbesStep(view, MoonPoints(), root / "moon_noon") +
                             "close|偏好\n"
                             "gone|偏好\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The sheet is white, coloured by SampleWeather's Sky Statics colour:
  // orange (240, 130, 40) by day, dark red (120, 40, 30) at night.
  const std::vector<PixelProbe> staticNoon = ReadPixelProbes(root / "static_noon", SkyStaticPoints());
  const std::vector<PixelProbe> staticNight = ReadPixelProbes(root / "static_night", SkyStaticPoints());
  ASSERT_EQ(staticNoon.size(), SkyStaticPoints().size());
  ASSERT_EQ(staticNight.size(), staticNoon.size());
  for (size_t i = 0; i < staticNoon.size(); ++i) {
    const PixelProbe& day = staticNoon[i];
    const PixelProbe& night = staticNight[i];
    EXPECT_TRUE(day.red >= 0xE8 && day.green >= 0x68 && day.green <= 0xA0 && day.blue <= 0x50)
        << day.x << ", " << day.y << ": " << day.red << " " << day.green << " " << day.blue;
    EXPECT_TRUE(night.red >= 0x60 && night.red <= 0x90 && night.green <= 0x40 && night.blue <= 0x38)
        << night.x << ", " << night.y << ": " << night.red << " " << night.green << " " << night.blue;
  }
  // Turned up at 23:00 the stars shine between the clouds; at noon there are none.
  const std::vector<PixelProbe> starsNight = ReadPixelProbes(root / "stars_night", StarWindow());
  const std::vector<PixelProbe> starsNoon = ReadPixelProbes(root / "stars_noon", StarWindow());
  ASSERT_EQ(starsNight.size(), StarWindow().size());
  ASSERT_EQ(starsNoon.size(), starsNight.size());
  EXPECT_GE(StarCount(starsNight), 5);
  EXPECT_EQ(StarCount(starsNoon), 0);
  // At 22:00 Pellun, turned 60 degrees up from the northern horizon, stands
  // high in the north-east: its pale disc fills the right edge of the view.
  const std::vector<PixelProbe> moonNight = ReadPixelProbes(root / "moon_night", MoonPoints());
  const std::vector<PixelProbe> moonNoon = ReadPixelProbes(root / "moon_noon", MoonPoints());
  ASSERT_EQ(moonNight.size(), MoonPoints().size());
  ASSERT_EQ(moonNoon.size(), moonNight.size());
  EXPECT_GE(std::count_if(moonNight.begin(), moonNight.end(), MoonLight), 4);
  EXPECT_EQ(std::count_if(moonNoon.begin(), moonNoon.end(), MoonLight), 0);
  // Loading and drawing asked nothing but the load's question about the active file.
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find('\n'), boxes.size() - 1) << boxes;
}

namespace {

// The sun's light added to the sky: red and green full.
bool SunLit(const PixelProbe& probe) { return probe.red >= 0xF0 && probe.green >= 0xF0; }

}  // namespace

TEST(SkyProgram, TheAfternoonSunIsADiscInTheWestWithTheSkyRoundItAndNotAtNoon) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string view = std::string(SampleData::kSampleExteriorCellEditorID) + " [";
  const std::string script = LoadMasterScript() +
                             TopViewBeforeOpeningScript() + "wait|单元视野\n"
                             "choose|单元视野|2083|SampleWRLD\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + view + "\n" + FreeViewAgainScript(view) +
                             "sleep|800\n" +
                             TiltCameraUp(view) + TurnCameraWest(view) + TiltCameraUpFrom(view, 200) +
                             "command|" + view + "|293\n"
                             "wait|偏好\n" +
                             SetHour("17") + PixelProbesStep(view, SkyProbePoints(), root / "afternoon") +
                             SetHour("12") + PixelProbesStep(view, SkyProbePoints(), root / "noon") +
                             "close|偏好\n"
                             "gone|偏好\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // At 17:00 the sun stands in the west about 30 degrees up, at the upper
  // left of this view: its disc adds SampleWeather's sun colour (255, 240, 0)
  // on its yellow texture to the sky, full red and green. Its quad adds
  // nothing outside the disc, so the lower half of the view keeps the sky's
  // blue. At noon the sun stands overhead, out of this view.
  const std::vector<PixelProbe> afternoon = ReadPixelProbes(root / "afternoon", SkyProbePoints());
  const std::vector<PixelProbe> noon = ReadPixelProbes(root / "noon", SkyProbePoints());
  ASSERT_EQ(afternoon.size(), SkyProbePoints().size());
  ASSERT_EQ(noon.size(), afternoon.size());
  int discPoints = 0, lowerPoints = 0;
  for (size_t i = 0; i < afternoon.size(); ++i) {
    const PixelProbe& probe = afternoon[i];
    const std::string where = std::to_string(probe.x) + ", " + std::to_string(probe.y) + ": " +
                              std::to_string(probe.red) + " " + std::to_string(probe.green) + " " +
                              std::to_string(probe.blue);
    if (probe.x >= 110 && probe.x <= 210 && probe.y <= 85) {
      ++discPoints;
      EXPECT_TRUE(SunLit(probe)) << where;
      EXPECT_FALSE(SunLit(noon[i])) << noon[i].x << ", " << noon[i].y;
    }
    if (probe.y >= 165) {
      ++lowerPoints;
      EXPECT_TRUE(SkyBlue(probe)) << where;
    }
  }
  EXPECT_EQ(discPoints, 15);
  EXPECT_EQ(lowerPoints, 88);
}
