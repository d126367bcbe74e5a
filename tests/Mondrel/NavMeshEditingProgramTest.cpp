// Navmesh editing in the real editor, on the sample interior: Ctrl+E makes
// the navmesh module current; a right-click and two Ctrl+right-clicks on the
// barrel's top add three vertices to the cell's navmesh and, with the third,
// their triangle (two of them stay selected, as the status bar says); in draw
// mode 2 the triangle covers the barrel's pixels; a save writes the navmesh,
// the new triangle split off into a navmesh of its own, and after a restart
// the Cell View lists both. Ctrl+Z after the save takes the triangle away
// from the screen and empties the selection's status text.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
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

// A right click at (x, y) after a move there (the move gives the pick point); with ctrl held.
std::string RightClick(int x, int y, bool ctrl) {
  const int keys = ctrl ? MK_CONTROL : 0;
  return Mouse(WM_MOUSEMOVE, x, y, keys) + "sleep|100\n" + Mouse(WM_RBUTTONDOWN, x, y, keys | MK_RBUTTON) +
         Mouse(WM_RBUTTONUP, x, y, keys) + "sleep|200\n";
}

// The active plugin loaded and the sample interior opened.
std::string OpenSampleCellWithPluginScript() {
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + kMainWindowCaption + " - [VardelSample.qdp]\n" +
         "wait|单元视野\n"
         "notify|单元视野|1155|-3|0\n"
         "wait|" + kView + "\n" +
         "sleep|800\n";
}

// A triangle well inside the barrel's top, found in a first run of the
// editor: its corners, and the probe points at its centroid.
struct BarrelTriangle {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
  std::vector<std::pair<int, int>> inside;
};

void FindBarrelTriangle(const std::filesystem::path& root, BarrelTriangle& out) {
  const std::vector<std::pair<int, int>> band = SampleBarrelBandPoints();
  ASSERT_EQ(RunEditorWithScript(root, OpenSampleCellWithPluginScript() + PixelProbesStep(kView, band, root / "find") +
                                          "close|" + kMainWindowCaption + "\n"),
            0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  int left = 10000, right = -1, top = 10000, bottom = -1;
  for (const PixelProbe& probe : ReadPixelProbes(root / "find", band)) {
    if (!IsSampleBarrelBrown(probe)) continue;
    left = std::min(left, probe.x);
    right = std::max(right, probe.x);
    top = std::min(top, probe.y);
    bottom = std::max(bottom, probe.y);
  }
  ASSERT_GT(right - left, 12) << "no barrel";
  ASSERT_GT(bottom - top, 12) << "no barrel";
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  const int dx = (right - left) / 4, dy = (bottom - top) / 4;
  out.x1 = cx - dx, out.y1 = cy + dy, out.x2 = cx + dx, out.y2 = cy + dy, out.x3 = cx, out.y3 = cy - dy;
  const int px = (out.x1 + out.x2 + out.x3) / 3, py = (out.y1 + out.y2 + out.y3) / 3;
  out.inside = {{px, py}, {px + 1, py}};
}

// Ctrl+E, draw mode 2, and the three right-clicks that make the triangle.
std::string MakeBarrelTriangleScript(const BarrelTriangle& t) {
  return "key|" + kView + "|0|69|ctrl\n"  // Ctrl+E
         "wait|导航网格\n"
         "sleep|300\n"
         "command|导航网格|40713\n"  // draw mode 2
         "sleep|300\n" +
         RightClick(t.x1, t.y1, false) + Mouse(WM_KEYDOWN, 0, 0, VK_CONTROL) + RightClick(t.x2, t.y2, true) +
         RightClick(t.x3, t.y3, true) + Mouse(WM_KEYUP, 0, 0, VK_CONTROL) + "sleep|400\n";
}

// Each test: the sample data in a folder of its own, and the barrel's triangle found in it.
class NavMeshEditingProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folder.GetPath();
    ASSERT_TRUE(PrepareSampleDataFolder(root));
    ASSERT_NO_FATAL_FAILURE(FindBarrelTriangle(root, triangle));
  }
  // The two probes at the triangle's centroid written under name.
  std::vector<PixelProbe> Probes(const char* name) const {
    std::vector<PixelProbe> probes = ReadPixelProbes(root / name, triangle.inside);
    EXPECT_EQ(probes.size(), 2u) << name;
    probes.resize(2);
    return probes;
  }

  TemporaryWorkingFolder folder;
  std::filesystem::path root;
  BarrelTriangle triangle;
};

}  // namespace

