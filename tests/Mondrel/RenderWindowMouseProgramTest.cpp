// The render window's mouse gestures in the real editor, on the sample
// interior: a dragged reference stays under the cursor at two window sizes,
// a box over two of three references selects those two at two sizes, a
// right drag turns the selection by a known angle at two sizes, a
// middle-button drag pans the camera (the picture moves), a Shift-drag
// turns the camera without dropping the selection, and Ctrl+D shows its copy
// in the Cell View and the picture at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kView = "SampleCELL [";

std::string Mouse(int message, int x, int y, int wParam) {
  return "mouse|" + kView + "|" + std::to_string(message) + "|" + std::to_string(x) + "|" + std::to_string(y) + "|" +
         std::to_string(wParam) + "\n";
}

// A left click at (x, y), the pointer first moved there.
std::string Click(int x, int y) {
  return Mouse(WM_MOUSEMOVE, x, y, 0) + "sleep|100\n" + Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON) +
         Mouse(WM_LBUTTONUP, x, y, 0) + "sleep|300\n";
}

// A drag from (x, y) by (dx, dy) in four steps, with the button's down and up
// messages and the flag its moves carry.
std::string Drag(int down, int up, int flag, int x, int y, int dx, int dy, int keys) {
  std::string script = Mouse(WM_MOUSEMOVE, x, y, keys) + "sleep|100\n" + Mouse(down, x, y, flag | keys) + "sleep|100\n";
  for (int step = 1; step <= 4; ++step)
    script += Mouse(WM_MOUSEMOVE, x + dx * step / 4, y + dy * step / 4, flag | keys) + "sleep|60\n";
  return script + Mouse(up, x + dx, y + dy, keys) + "sleep|300\n";
}

// A grid over the middle of the picture.
std::vector<std::pair<int, int>> PicturePoints() { return GridPoints(40, 60, 480, 300, 12); }

int ChangedPoints(const std::vector<PixelProbe>& before, const std::vector<PixelProbe>& after) {
  int changed = 0;
  for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
    const int difference = std::abs(before[i].red - after[i].red) + std::abs(before[i].green - after[i].green) +
                           std::abs(before[i].blue - after[i].blue);
    if (difference > 24) ++changed;
  }
  return changed;
}

// The render window's placement for the next start (outer width and height).
void PlaceRenderWindow(const std::filesystem::path& root, int width, int height) {
  std::ofstream(root / "VardelEditorPrefs.ini", std::ios::app)
      << "[常规]\r\n窗口渲染 X=20\r\n窗口渲染 Y=20\r\n窗口渲染 W=" << width << "\r\n窗口渲染 H=" << height << "\r\n";
}

// The middle of the barrel's brown among the points, or (-1, -1) when less
// than 13 px of it are seen.
std::pair<int, int> BarrelMiddle(const std::vector<PixelProbe>& probes) {
  int left = 10000, right = -1, top = 10000, bottom = -1;
  for (const PixelProbe& probe : probes) {
    if (!IsSampleBarrelBrown(probe)) continue;
    left = std::min(left, probe.x), right = std::max(right, probe.x);
    top = std::min(top, probe.y), bottom = std::max(bottom, probe.y);
  }
  if (right - left <= 12) return {-1, -1};
  return {(left + right) / 2, (top + bottom) / 2};
}

// The barrel's middle among the band's points, found in a run of its own.
std::pair<int, int> FindBarrel(const std::filesystem::path& root, const std::vector<std::pair<int, int>>& band) {
  if (RunEditorWithScript(root, SampleCellOpenScript() + PixelProbesStep(kView, band, root / "find") + "close|" +
                                    kMainWindowCaption + "\n") != 0)
    return {-1, -1};
  return BarrelMiddle(ReadPixelProbes(root / "find", band));
}

// A sample folder whose render window opens width x height, and the barrel's
// middle found in it ((-1, -1) when not); the barrel's band scales with the picture.
std::pair<int, int> FindBarrelAtSize(const std::filesystem::path& root, int width, int height) {
  if (!PrepareSampleDataFolder(root)) return {-1, -1};
  PlaceRenderWindow(root, width, height);
  return FindBarrel(root, GridPoints(0, height * 130 / 420, width, height * 250 / 420, 3));
}

const std::pair<int, int> kWindowSizes[] = {{560, 420}, {900, 680}};

// For each window size, in a sample folder of its own: test (root, width,
// height, barrel x, barrel y) once the barrel was found there.
template <typename Test>
void AtEachWindowSize(const Test& test) {
  for (const auto& [width, height] : kWindowSizes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    TemporaryWorkingFolder folder;
    const std::filesystem::path root = folder.GetPath();
    const auto [bx, by] = FindBarrelAtSize(root, width, height);
    ASSERT_GE(bx, 0) << "no barrel";
    test(root, width, height, bx, by);
  }
}

