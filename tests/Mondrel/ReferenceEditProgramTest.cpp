// The reference edit module in the real editor: in the sample cell a click
// on the barrel selects it, a drag moves its pixels across the render
// window and Ctrl+Z puts them back, all read back as presented.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/Resources/EditorResources.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The band of the picture across the cell's middle, where the barrel is drawn.
std::vector<std::pair<int, int>> ReferenceEditProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 150; y <= 230; y += 10) {
    for (int x = 0; x <= 600; x += 6) points.emplace_back(x, y);
  }
  return points;
}

std::string ReferenceEditProbes(const std::filesystem::path& root, const std::string& stage) {
  return PixelProbesStep("SampleCELL [", ReferenceEditProbePoints(), root / stage);
}

// The middle of the barrel's brown pixels of a stage; false when none is brown.
bool FindBarrel(const std::filesystem::path& root, const std::string& stage, double& x, double& y, int& count) {
  double sumX = 0.0, sumY = 0.0;
  count = 0;
  for (const auto& [px, py] : ReferenceEditProbePoints()) {
    const std::string text =
        ReadWholeFile(root / (stage + "_" + std::to_string(px) + "_" + std::to_string(py) + ".txt"));
    if (text.size() < 6 || text.compare(0, 4, "none") == 0) continue;
    const unsigned long value = std::strtoul(text.substr(0, 6).c_str(), nullptr, 16);
    const int red = int(value >> 16 & 0xFF), green = int(value >> 8 & 0xFF), blue = int(value & 0xFF);
    if (red > green && green > blue && red > 0x20) {
      sumX += px;
      sumY += py;
      ++count;
    }
  }
  if (count == 0) return false;
  x = sumX / count;
  y = sumY / count;
  return true;
}

std::string OpenSampleCellScript(const std::filesystem::path& root) {
  return "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
         "wait|单元视野\n"
         "notify|单元视野|1155|-3|0\n"
         "wait|SampleCELL [\n"
         "sleep|800\n";
}

// A first run of the editor: where the sample cell draws the barrel. False
// when the run failed or no pixel of it was found.
bool LocateSampleBarrel(int& x, int& y) {
  TemporaryWorkingFolder first;
  if (!PrepareSampleDataFolder(first.GetPath())) return false;
  const int code = RunEditorWithScript(first.GetPath(), OpenSampleCellScript(first.GetPath()) +
                                                            ReferenceEditProbes(first.GetPath(), "start") + "close|" +
                                                            kMainWindowCaption + "\n");
  EXPECT_EQ(code, 0) << ReadWholeFile(first.GetPath() / "EditorWarnings.txt");
  double barrelX = 0.0, barrelY = 0.0;
  int barrelPixels = 0;
  if (code != 0 || !FindBarrel(first.GetPath(), "start", barrelX, barrelY, barrelPixels)) return false;
  x = static_cast<int>(barrelX);
  y = static_cast<int>(barrelY);
  return true;
}

}  // namespace

