// The sample tree in the real editor's exterior, the world running: a
// double click on the tree picks it and opens its reference, whose base is
// the sample tree. The drawn checks (in the sample weather's wind its
// skinned branches sway, so its pixels change from one frame to a later
// one; with the weather's wind at 0 they keep still; with
// "bRenderSkinnedTrees:Trees" off the switch shows the plain block, which
// does not move).

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

// The tree's place in the view.
constexpr int kTreeX = 260;
constexpr int kTreeY = 160;

const std::string kTreeView = std::string(SampleData::kSampleExteriorCellEditorID) + " [";

// The view's points around the tree, which stands in the middle of the top view.
std::vector<std::pair<int, int>> TreeProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = kTreeY - 60; y <= kTreeY + 60; y += 3) {
    for (int x = kTreeX - 60; x <= kTreeX + 60; x += 3) points.emplace_back(x, y);
  }
  return points;
}

// Points whose colour differs between two readings.
int ChangedPoints(const std::filesystem::path& first, const std::filesystem::path& second) {
  const std::vector<PixelProbe> a = ReadPixelProbes(first, TreeProbePoints());
  const std::vector<PixelProbe> b = ReadPixelProbes(second, TreeProbePoints());
  int changed = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    changed += std::abs(a[i].red - b[i].red) + std::abs(a[i].green - b[i].green) + std::abs(a[i].blue - b[i].blue) > 24;
  }
  return a.size() == b.size() ? changed : -1;
}

// Sets the sample weather's wind speed byte (the first byte of its DATA,
// which the sample data sets to 128) to speed in the master file.
bool SetSampleWindSpeed(const std::filesystem::path& root, uint8_t speed) {
  const std::filesystem::path path = root / "Data" / SampleData::kMasterName;
  std::string file = ReadWholeFile(path);
  // The weather's DATA: wind speed 128, wind direction 64 and its range 32 at bytes 17 and 18.
  for (size_t at = file.find("DATA"); at != std::string::npos; at = file.find("DATA", at + 4)) {
    if (at + 6 + 19 > file.size()) break;
    const size_t data = at + 6;
    if (uint8_t(file[data]) == 128 && uint8_t(file[data + 17]) == 64 && uint8_t(file[data + 18]) == 32) {
      file[data] = char(speed);
      std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
      return true;
    }
  }
  return false;
}

// Points of a reading in the skinned tree's orange (red high, blue low) or
// the plain block's purple (blue high, green low).
int TreeColouredPoints(const std::filesystem::path& prefix, bool plain) {
  int count = 0;
  for (const PixelProbe& p : ReadPixelProbes(prefix, TreeProbePoints())) {
    const bool orange = p.red > 96 && p.red > 2 * p.blue && p.green > p.blue;
    const bool purple = p.blue > 96 && p.blue > 2 * p.green && p.red > p.green;
    count += plain ? purple : orange;
  }
  return count;
}

struct TreeRun {
  int changed = -1;      // points changed from the first frame to either later one
  int skinned = 0;       // points in the skinned tree's colour
  int plain = 0;         // points in the plain block's colour
  std::string base;      // the picked reference's base object line
};

TreeRun RunTree(const char* name, bool calm, bool skinned, bool pick) {
  TreeRun run;
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  if (!PrepareSampleDataFolder(root)) return run;
  if (calm && !SetSampleWindSpeed(root, 0)) return run;
  if (!skinned) std::ofstream(root / "VardelEditorPrefs.ini", std::ios::app) << "[Trees]\r\nbRenderSkinnedTrees=0\r\n";
  const std::string x = std::to_string(kTreeX), y = std::to_string(kTreeY);
  std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                       TopViewBeforeOpeningScript() + "wait|单元视野\n"
                       "choose|单元视野|2083|SampleWRLD\n"
                       "notify|单元视野|1155|-3|0\n"
                       "wait|" + kTreeView + "\n" + FreeViewAgainScript(kTreeView) +
                       "sleep|1500\n"
                       "command|" + kMainWindowCaption + "|40426\n"
                       "sleep|5000\n"
                       "screenshot|" + kTreeView + "|" + ScreenshotPath((std::string(name) + "_a.png").c_str()).string() +
                       "\n" + PixelProbesStep(kTreeView, TreeProbePoints(), root / "a") + "sleep|700\n" +
                       PixelProbesStep(kTreeView, TreeProbePoints(), root / "b") + "sleep|700\n" +
                       PixelProbesStep(kTreeView, TreeProbePoints(), root / "c") +
                       "screenshot|" + kTreeView + "|" + ScreenshotPath((std::string(name) + "_b.png").c_str()).string() +
                       "\n";
  if (pick) {
    script += "mouse|" + kTreeView + "|513|" + x + "|" + y + "|1\n"
              "mouse|" + kTreeView + "|514|" + x + "|" + y + "|0\n"
              "mouse|" + kTreeView + "|515|" + x + "|" + y + "|1\n"
              "mouse|" + kTreeView + "|514|" + x + "|" + y + "|0\n"
              "wait|Reference\n"
              "text|Reference|1584|" + (root / "base.txt").string() + "\n"
              "click|Reference|2\n"
              "gone|Reference\n";
  }
  script += "boxes|no\nclose|" + kMainWindowCaption + "\n";
  const int status = RunEditorWithScript(root, script);
  EXPECT_EQ(status, 0) << name << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), kSampleDataLoadWarnings) << name;
  // Two later frames: on a loaded machine one interval may catch the sway near where it started.
  run.changed = std::max(ChangedPoints(root / "a", root / "b"), ChangedPoints(root / "a", root / "c"));
  run.skinned = TreeColouredPoints(root / "a", false);
  run.plain = TreeColouredPoints(root / "a", true);
  run.base = ReadWholeFile(root / "base.txt");
  return run;
}

}  // namespace

TEST(TreeWindProgram, AClickOnTheSampleTreePicksItsReference) {
  const TreeRun windy = RunTree("tree_wind", false, true, true);
  EXPECT_NE(windy.base.find(SampleData::kSampleTreeEditorID), std::string::npos) << windy.base;
}

TEST(TreeWindProgram, WithSkinnedTreesOffThePlainBlockAloneIsDrawnAndKeepsStill) {
  const TreeRun plain = RunTree("tree_plain", false, false, false);
  EXPECT_GT(plain.plain, 10);
  EXPECT_EQ(plain.skinned, 0);
  EXPECT_EQ(plain.changed, 0);
}

TEST(TreeWindProgram, TheSampleTreeSwaysInTheWeathersWindOnly) {
  const TreeRun windy = RunTree("tree_wind", false, true, false);
  EXPECT_GT(windy.changed, 10);
  const TreeRun calm = RunTree("tree_calm", true, true, false);
  EXPECT_GT(calm.skinned, 10);
  EXPECT_EQ(calm.changed, 0);
}

TEST(TreeWindProgram, WithSkinnedTreesOffThePlainChildShowsAndKeepsStill) {
  const TreeRun windy = RunTree("tree_wind", false, true, false);
  const TreeRun plain = RunTree("tree_plain", false, false, false);
  EXPECT_GT(windy.changed, 10);
  EXPECT_GT(windy.skinned, 10);
  EXPECT_EQ(windy.plain, 0);
  EXPECT_EQ(plain.changed, 0);
  EXPECT_GT(plain.plain, 10);
  EXPECT_EQ(plain.skinned, 0);
}