// The rotation about Z (radians) of the DATA sub-record of a reference's record; NaN without one.
float ReferenceZRotation(const std::string& record) {
  const size_t at = record.find("DATA", 24);
  if (at == std::string::npos || at + 6 + 24 > record.size()) return std::nanf("");
  float rotation = 0.0f;
  std::memcpy(&rotation, record.data() + at + 6 + 20, 4);
  return rotation;
}

}  // namespace

TEST(RenderWindowMouseProgram, ADraggedReferenceStaysUnderTheCursorAtTwoWindowSizes) {
  AtEachWindowSize([](const std::filesystem::path& root, int, int, int bx, int by) {
    // Select the barrel, then drag it 60 px right and 24 px down; look for it
    // around where the cursor lets go (other brownish things lie farther away).
    const std::vector<std::pair<int, int>> after =
        GridPoints(bx + 60 - 70, by + 24 - 50, bx + 60 + 70, by + 24 + 50, 3);
    // The question at the close (save the moved barrel?) is answered No.
    const std::string script = SampleCellOpenScript() + "boxes|no\n" + Click(bx, by) +
                               Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, bx, by, 60, 24, 0) +
                               PixelProbesStep(kView, after, root / "after") + "close|" + kMainWindowCaption + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    const auto [ax, ay] = BarrelMiddle(ReadPixelProbes(root / "after", after));
    // The barrel ends where the cursor let it go.
    EXPECT_NEAR(ax, bx + 60, 6);
    EXPECT_NEAR(ay, by + 24, 6);
  });
}

TEST(RenderWindowMouseProgram, ABoxOverTwoOfThreeReferencesSelectsThoseTwoAtTwoWindowSizes) {
  AtEachWindowSize([](const std::filesystem::path& root, int width, int, int bx, int by) {
    // Left of the barrel, in the middle of the picture, stand the yellow box and the grey cylinder; the
    // picture scales with the window.
    const auto at = [bx = bx, width = width](int offset) { return bx + offset * width / 560; };
    const std::vector<std::pair<int, int>> points = {{at(-185), by}, {at(-118), by}, {bx, by}};
    const int top = by - 45 * width / 560, bottom = by + 45 * width / 560;
    // A box from empty space over the two, then Delete: what it selected goes.
    const std::string script =
        SampleCellOpenScript() + PixelProbesStep(kView, points, root / "before") +
        Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, at(-240), top, at(-50) - at(-240), bottom - top, 0) +
        "boxes|yes\n" + "key|" + kView + "|0|46\n" + "sleep|400\n" + "boxes|no\n" +
        PixelProbesStep(kView, points, root / "after") + "close|" + kMainWindowCaption + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    const std::vector<PixelProbe> before = ReadPixelProbes(root / "before", points);
    const std::vector<PixelProbe> after = ReadPixelProbes(root / "after", points);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(after.size(), 3u);
    const auto lit = [](const PixelProbe& probe) { return probe.red + probe.green + probe.blue > 90; };
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(lit(before[i])) << i;
    // The two in the box are gone, the barrel outside it stays.
    EXPECT_FALSE(lit(after[0]));
    EXPECT_FALSE(lit(after[1]));
    EXPECT_TRUE(IsSampleBarrelBrown(after[2]));
  });
}

// A right drag on the selected barrel turns it about Z by the drag's pixels
// / 10 x "fObj Rotate:Movement" radians (0.05 here: 40 px turn 0.2), at
// both window sizes; the saved reference holds the turn.
TEST(RenderWindowMouseProgram, ARightDragTurnsTheSelectionByItsPixelsAtTwoWindowSizes) {
  AtEachWindowSize([](const std::filesystem::path& root, int, int, int bx, int by) {
    // The run that found the barrel wrote every preference: its rotation rate is set in place.
    std::string preferences = ReadWholeFile(root / "VardelEditorPrefs.ini");
    const size_t rate = preferences.find("fObj Rotate=1.0000");
    ASSERT_NE(rate, std::string::npos);
    preferences.replace(rate, std::strlen("fObj Rotate=1.0000"), "fObj Rotate=0.0500");
    std::ofstream(root / "VardelEditorPrefs.ini", std::ios::binary | std::ios::trunc) << preferences;
    const std::string original = ReadWholeFile(root / "Data" / "VardelSample.qdp");
    const std::string& main = kMainWindowCaption;
    const std::string script = LoadActivePluginScript() + SampleCellFromCellViewScript() + Click(bx, by) +
                               Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, bx, by, 40, 0, 0) + "command|" + main +
                               "|40127\nsleep|500\nclose|" + main + "\n";
    ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
    // The one reference the save wrote anew or changed is the barrel: its turn from where it stood.
    const auto before = RecordsByID(original);
    const auto master = RecordsByID(ReadWholeFile(root / "Data" / "Vardel.qdm"));
    std::vector<float> turns;
    for (const auto& [id, record] : RecordsByID(ReadWholeFile(root / "Data" / "VardelSample.qdp"))) {
      if (record.compare(0, 4, "REFR") != 0) continue;
      auto old = before.find(id);
      if (old != before.end() && old->second == record) continue;
      if (old == before.end()) old = master.find(id);
      ASSERT_NE(old, master.end()) << "a new reference";
      turns.push_back(ReferenceZRotation(record) - ReferenceZRotation(old->second));
    }
    ASSERT_EQ(turns.size(), 1u);
    // One way or the other round.
    const float full = 2.0f * 3.14159265f;
    const float turn = std::fmod(std::fmod(turns[0], full) + full, full);
    EXPECT_NEAR(std::min(turn, full - turn), 0.2f, 0.02f) << turns[0];
  });
}