TEST(ReferenceEditProgram, AClickSelectsTheBarrelADragMovesItsPixelsAndCtrlZPutsThemBack) {
  // First run: where the barrel is drawn.
  int x = 0, y = 0;
  ASSERT_TRUE(LocateSampleBarrel(x, y));

  // Second run: click, drag 60 pixels to the left (away from the door), read
  // back, Ctrl+Z, read back.
  TemporaryWorkingFolder second;
  const std::filesystem::path root = second.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const auto mouse = [](int message, int mx, int my, int buttons) {
    return "mouse|SampleCELL [|" + std::to_string(message) + "|" + std::to_string(mx) + "|" + std::to_string(my) + "|" +
           std::to_string(buttons) + "\n";
  };
  const std::string at = std::to_string(x) + "|" + std::to_string(y);
  const std::string script = OpenSampleCellScript(root) + ReferenceEditProbes(root, "before") +
                             mouse(0x0200, x, y, 0) +          // move there
                             mouse(0x0201, x, y, 1) +          // press
                             mouse(0x0202, x, y, 0) +          // release: a click selects
                             "sleep|200\n" + mouse(0x0201, x, y, 1) +  // press on the selected barrel
                             mouse(0x0200, x - 60, y, 1) +     // drag
                             mouse(0x0202, x - 60, y, 0) +     // release
                             "sleep|600\n" + ReferenceEditProbes(root, "dragged") +
                             "key|SampleCELL [|0|90|ctrl\n"
                             "sleep|600\n" +
                             ReferenceEditProbes(root, "undone") +
                             // The moved barrel changed the plugin: its saving is declined.
                             "boxes|no\n"
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  double beforeX = 0.0, beforeY = 0.0, draggedX = 0.0, draggedY = 0.0, undoneX = 0.0, undoneY = 0.0;
  int beforeCount = 0, draggedCount = 0, undoneCount = 0;
  ASSERT_TRUE(FindBarrel(root, "before", beforeX, beforeY, beforeCount));
  ASSERT_TRUE(FindBarrel(root, "dragged", draggedX, draggedY, draggedCount));
  ASSERT_TRUE(FindBarrel(root, "undone", undoneX, undoneY, undoneCount));
  // The drag carried the barrel sideways across the picture, along the
  // camera's right (to the left here), and undo brought it back where it was (selected again:
  // its selection box may hide a few of its edge pixels).
  EXPECT_GT(beforeX - draggedX, 20.0) << beforeX << " -> " << draggedX;
  EXPECT_NEAR(draggedY, beforeY, 6.0);
  EXPECT_NEAR(undoneX, beforeX, 3.0);
  EXPECT_NEAR(undoneY, beforeY, 3.0);
  EXPECT_GE(undoneCount, beforeCount - beforeCount / 4);
  // The move changed the plugin: closing asks whether to save it; nothing
  // answered "not available".
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("保存插件？|是否保存已更改的插件？\n"), std::string::npos) << boxes;
  EXPECT_EQ(boxes.find("not available"), std::string::npos) << boxes;
}

namespace {

// The gizmo's pure red, green, blue and highlight yellow of a probed stage's
// pixel (0 none, 1 red, 2 green, 3 blue, 4 yellow).
int GizmoColourAt(const std::filesystem::path& root, const std::string& stage, int x, int y) {
  const std::string text = ReadWholeFile(root / (stage + "_" + std::to_string(x) + "_" + std::to_string(y) + ".txt"));
  if (text.size() < 6 || text.compare(0, 4, "none") == 0) return 0;
  const unsigned long value = std::strtoul(text.substr(0, 6).c_str(), nullptr, 16);
  const int red = int(value >> 16 & 0xFF), green = int(value >> 8 & 0xFF), blue = int(value & 0xFF);
  if (red > 200 && green < 60 && blue < 60) return 1;
  if (green > 200 && red < 60 && blue < 60) return 2;
  if (blue > 200 && red < 60 && green < 60) return 3;
  if (red > 200 && green > 200 && blue < 60) return 4;
  return 0;
}

std::vector<std::pair<int, int>> GizmoProbePoints(int cx, int cy) {
  std::vector<std::pair<int, int>> points;
  for (int y = cy - 112; y <= cy + 112; y += 8) {
    for (int x = cx - 112; x <= cx + 112; x += 8) {
      if (x >= 0 && y >= 0) points.emplace_back(x, y);
    }
  }
  return points;
}

std::string GizmoProbes(const std::filesystem::path& root, const std::string& stage, int cx, int cy) {
  return PixelProbesStep("SampleCELL [", GizmoProbePoints(cx, cy), root / stage);
}

// How many probed pixels of a stage show each gizmo colour (indexed as GizmoColourAt).
std::array<int, 5> GizmoColourCounts(const std::filesystem::path& root, const std::string& stage, int cx, int cy) {
  std::array<int, 5> counts{};
  for (const auto& [x, y] : GizmoProbePoints(cx, cy)) ++counts[GizmoColourAt(root, stage, x, y)];
  return counts;
}

std::string ReferenceEditMouse(int message, int x, int y, int buttons) {
  return "mouse|SampleCELL [|" + std::to_string(message) + "|" + std::to_string(x) + "|" + std::to_string(y) + "|" +
         std::to_string(buttons) + "\n";
}

// A click on (x, y) that selects what is there, then E: translate mode.
std::string SelectAndTranslateScript(int x, int y) {
  return ReferenceEditMouse(0x0200, x, y, 0) + ReferenceEditMouse(0x0201, x, y, 1) +
         ReferenceEditMouse(0x0202, x, y, 0) + "sleep|200\nkey|SampleCELL [|0|69\nsleep|600\n";
}

}  // namespace

