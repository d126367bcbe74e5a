// The README's first steps, done in order in one run of the editor as
// `scripts/run` starts it (the preferences as the program writes them, the
// camera 256 units above a cell it opens): the data opened with the plugin
// active, the sample interior opened from the Cell View, its barrel selected
// and framed there, the views, projection and wireframe switched, the
// selection cleared and clicked again, a static placed from the Object
// Window, the barrel dragged and nudged, a duplicate deleted and the
// deletion undone and redone, and File > Save. Each step's effect is read
// from the program (captions, lists, status bar, pixels), and the save from
// the plugin file: the moved barrel and the placed static, nothing of the
// deleted copy, and the master as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

std::string Key(int key, const char* modifiers = nullptr) {
  return "key|" + kView + "|0|" + std::to_string(key) + (modifiers != nullptr ? std::string("|") + modifiers : "") +
         "\nsleep|400\n";
}

// A drag with the left button from (x, y) by (dx, dy) in four steps.
std::string Drag(int x, int y, int dx, int dy) {
  std::string script = Mouse(WM_MOUSEMOVE, x, y, 0) + "sleep|100\n" + Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON) +
                       "sleep|100\n";
  for (int step = 1; step <= 4; ++step)
    script += Mouse(WM_MOUSEMOVE, x + dx * step / 4, y + dy * step / 4, MK_LBUTTON) + "sleep|60\n";
  return script + Mouse(WM_LBUTTONUP, x + dx, y + dy, 0) + "sleep|400\n";
}

std::string Click(int x, int y) {
  return Mouse(WM_MOUSEMOVE, x, y, 0) + "sleep|100\n" + Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON) +
         Mouse(WM_LBUTTONUP, x, y, 0) + "sleep|400\n";
}

// The position (DATA) and base form (NAME) of a reference's record.
struct Placed {
  uint32_t base = 0;
  float position[3] = {0.0f, 0.0f, 0.0f};
};

Placed PlacedOf(const std::string& record) {
  Placed placed;
  const size_t name = record.find("NAME", 24);
  if (name != std::string::npos && name + 10 <= record.size()) std::memcpy(&placed.base, record.data() + name + 6, 4);
  const size_t data = record.find("DATA", 24);
  if (data != std::string::npos && data + 18 <= record.size()) std::memcpy(placed.position, record.data() + data + 6, 12);
  return placed;
}

int ChangedPoints(const std::vector<PixelProbe>& before, const std::vector<PixelProbe>& after) {
  int changed = 0;
  for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
    if (std::abs(before[i].red - after[i].red) + std::abs(before[i].green - after[i].green) +
            std::abs(before[i].blue - after[i].blue) >
        24)
      ++changed;
  }
  return changed;
}

}  // namespace