TEST(RenderWindowMouseProgram, AMiddleButtonDragPansTheCamera) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::vector<std::pair<int, int>> points = PicturePoints();
  const std::string script = SampleCellOpenScript() + PixelProbesStep(kView, points, root / "before") +
                             Drag(WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 260, 180, 80, 40, 0) +
                             PixelProbesStep(kView, points, root / "after") + "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<PixelProbe> before = ReadPixelProbes(root / "before", points);
  const std::vector<PixelProbe> after = ReadPixelProbes(root / "after", points);
  ASSERT_EQ(before.size(), points.size());
  ASSERT_EQ(after.size(), points.size());
  // The room moved across the view: a good part of the grid reads another colour.
  EXPECT_GT(ChangedPoints(before, after), static_cast<int>(points.size()) / 20);
}

TEST(RenderWindowMouseProgram, AShiftDragFromEmptySpaceTurnsTheCameraAndKeepsTheSelection) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const auto [bx, by] = FindBarrel(root, SampleBarrelBandPoints());
  ASSERT_GE(bx, 0) << "no barrel";
  const std::vector<std::pair<int, int>> points = PicturePoints();
  const std::string& main = kMainWindowCaption;
  const std::string script =
      SampleCellOpenScript() + Click(bx, by) +
      "text|" + main + "|40139|" + (root / "picked.txt").string() + "\n" +
      PixelProbesStep(kView, points, root / "before") +
      // Shift held; the press lands in the corner, away from the selection.
      Mouse(WM_KEYDOWN, 0, 0, VK_SHIFT) + "sleep|100\n" +
      Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 12, 12, 40, 20, MK_SHIFT) + Mouse(WM_KEYUP, 0, 0, VK_SHIFT) +
      "sleep|300\n"
      "text|" + main + "|40139|" + (root / "kept.txt").string() + "\n" +
      PixelProbesStep(kView, points, root / "after") + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string picked = ReadWholeFile(root / "picked.txt");
  // The click selected a reference (the status bar no longer names the camera).
  ASSERT_NE(picked, "镜头");
  EXPECT_EQ(ReadWholeFile(root / "kept.txt"), picked);
  // And the drag turned the camera.
  EXPECT_GT(ChangedPoints(ReadPixelProbes(root / "before", points), ReadPixelProbes(root / "after", points)),
            static_cast<int>(points.size()) / 20);
}

TEST(RenderWindowMouseProgram, CtrlDShowsTheCopyInTheCellViewAndTheRenderWindowAtOnce) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const auto [bx, by] = FindBarrel(root, SampleBarrelBandPoints());
  ASSERT_GE(bx, 0) << "no barrel";
  // Select the barrel, Ctrl+D, then drag the selection (the copy) 80 px right.
  const std::vector<std::pair<int, int>> points = GridPoints(bx - 40, by - 30, bx + 120, by + 30, 3);
  const std::string script =
      SampleCellOpenScript() + "boxes|no\n" + "rows|单元视野|1156|" + (root / "before.txt").string() + "\n" +
      Click(bx, by) + "key|" + kView + "|0|68|ctrl\n" + "sleep|400\n" +
      "rows|单元视野|1156|" + (root / "after.txt").string() + "\n" +
      Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, bx, by, 80, 0, 0) + PixelProbesStep(kView, points, root / "moved") +
      "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<std::string> before = SplitWrittenLines(ReadWholeFile(root / "before.txt"));
  const std::vector<std::string> after = SplitWrittenLines(ReadWholeFile(root / "after.txt"));
  ASSERT_FALSE(before.empty());
  // The copy is listed at once.
  EXPECT_EQ(after.size(), before.size() + 1);
  // Both barrels are drawn: the original where it was, the copy where it was dragged.
  const std::vector<PixelProbe> moved = ReadPixelProbes(root / "moved", points);
  int original = 0, copy = 0;
  for (const PixelProbe& probe : moved) {
    if (!IsSampleBarrelBrown(probe)) continue;
    if (std::abs(probe.x - bx) <= 6 && std::abs(probe.y - by) <= 6) ++original;
    if (std::abs(probe.x - bx - 80) <= 6 && std::abs(probe.y - by) <= 6) ++copy;
  }
  EXPECT_GT(original, 4);
  EXPECT_GT(copy, 4);
}