// In the real editor: E and a click on the barrel show the translation
// gizmo on it (its red, green and blue arrows drawn around the barrel);
// pressing the red X arrow turns it yellow, dragging along it moves the
// barrel along the arrow's direction on screen with the gizmo, Ctrl+Z (the
// main window's shortcut) puts both back, and R (select mode) hides the gizmo.
TEST(ReferenceEditProgram, TheTranslationGizmoShowsOnTheSelectedBarrelAndItsXArrowDragsItUndoably) {
  // First run: where the barrel is drawn.
  int x = 0, y = 0;
  ASSERT_TRUE(LocateSampleBarrel(x, y));

  // Second run: the gizmo on the selected barrel, read around it.
  TemporaryWorkingFolder second;
  ASSERT_TRUE(PrepareSampleDataFolder(second.GetPath()));
  ASSERT_EQ(RunEditorWithScript(second.GetPath(), OpenSampleCellScript(second.GetPath()) +
                                                      SelectAndTranslateScript(x, y) +
                                                      GizmoProbes(second.GetPath(), "gizmo", x, y) + "close|" +
                                                      kMainWindowCaption + "\n"),
            0)
      << ReadWholeFile(second.GetPath() / "EditorWarnings.txt");
  int counts[4] = {0, 0, 0, 0};
  double redX = 0.0, redY = 0.0;
  for (const auto& [px, py] : GizmoProbePoints(x, y)) {
    const int colour = GizmoColourAt(second.GetPath(), "gizmo", px, py);
    ++counts[colour];
    if (colour == 1) {
      redX += px;
      redY += py;
    }
  }
  ASSERT_GT(counts[1], 3) << "no red X arrow";
  EXPECT_GT(counts[2], 3) << "no green Y arrow";
  redX /= counts[1];
  redY /= counts[1];
  // The probed red pixel nearest the red pixels' middle: the place to press.
  int pressX = 0, pressY = 0;
  double best = 1e9;
  for (const auto& [px, py] : GizmoProbePoints(x, y)) {
    if (GizmoColourAt(second.GetPath(), "gizmo", px, py) != 1) continue;
    const double d = (px - redX) * (px - redX) + (py - redY) * (py - redY);
    if (d < best) {
      best = d;
      pressX = px;
      pressY = py;
    }
  }
  // The arrow's direction on screen: from the barrel towards the red pixels.
  double dirX = redX - x, dirY = redY - y;
  const double dirLength = std::sqrt(dirX * dirX + dirY * dirY);
  ASSERT_GT(dirLength, 5.0);
  dirX /= dirLength;
  dirY /= dirLength;

  // Third run: press on the arrow, drag along it, read back, Ctrl+Z, read back.
  TemporaryWorkingFolder third;
  const std::filesystem::path root = third.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::string drag;
  int mouseX = pressX, mouseY = pressY;
  for (int step = 1; step <= 4; ++step) {
    mouseX = pressX + static_cast<int>(std::lround(dirX * 8.0 * step));
    mouseY = pressY + static_cast<int>(std::lround(dirY * 8.0 * step));
    drag += ReferenceEditMouse(0x0200, mouseX, mouseY, 1);
  }
  drag += ReferenceEditMouse(0x0202, mouseX, mouseY, 0);
  // The pressed arrow is read before it moves; after the release, after
  // Ctrl+Z and after R (select mode) the whole gizmo is read again.
  const std::string press =
      ReferenceEditMouse(0x0200, pressX, pressY, 0) + ReferenceEditMouse(0x0201, pressX, pressY, 1) + "sleep|300\n";
  const std::string script =
      OpenSampleCellScript(root) + SelectAndTranslateScript(x, y) + ReferenceEditProbes(root, "before") + press +
      GizmoProbes(root, "pressed", x, y) + drag + "sleep|600\n" + ReferenceEditProbes(root, "dragged") +
      GizmoProbes(root, "released", x, y) + "key|SampleCELL [|0|90|ctrl\nsleep|600\n" +
      ReferenceEditProbes(root, "undone") + GizmoProbes(root, "restored", x, y) + "key|SampleCELL [|0|82\nsleep|600\n" +
      GizmoProbes(root, "select", x, y) + "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  double beforeX = 0.0, beforeY = 0.0, draggedX = 0.0, draggedY = 0.0, undoneX = 0.0, undoneY = 0.0;
  int beforeCount = 0, draggedCount = 0, undoneCount = 0;
  ASSERT_TRUE(FindBarrel(root, "before", beforeX, beforeY, beforeCount));
  ASSERT_TRUE(FindBarrel(root, "dragged", draggedX, draggedY, draggedCount));
  ASSERT_TRUE(FindBarrel(root, "undone", undoneX, undoneY, undoneCount));
  // The barrel went along the arrow's direction on screen, not across it.
  const double moveX = draggedX - beforeX, moveY = draggedY - beforeY;
  const double along = moveX * dirX + moveY * dirY, across = -moveX * dirY + moveY * dirX;
  EXPECT_GT(along, 10.0) << moveX << ", " << moveY;
  EXPECT_LT(std::fabs(across), along * 0.25) << moveX << ", " << moveY;
  EXPECT_NEAR(undoneX, beforeX, 3.0);
  EXPECT_NEAR(undoneY, beforeY, 3.0);

  // Pressed, the X arrow shows the highlight yellow and no red is left; the
  // other arrows keep their colours.
  const std::array<int, 5> pressed = GizmoColourCounts(root, "pressed", x, y);
  EXPECT_EQ(GizmoColourAt(root, "pressed", pressX, pressY), 4) << "the pressed arrow is not yellow";
  EXPECT_EQ(pressed[1], 0) << "red left on the pressed arrow";
  EXPECT_GT(pressed[2], 3) << "no green Y arrow while pressed";
  // Released, the X arrow stays the active component (its axis keeps
  // constraining drags) and so stays yellow; the gizmo went with the barrel:
  // the green Y arrow left the probes where it was drawn.
  const std::array<int, 5> released = GizmoColourCounts(root, "released", x, y);
  EXPECT_GT(released[4], 3) << "the active X arrow lost its highlight";
  EXPECT_EQ(released[1], 0);
  EXPECT_GT(released[2], 3) << "no green Y arrow after the release";
  int greenLeftBehind = 0;
  for (const auto& [px, py] : GizmoProbePoints(x, y)) {
    if (GizmoColourAt(root, "pressed", px, py) == 2 && GizmoColourAt(root, "released", px, py) == 2) ++greenLeftBehind;
  }
  EXPECT_LE(greenLeftBehind, 2) << "the gizmo did not follow the dragged barrel";
  // After Ctrl+Z the gizmo is back where it was: every probe reads what it
  // read before the press, the still active X arrow in yellow instead of red.
  int restoredDifferent = 0;
  for (const auto& [px, py] : GizmoProbePoints(x, y)) {
    const int was = GizmoColourAt(second.GetPath(), "gizmo", px, py);
    const int now = GizmoColourAt(root, "restored", px, py);
    if (was != 0 && now != (was == 1 ? 4 : was)) ++restoredDifferent;
  }
  const std::array<int, 5> restored = GizmoColourCounts(root, "restored", x, y);
  EXPECT_LE(restoredDifferent, 2) << "the gizmo is not back in place in its colours";
  EXPECT_GT(restored[2], 3) << "no green Y arrow after Ctrl+Z";
  EXPECT_GE(restored[4], counts[1] - 2) << "the X arrow is not back in place";
  // R (select mode) takes the gizmo away.
  const std::array<int, 5> select = GizmoColourCounts(root, "select", x, y);
  EXPECT_EQ(select[1] + select[2] + select[3] + select[4], 0) << "the gizmo is still drawn in select mode";
}