TEST(FirstStepsProgram, EveryFirstStepOfTheReadmeWorksAsWrittenAndTheSaveWritesIt) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // As scripts/run starts it: no preferences of a test.
  std::filesystem::remove(root / "VardelEditorPrefs.ini");
  const std::string master = ReadWholeFile(root / "Data" / SampleData::kMasterName);
  const std::string& main = kMainWindowCaption;
  // Where the statics are in the Object Window's tree (depth first), read in a run of its own.
  ASSERT_EQ(RunEditorWithScript(root, LoadMasterScript() + "rows|物件窗口|2093|" + (root / "tree.txt").string() + "\n" +
                                          "close|" + main + "\n"),
            0);
  const std::vector<std::string> tree = SplitWrittenLines(ReadWholeFile(root / "tree.txt"));
  const auto statics = std::find(tree.begin(), tree.end(), "  静止");
  ASSERT_NE(statics, tree.end()) << ReadWholeFile(root / "tree.txt");
  std::filesystem::remove(root / "VardelEditorPrefs.ini");
  const auto file = [&](const char* name) { return (root / name).string(); };
  const auto caption = [&](const char* name) { return "text|" + kView + "|0|" + file(name) + "\n"; };
  const auto camera = [&](const char* name) { return "text|" + main + "|40139|" + file(name) + "|2\n"; };
  const auto references = [&](const char* name) { return "rows|单元视野|1156|" + file(name) + "\n"; };
  const std::vector<std::pair<int, int>> middle = GridPoints(200, 120, 320, 240, 12);
  const std::vector<std::pair<int, int>> picture = GridPoints(20, 20, 500, 340, 20);
  const std::string script =
      "boxes|yes\nboxlog|" + file("boxes.txt") + "\n" +
      // 1. Open the data: the master ticked, the plugin active, OK.
      LoadActivePluginScript() + "rows|物件窗口|1041|" + file("objects.txt") + "\n" + "rows|单元视野|1155|" +
      file("cells.txt") + "\n" +
      // 2. Open a cell: double-click it; then double-click the barrel in its list.
      "notify|单元视野|1155|-3|0\n"
      "wait|" + kView + "\n"
      "sleep|800\n" +
      caption("opened.txt") + camera("camera.txt") +
      "settext|单元视野|2557|SampleSTAT\n"
      "sleep|800\n" +
      references("references.txt") +
      "notify|单元视野|1156|-3|0\n"
      "sleep|800\n" +
      camera("framed.txt") + PixelProbesStep(kView, middle, root / "framed") +
      // 3. Look around: C the next view, 0 the orthographic view, 7 wireframe (each twice to go back),
      // the wheel zooms, the middle button pans.
      Key('C') + caption("view.txt") + Key('0') + caption("projection.txt") + Key('0') +
      PixelProbesStep(kView, picture, root / "solid") + Key('7') + PixelProbesStep(kView, picture, root / "wire") +
      Key('7') + camera("before-zoom.txt") + Mouse(WM_MOUSEWHEEL, 260, 180, 120 << 16) + "sleep|400\n" +
      camera("zoomed.txt") + Mouse(WM_MOUSEMOVE, 260, 180, 0) + Mouse(WM_MBUTTONDOWN, 260, 180, MK_MBUTTON) +
      Mouse(WM_MOUSEMOVE, 300, 200, MK_MBUTTON) + "sleep|100\n" + Mouse(WM_MOUSEMOVE, 340, 220, MK_MBUTTON) +
      Mouse(WM_MBUTTONUP, 340, 220, 0) + "sleep|400\n" + camera("panned.txt") +
      // Back to the barrel, framed again from the Cell View.
      "notify|单元视野|1156|-3|0\n"
      "sleep|800\n"
      // 4. Select: D clears the selection (Delete then deletes nothing), a click selects the barrel again.
      + Key('D') + Key(VK_DELETE) + references("after-clear.txt") + Click(260, 185) +
      // 5. Place: the static dragged from the Object Window onto the render window.
      "select|物件窗口|2093|" + std::to_string(statics - tree.begin()) + "\n" +
      "settext|物件窗口|2557|SampleSTAT\n"
      "sleep|1500\n"
      "select|物件窗口|1041|0\n"
      "notify|物件窗口|1041|" + std::to_string((int)LVN_BEGINDRAG) + "|0\n" +
      "mouseover|物件窗口|512|" + kView + "|508|160|1\n" + "mouseover|物件窗口|514|" + kView + "|508|160|0\n" +
      "sleep|800\n" + references("placed.txt") +
      // 6. Move: the barrel (selected again by a click) dragged right and nudged up.
      Click(260, 185) + Drag(260, 185, 60, 0) + Key(VK_PRIOR) +
      // Ctrl+D duplicates it; Delete deletes the copy.
      Key('D', "ctrl") + references("duplicated.txt") + Key(VK_DELETE) + "sleep|1000\n" + references("deleted.txt") +
      // 7. Undo brings the copy back, redo deletes it again.
      "key|" + main + "|1|90|ctrl\n"
      "sleep|500\n" +
      references("undone.txt") +
      "key|" + main + "|1|89|ctrl\n"
      "sleep|500\n" +
      references("redone.txt") +
      // 8. Save.
      "command|" + main + "|40127\n"
      "sleep|800\n"
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const auto read = [&](const char* name) { return ReadWholeFile(root / name); };
  const auto rows = [&](const char* name) { return SplitWrittenLines(read(name)).size(); };
  // 1. The Object Window lists forms; the Cell View lists the sample's cells.
  EXPECT_GT(rows("objects.txt"), 0u);
  EXPECT_NE(read("cells.txt").find("SampleCELL"), std::string::npos) << read("cells.txt");
  // 2. The cell shown with the camera 256 above its middle; no warning box on the way.
  EXPECT_EQ(read("opened.txt").rfind(kView, 0), 0u) << read("opened.txt");
  EXPECT_NE(read("camera.txt").find(", 256 (SampleCELL)"), std::string::npos) << read("camera.txt");
  ASSERT_EQ(rows("references.txt"), 1u) << read("references.txt");
  const std::string barrelRow = SplitWrittenLines(read("references.txt"))[0];
  const uint32_t barrelID = uint32_t(std::strtoul(barrelRow.substr(barrelRow.find('\t') + 1, 8).c_str(), nullptr, 16));
  // The double-click framed the barrel: the camera moved, the barrel's brown fills the middle.
  EXPECT_NE(read("framed.txt"), read("camera.txt"));
  int brown = 0;
  for (const PixelProbe& probe : ReadPixelProbes(root / "framed", middle)) brown += IsSampleBarrelBrown(probe) ? 1 : 0;
  EXPECT_GT(brown, int(middle.size()) * 3 / 4);
  // 3. C the next view, 0 the orthographic projection, 7 wireframe, the wheel and the middle button move the camera.
  EXPECT_NE(read("view.txt").find("[Front view, perspective]"), std::string::npos) << read("view.txt");
  EXPECT_NE(read("projection.txt").find("[Front view, orthographic]"), std::string::npos) << read("projection.txt");
  EXPECT_GT(ChangedPoints(ReadPixelProbes(root / "solid", picture), ReadPixelProbes(root / "wire", picture)),
            int(picture.size()) / 10);
  EXPECT_NE(read("zoomed.txt"), read("before-zoom.txt"));
  EXPECT_NE(read("panned.txt"), read("zoomed.txt"));
  // 4. With the selection cleared Delete deleted nothing.
  EXPECT_EQ(read("after-clear.txt"), read("references.txt"));
  // 5. The placed static is listed beside the barrel.
  EXPECT_EQ(rows("placed.txt"), 2u) << read("placed.txt");
  // 6, 7. The duplicate listed, deleted, back with undo, deleted again with redo.
  EXPECT_EQ(rows("duplicated.txt"), 3u) << read("duplicated.txt");
  EXPECT_EQ(rows("deleted.txt"), 2u) << read("deleted.txt");
  EXPECT_EQ(rows("undone.txt"), 3u) << read("undone.txt");
  EXPECT_EQ(rows("redone.txt"), 2u) << read("redone.txt");
  // 8. The plugin holds the moved barrel (right and up of where the master has it) and the placed
  // static, no other reference of the barrel's base; the master is as it was.
  EXPECT_EQ(ReadWholeFile(root / "Data" / SampleData::kMasterName), master);
  const std::map<uint32_t, std::string> masterRecords = RecordsByID(master);
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  ASSERT_EQ(masterRecords.count(barrelID), 1u);
  ASSERT_EQ(saved.count(barrelID), 1u);
  const Placed before = PlacedOf(masterRecords.at(barrelID)), after = PlacedOf(saved.at(barrelID));
  EXPECT_GT(after.position[0], before.position[0] + 10.0f);
  EXPECT_GT(after.position[2], before.position[2]);
  int sameBase = 0;
  for (const auto& [id, record] : saved) {
    if (record.compare(0, 4, "REFR") == 0 && id != barrelID && PlacedOf(record).base == after.base) ++sameBase;
  }
  EXPECT_EQ(sameBase, 1);
  EXPECT_EQ(read("boxes.txt"), "") << read("boxes.txt");
}