TEST_F(NavMeshEditingProgram, ThreeRightClicksMakeATriangleThatIsDrawnSavedAndReloaded) {
  const std::string& main = kMainWindowCaption;

  const std::vector<std::pair<int, int>>& inside = triangle.inside;

  const std::string edit = OpenSampleCellWithPluginScript() + PixelProbesStep(kView, inside, root / "before") +
                           MakeBarrelTriangleScript(triangle) +
                           "text|" + main + "|40139|" + (root / "status.txt").string() + "\n" +
                           PixelProbesStep(kView, inside, root / "after") +
                           "command|" + main + "|40127\n"  // save
                           "sleep|500\n"
                           "key|" + kView + "|0|90|ctrl\n"  // Ctrl+Z takes the triangle away again
                           "sleep|400\n"
                           "text|" + main + "|40139|" + (root / "undone.txt").string() + "\n" +
                           PixelProbesStep(kView, inside, root / "undone") +
                           "boxes|no\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "status.txt"), "  2 verts");
  const std::vector<PixelProbe> before = Probes("before");
  const std::vector<PixelProbe> after = Probes("after");
  const std::vector<PixelProbe> undone = Probes("undone");
  EXPECT_EQ(ReadWholeFile(root / "undone.txt"), "镜头");
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(IsSampleBarrelBrown(before[i]));
    // The navmesh's red lies over the barrel's brown now.
    EXPECT_GT(after[i].red - after[i].green, before[i].red - before[i].green + 32)
        << std::hex << after[i].red << " " << after[i].green << " " << after[i].blue;
    // After Ctrl+Z the barrel shows through again, without the navmesh's red.
    EXPECT_TRUE(IsSampleBarrelBrown(undone[i]));
    EXPECT_LT(undone[i].red - undone[i].green, before[i].red - before[i].green + 16)
        << std::hex << undone[i].red << " " << undone[i].green << " " << undone[i].blue;
  }

  // The plugin holds the sample interior's navmesh; a restart reads the triangles back.
  const std::map<uint32_t, std::string> saved =
      RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  EXPECT_EQ(saved.count(SampleData::kSampleInteriorNavMeshFormID), 1u);
  const std::string reload = OpenSampleCellWithPluginScript() + "rows|单元视野|1156|" +
                             (root / "rows.txt").string() + "\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, reload), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The new triangle touches none of the navmesh's own: the save gave it a navmesh of its own.
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_EQ(rows.rfind("NavMesh  (2 Tris ISLAND)  *\t00000983\t", 0), 0u) << rows;
  const std::string second = rows.substr(rows.find('\n') + 1);
  EXPECT_EQ(second.rfind("NavMesh  (1 Tris ISLAND)  *\t01", 0), 0u) << rows;
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("PATHFINDING"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
}

TEST_F(NavMeshEditingProgram, CtrlOneFinalizesTheCellAndTheNavMeshStaysDrawnAndSelectable) {
  const std::string& main = kMainWindowCaption;
  const std::vector<std::pair<int, int>>& inside = triangle.inside;
  const int px = inside[0].first, py = inside[0].second;
  const std::string script = OpenSampleCellWithPluginScript() + PixelProbesStep(kView, inside, root / "before") +
                             MakeBarrelTriangleScript(triangle) + PixelProbesStep(kView, inside, root / "made") +
                             "key|" + kView + "|0|49|ctrl\n"  // Ctrl+1
                             "sleep|500\n" +
                             PixelProbesStep(kView, inside, root / "finalized") +
                             // A left click on the triangle selects it again.
                             Mouse(WM_MOUSEMOVE, px, py, 0) + "sleep|100\n" +
                             Mouse(WM_LBUTTONDOWN, px, py, MK_LBUTTON) + Mouse(WM_LBUTTONUP, px, py, 0) +
                             "sleep|300\n"
                             "text|" + main + "|40139|" + (root / "picked.txt").string() + "\n" +
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::vector<PixelProbe> before = Probes("before");
  const std::vector<PixelProbe> made = Probes("made");
  const std::vector<PixelProbe> finalized = Probes("finalized");
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_GT(made[i].red - made[i].green, before[i].red - before[i].green + 32);
    // After Ctrl+1 the navmesh's red still lies over the barrel.
    EXPECT_GT(finalized[i].red - finalized[i].green, before[i].red - before[i].green + 32)
        << std::hex << finalized[i].red << " " << finalized[i].green << " " << finalized[i].blue;
  }
  EXPECT_EQ(ReadWholeFile(root / "picked.txt"), "1 tri  ");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("not available yet"), std::string::npos) << warnings;
}

TEST_F(NavMeshEditingProgram, ABoxDraggedInTheRenderWindowSelectsWhatLiesInsideItWhileTheToolbarIsActive) {
  const std::string& main = kMainWindowCaption;
  // From above left of the triangle to below right of it, starting on the barrel (no edit object there).
  const int left = std::min(triangle.x1, triangle.x3) - 6, top = triangle.y3 - 6;
  const int right = std::max(triangle.x2, triangle.x3) + 6, bottom = triangle.y1 + 6;
  const std::string script = OpenSampleCellWithPluginScript() + MakeBarrelTriangleScript(triangle) +
                             "text|" + main + "|40139|" + (root / "made.txt").string() + "\n" +
                             Mouse(WM_MOUSEMOVE, left, top, 0) + "sleep|100\n" +
                             Mouse(WM_LBUTTONDOWN, left, top, MK_LBUTTON) + "sleep|100\n" +
                             Mouse(WM_MOUSEMOVE, (left + right) / 2, (top + bottom) / 2, MK_LBUTTON) +
                             "sleep|100\n" + Mouse(WM_MOUSEMOVE, right, bottom, MK_LBUTTON) + "sleep|100\n" +
                             Mouse(WM_LBUTTONUP, right, bottom, 0) + "sleep|300\n"
                             "text|" + main + "|40139|" + (root / "boxed.txt").string() + "\n" +
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "made.txt"), "  2 verts");
  // The whole triangle lies in the box: it, its edges and its vertices.
  EXPECT_EQ(ReadWholeFile(root / "boxed.txt"), "1 tri 3 edges 3 verts");
}