// In the real editor the cursor over the barrel is 186 while it is not
// selected and 185 once a click selected it; the freeze, debug-geometry,
// trees, fog, water and flycam keys have their functions.
TEST(ReferenceEditProgram, TheCursorOverTheBarrelShowsWhetherItIsSelected) {
  // First run: where the barrel is drawn.
  int x = 0, y = 0;
  ASSERT_TRUE(LocateSampleBarrel(x, y));

  TemporaryWorkingFolder second;
  const std::filesystem::path root = second.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string script = OpenSampleCellScript(root) + ReferenceEditMouse(0x0200, x, y, 0) + "sleep|300\n" +
                             "cursor|" + (root / "over.txt").string() + "\n" +
                             ReferenceEditMouse(0x0201, x, y, 1) + ReferenceEditMouse(0x0202, x, y, 0) +
                             ReferenceEditMouse(0x0200, x + 1, y, 0) + "sleep|300\n" +
                             "cursor|" + (root / "selected.txt").string() + "\n" +
                             "key|SampleCELL [|0|51\n"  // 3: freeze the camera
                             "key|SampleCELL [|0|52\n"  // 4: debug geometry
                             "key|SampleCELL [|0|51\n"
                             "key|SampleCELL [|0|52\n"
                             "key|SampleCELL [|0|84|alt\n"    // Alt+T: trees
                             "key|SampleCELL [|0|53|ctrl\n"   // Ctrl+5: fog
                             "key|SampleCELL [|0|87|shift\n"  // Shift+W: water
                             "key|SampleCELL [|0|96\n"        // Numpad 0: flycam
                             "sleep|300\n"
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "over.txt"), DescribeCursorLikeTheScript(LoadEditorCursor(186)));
  EXPECT_EQ(ReadWholeFile(root / "selected.txt"), DescribeCursorLikeTheScript(LoadEditorCursor(185)));
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available"), std::string::npos) << warnings;
}

