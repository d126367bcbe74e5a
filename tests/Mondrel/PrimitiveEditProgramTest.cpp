// The primitive edit module in the real editor: the room tool armed from the
// main toolbar and one click on the sample cell's floor place a room box,
// drawn in the room colour over what was there, selected in scale mode with
// the primitive gizmo on it; the armed tool's button pressed again cancels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::vector<std::pair<int, int>> PrimitiveProbePoints(int cx, int cy) {
  std::vector<std::pair<int, int>> points;
  for (int y = cy - 60; y <= cy + 60; y += 6) {
    for (int x = cx - 60; x <= cx + 60; x += 6) {
      if (x >= 0 && y >= 0) points.emplace_back(x, y);
    }
  }
  return points;
}

struct PrimitiveProbeColour {
  int red = -1, green = -1, blue = -1;
};

PrimitiveProbeColour PrimitiveProbeAt(const std::filesystem::path& root, const std::string& stage, int x, int y) {
  const std::string text = ReadWholeFile(root / (stage + "_" + std::to_string(x) + "_" + std::to_string(y) + ".txt"));
  PrimitiveProbeColour colour;
  if (text.size() < 6 || text.compare(0, 4, "none") == 0) return colour;
  const unsigned long value = std::strtoul(text.substr(0, 6).c_str(), nullptr, 16);
  colour.red = int(value >> 16 & 0xFF);
  colour.green = int(value >> 8 & 0xFF);
  colour.blue = int(value & 0xFF);
  return colour;
}

std::string PrimitiveMouse(int message, int x, int y, int buttons) {
  return "mouse|SampleCELL [|" + std::to_string(message) + "|" + std::to_string(x) + "|" + std::to_string(y) + "|" +
         std::to_string(buttons) + "\n";
}

std::string PrimitiveOpenSampleCellScript(const std::filesystem::path& root) {
  return "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
         "wait|单元视野\n"
         "notify|单元视野|1155|-3|0\n"
         "wait|SampleCELL [\n"
         "sleep|800\n";
}

}  // namespace

TEST(PrimitiveEditProgram, TheRoomToolAndOneClickPlaceABlueRoomBoxAtTheClick) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const int x = 263, y = 185;
  const std::string click = PrimitiveMouse(0x0200, x, y, 0) + PrimitiveMouse(0x0201, x, y, 1) +
                            PrimitiveMouse(0x0202, x, y, 0) + "sleep|800\n";
  const std::string script = PrimitiveOpenSampleCellScript(root) +
                             "screenshot|SampleCELL [|" + ScreenshotPath("primitive_before.png").string() + "\n" +
                             PixelProbesStep("SampleCELL [", PrimitiveProbePoints(x, y), root / "before") +
                             "command|" + kMainWindowCaption + "|40646\nsleep|300\n" + click +
                             "screenshot|SampleCELL [|" + ScreenshotPath("primitive_room.png").string() + "\n" +
                             PixelProbesStep("SampleCELL [", PrimitiveProbePoints(x, y), root / "room") +
                             "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The room colour (0, 0.5, 1) at a fifth over what was drawn: bluer than
  // before, around a middle 64 units beyond the click (up the top view);
  // the gizmo of scale mode shows its pure red handles.
  int bluer = 0, red = 0;
  double sumY = 0.0;
  for (const auto& [px, py] : PrimitiveProbePoints(x, y)) {
    const PrimitiveProbeColour before = PrimitiveProbeAt(root, "before", px, py);
    const PrimitiveProbeColour after = PrimitiveProbeAt(root, "room", px, py);
    if (before.red < 0 || after.red < 0) continue;
    if (after.red > 200 && after.green < 60 && after.blue < 60) ++red;
    if (after.blue < 200 && (after.blue - after.red) - (before.blue - before.red) > 20) {
      ++bluer;
      sumY += py;
    }
  }
  ASSERT_GT(bluer, 40);
  EXPECT_LT(sumY / bluer, y - 10.0);
  EXPECT_GT(red, 5) << "no scale-mode gizmo on the new room";
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find("not available"), std::string::npos) << boxes;
}

// Ctrl+B in the real editor: the barrel clicked and Ctrl+B make a
// multibound marker around it, drawn as a green box over the barrel.
TEST(PrimitiveEditProgram, CtrlBDrawsAGreenMultiboundAroundTheClickedBarrel) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const int x = 263, y = 185;
  const std::string click = PrimitiveMouse(0x0200, x, y, 0) + PrimitiveMouse(0x0201, x, y, 1) +
                            PrimitiveMouse(0x0202, x, y, 0) + "sleep|400\n";
  const std::string script = PrimitiveOpenSampleCellScript(root) + click +
                             PixelProbesStep("SampleCELL [", PrimitiveProbePoints(x, y), root / "before") +
                             "key|SampleCELL [|0|66|ctrl\nsleep|800\n" +
                             "screenshot|SampleCELL [|" + ScreenshotPath("primitive_multibound.png").string() + "\n" +
                             PixelProbesStep("SampleCELL [", PrimitiveProbePoints(x, y), root / "after") +
                             "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  int greener = 0;
  for (const auto& [px, py] : PrimitiveProbePoints(x, y)) {
    const PrimitiveProbeColour before = PrimitiveProbeAt(root, "before", px, py);
    const PrimitiveProbeColour after = PrimitiveProbeAt(root, "after", px, py);
    if (before.red < 0 || after.red < 0) continue;
    if ((after.green - after.red) - (before.green - before.red) > 20) ++greener;
  }
  EXPECT_GT(greener, 10);
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(boxes.find("not available"), std::string::npos) << boxes;
}
