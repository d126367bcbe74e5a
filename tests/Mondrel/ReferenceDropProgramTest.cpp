// The running editor: a static dragged from the Object Window and let go
// over the render window becomes a reference there, and a selected barrel
// copied with Ctrl+C is pasted with Ctrl+V under the cursor; each new barrel
// is drawn where it was put, and closing asks to save the changed plugin.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::vector<std::pair<int, int>> ReferenceDropProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 60; y <= 320; y += 8) {
    for (int x = 0; x <= 600; x += 8) points.emplace_back(x, y);
  }
  return points;
}

// The barrel's brown pixels of a stage, all and those within reach pixels of (x, y).
int CountBrownPixels(const std::filesystem::path& root, const std::string& stage, int x, int y, int& near,
                     int reach = 80) {
  int count = 0;
  near = 0;
  for (const auto& [px, py] : ReferenceDropProbePoints()) {
    const std::string text =
        ReadWholeFile(root / (stage + "_" + std::to_string(px) + "_" + std::to_string(py) + ".txt"));
    if (text.size() < 6 || text.compare(0, 4, "none") == 0) continue;
    const unsigned long value = std::strtoul(text.substr(0, 6).c_str(), nullptr, 16);
    const int red = int(value >> 16 & 0xFF), green = int(value >> 8 & 0xFF), blue = int(value & 0xFF);
    if (red > green && green > blue && red > 0x20) {
      ++count;
      if (std::abs(px - x) <= reach && std::abs(py - y) <= reach) ++near;
    }
  }
  return count;
}

}  // namespace

TEST(ReferenceDropProgram, AStaticDraggedFromTheObjectWindowOntoTheRenderWindowIsPlacedThere) {
  const std::string& main = kMainWindowCaption;
  const std::string view = "SampleCELL [";
  const std::string prefs = "[常规]\r\nObject Selection=8\r\n";  // the statics
  // First run: the barrel's row among the statics (the built-in markers sort around it).
  TemporaryWorkingFolder first;
  ASSERT_TRUE(PrepareSampleDataFolder(first.GetPath()));
  std::ofstream(first.GetPath() / "VardelEditorPrefs.ini") << prefs;
  ASSERT_EQ(RunEditorWithScript(first.GetPath(), LoadMasterScript() + "rows|物件窗口|1041|" +
                                                      (first.GetPath() / "rows.txt").string() + "\n" + "close|" +
                                                      main + "\n"),
            0);
  std::ifstream rows(first.GetPath() / "rows.txt");
  int barrelRow = -1, row = 0;
  for (std::string line; std::getline(rows, line); ++row) {
    if (line.rfind("SampleSTAT\t", 0) == 0) barrelRow = row;
  }
  ASSERT_GE(barrelRow, 0) << ReadWholeFile(first.GetPath() / "rows.txt");

  // Second run: drag that row and let go over the right of the render window.
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << prefs;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "wait|" + view + "\n"
                             "sleep|800\n" +
                             PixelProbesStep(view, ReferenceDropProbePoints(), root / "before") +
                             "select|物件窗口|1041|" + std::to_string(barrelRow) + "\n" +
                             "notify|物件窗口|1041|" + std::to_string((int)LVN_BEGINDRAG) + "|" +
                             std::to_string(barrelRow) + "\n" +
                             "mouseover|物件窗口|512|" + view + "|500|150|1\n" +
                             "mouseover|物件窗口|514|" + view + "|500|150|0\n" +
                             "sleep|800\n" +
                             PixelProbesStep(view, ReferenceDropProbePoints(), root / "after") +
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  int beforeNear = 0, afterNear = 0;
  const int before = CountBrownPixels(root, "before", 500, 150, beforeNear);
  const int after = CountBrownPixels(root, "after", 500, 150, afterNear);
  // A second barrel is drawn, around the drop point where nothing was before.
  EXPECT_GT(before, 0);
  EXPECT_EQ(beforeNear, 0);
  EXPECT_GT(afterNear, 4) << before << " -> " << after;
  EXPECT_GE(after, before + afterNear);
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("保存插件？|是否保存已更改的插件？\n"), std::string::npos) << boxes;
  EXPECT_EQ(boxes.find("not available"), std::string::npos) << boxes;
}