namespace {

// Every pixel around the barrel: its selection box hugs its sides.
std::vector<std::pair<int, int>> SelectionBoxProbePoints(int cx, int cy) {
  std::vector<std::pair<int, int>> points;
  for (int y = cy - 35; y <= cy + 35; ++y) {
    for (int x = cx - 45; x <= cx + 45; ++x) {
      if (x >= 0 && y >= 0) points.emplace_back(x, y);
    }
  }
  return points;
}

// How many probed pixels of a stage show the box's pure red, green or blue
// (the brown barrel and the grey floor show none of them).
int BoxColouredPixels(const std::filesystem::path& root, const std::string& stage, int cx, int cy) {
  int count = 0;
  for (const auto& [x, y] : SelectionBoxProbePoints(cx, cy)) {
    const std::string text = ReadWholeFile(root / (stage + "_" + std::to_string(x) + "_" + std::to_string(y) + ".txt"));
    if (text.size() < 6 || text.compare(0, 4, "none") == 0) continue;
    const unsigned long value = std::strtoul(text.substr(0, 6).c_str(), nullptr, 16);
    const int red = int(value >> 16 & 0xFF), green = int(value >> 8 & 0xFF), blue = int(value & 0xFF);
    const bool pure = (green > red + 40 && green > blue + 40) || (blue > red + 40 && blue > green + 40) ||
                      (red > 2 * green + 40 && red > 2 * blue + 40);
    count += pure;
  }
  return count;
}

}  // namespace