namespace {

// The middle of a stage's brown pixels (blue ones with blue), false when there are none.
bool FindBrownMiddle(const std::filesystem::path& root, const std::string& stage, int& x, int& y, bool blue = false) {
  double sumX = 0.0, sumY = 0.0;
  int count = 0;
  for (const auto& [px, py] : ReferenceDropProbePoints()) {
    const std::string text =
        ReadWholeFile(root / (stage + "_" + std::to_string(px) + "_" + std::to_string(py) + ".txt"));
    if (text.size() < 6 || text.compare(0, 4, "none") == 0) continue;
    const unsigned long value = std::strtoul(text.substr(0, 6).c_str(), nullptr, 16);
    const int red = int(value >> 16 & 0xFF), green = int(value >> 8 & 0xFF), blueValue = int(value & 0xFF);
    const bool wanted = blue ? (blueValue > red + 0x20 && blueValue > green) : (red > green && green > blueValue && red > 0x20);
    if (wanted) {
      sumX += px;
      sumY += py;
      ++count;
    }
  }
  if (count == 0) return false;
  x = int(sumX / count);
  y = int(sumY / count);
  return true;
}

}  // namespace

TEST(ReferenceDropProgram, CtrlCThenCtrlVPastesACopyOfTheSelectedBarrelUnderTheCursor) {
  const std::string& main = kMainWindowCaption;
  const std::string view = "SampleCELL [";
  const auto openCell = [&](const std::filesystem::path& root) {
    return "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
           "wait|单元视野\n"
           "notify|单元视野|1155|-3|0\n"
           "wait|" + view + "\n"
           "sleep|800\n";
  };
  // First run: where the barrel is drawn.
  TemporaryWorkingFolder first;
  ASSERT_TRUE(PrepareSampleDataFolder(first.GetPath()));
  ASSERT_EQ(RunEditorWithScript(first.GetPath(), openCell(first.GetPath()) +
                                                     PixelProbesStep(view, ReferenceDropProbePoints(),
                                                                     first.GetPath() / "start") +
                                                     "close|" + main + "\n"),
            0);
  int x = 0, y = 0, doorX = 0, doorY = 0;
  ASSERT_TRUE(FindBrownMiddle(first.GetPath(), "start", x, y));
  ASSERT_TRUE(FindBrownMiddle(first.GetPath(), "start", doorX, doorY, true));
  ASSERT_GT(doorX, x + 24);
  // Second run: click the barrel, Ctrl+C, Ctrl+V with the cursor on it.
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const auto mouse = [&](int message, int buttons, int mx, int my) {
    return "mouse|" + view + "|" + std::to_string(message) + "|" + std::to_string(mx) + "|" + std::to_string(my) + "|" +
           std::to_string(buttons) + "\n";
  };
  const std::string script = openCell(root) + PixelProbesStep(view, ReferenceDropProbePoints(), root / "before") +
                             mouse(0x0200, 0, x, y) + mouse(0x0201, 1, x, y) + mouse(0x0202, 0, x, y) + "sleep|200\n" +
                             "key|" + view + "|0|67|ctrl\n" +  // Ctrl+C
                             mouse(0x0200, 0, doorX, doorY) +     // the cursor over the door
                             "sleep|200\n"
                             "key|" + view + "|0|86|ctrl\n"  // Ctrl+V
                             "sleep|600\n" +
                             PixelProbesStep(view, ReferenceDropProbePoints(), root / "after") +
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The copy is drawn over the door, where nothing was brown; the barrel stays.
  int beforeNear = 0, afterNear = 0, barrelNear = 0;
  const int before = CountBrownPixels(root, "before", doorX, doorY, beforeNear, 12);
  const int after = CountBrownPixels(root, "after", doorX, doorY, afterNear, 12);
  CountBrownPixels(root, "after", x, y, barrelNear, 12);
  EXPECT_EQ(beforeNear, 0);
  EXPECT_GT(afterNear, 2) << before << " -> " << after;
  EXPECT_GT(barrelNear, 2);
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("保存插件？|是否保存已更改的插件？\n"), std::string::npos) << boxes;
  EXPECT_EQ(boxes.find("not available"), std::string::npos) << boxes;
}