// In the real editor a click selects the barrel and draws its box; F5
// reloads the cell, and the barrel, still selected, shows its box again on
// its new 3D: the pixels around it show the same box before and after.
TEST(ReferenceEditProgram, TheSelectedBarrelKeepsItsBoxDrawnAfterF5ReloadsTheCell) {
  // First run: where the barrel is drawn.
  int x = 0, y = 0;
  ASSERT_TRUE(LocateSampleBarrel(x, y));

  TemporaryWorkingFolder second;
  const std::filesystem::path root = second.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const auto probes = [&](const std::string& stage) {
    return PixelProbesStep("SampleCELL [", SelectionBoxProbePoints(x, y), root / stage);
  };
  const std::string script = OpenSampleCellScript(root) + probes("plain") + ReferenceEditMouse(0x0200, x, y, 0) +
                             ReferenceEditMouse(0x0201, x, y, 1) + ReferenceEditMouse(0x0202, x, y, 0) +
                             "sleep|400\n" + probes("selected") +
                             "key|SampleCELL [|0|116\n"  // F5: reload the cell
                             "sleep|800\n" +
                             probes("reloaded") + "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const int plain = BoxColouredPixels(root, "plain", x, y);
  const int boxed = BoxColouredPixels(root, "selected", x, y) - plain;
  const int reloaded = BoxColouredPixels(root, "reloaded", x, y) - plain;
  ASSERT_GE(boxed, 10) << "the click drew no selection box";
  EXPECT_GE(reloaded, boxed - boxed / 4) << "the box is gone after F5 (" << boxed << " -> " << reloaded << ")";
  EXPECT_LE(reloaded, boxed + boxed / 4) << boxed << " -> " << reloaded;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("Sky did not create"), std::string::npos) << warnings;
}

// The row of the Cell View's reference list (1156) of the barrel (its base
// is the sample static), or -1; rows are the lines of a "rows" step's file.
int BarrelRow(const std::string& rows) {
  int row = 0;
  for (size_t at = 0; at < rows.size(); ++row) {
    if (rows.compare(at, 11, "SampleSTAT\t") == 0) return row;
    const size_t end = rows.find('\n', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return -1;
}

// The render window's selection refuses a reference being edited: with the
// barrel's Reference dialog open (a double-click on it in the render
// window), a click away clears the selection and going to the barrel from
// its Cell View row does not select it again, so Delete deletes nothing:
// the Cell View lists it as before once the dialog is cancelled.
TEST(ReferenceEditProgram, TheBarrelCannotBeSelectedAndDeletedWhileItsReferenceDialogIsOpen) {
  int x = 0, y = 0;
  ASSERT_TRUE(LocateSampleBarrel(x, y));

  TemporaryWorkingFolder second;
  const std::filesystem::path root = second.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const auto click = [&](int atX, int atY) {
    return ReferenceEditMouse(0x0200, atX, atY, 0) + ReferenceEditMouse(0x0201, atX, atY, 1) +
           ReferenceEditMouse(0x0202, atX, atY, 0) + "sleep|400\n";
  };
  const auto rows = [&](const std::string& stage) {
    return "rows|单元视野|1156|" + (root / (stage + ".txt")).string() + "\n";
  };
  // The first run lists the cell's references: the barrel's row.
  ASSERT_EQ(RunEditorWithScript(root, OpenSampleCellScript(root) + rows("listed") + "close|" + kMainWindowCaption +
                                          "\n"),
            0);
  const std::string listed = ReadWholeFile(root / "listed.txt");
  const int row = BarrelRow(listed);
  ASSERT_GE(row, 0) << listed;
  const std::string goToRow = "select|单元视野|1156|" + std::to_string(row) + "\nnotify|单元视野|1156|-3|" +
                              std::to_string(row) + "\nsleep|600\n";
  // The picture's top left corner shows nothing: a click there selects nothing.
  const std::string script = OpenSampleCellScript(root) + click(x, y) +
                             // A double-click opens the barrel's Reference dialog.
                             ReferenceEditMouse(0x0203, x, y, 1) + ReferenceEditMouse(0x0202, x, y, 0) +
                             "wait|Reference\n" + click(4, 4) + goToRow +
                             "key|SampleCELL [|0|46\n"  // Delete
                             "sleep|600\n"
                             "click|Reference|2\n"
                             "gone|Reference\n"
                             "sleep|400\n" +
                             rows("after") + "boxes|no\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string after = ReadWholeFile(root / "after.txt");
  EXPECT_EQ(BarrelRow(after), row) << after;
  EXPECT_EQ(after, listed);
}
