// The camera path window in the running editor: 40586 opens it on the
// sample tree; a new child path of the default path gets an editor ID and a
// shot picked with Insert, Ctrl+D copies it, the copy is dragged onto its
// sibling, the window is closed and the plugin saved. After a reload the
// tree and the copy's shot list read back as left.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kPaths = "Camera Paths";

// The sample tree as the window lists it (two spaces a level).
const std::string kSampleTree =
    "DefaultCameraPath\n"
    "  SampleCameraPathKill\n"
    "    SampleCameraPathKillClose\n"
    "  SampleCameraPathSpell\n"
    "  SampleCameraPathHit\n";

std::string LoadPluginScript() {
  const std::string& main = kMainWindowCaption;
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n";
}

}  // namespace

TEST(CameraPathProgram, ANewPathItsShotAndItsCopyDraggedBelowItAreSavedAndReadBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  auto file = [&](const char* name) { return (root / name).string(); };
  // The tree's rows are 16 pixels high from the tree's client top; the tree
  // stands at (11, 11) of the window's client area (6 dialog units and its edge).
  const std::string edit =
      "boxlog|" + file("boxes.txt") + "\n" + LoadPluginScript() + "command|" + main + "|40586\n" + "wait|" + kPaths +
      "\n" + "rows|" + kPaths + "|2538|" + file("before.txt") + "\n" +
      "select|" + kPaths + "|2538|0\n" +
      "command|" + kPaths + "|40429\n" + "sleep|300\n" +
      "settext|" + kPaths + "|5500|ProgCameraPathNew\n" +
      "key|" + kPaths + "|4002|45\n"
      "wait|选择窗格\n"
      "select|选择窗格|1018|0\n"
      "click|选择窗格|1\n"
      "gone|选择窗格\n" +
      "rows|" + kPaths + "|4002|" + file("shots.txt") + "\n" +
      "key|" + kPaths + "|2538|68|ctrl\n" + "sleep|300\n" +
      "rows|" + kPaths + "|2538|" + file("copied.txt") + "\n" +
      // The copy (row 1) onto the new path (row 2).
      "mousein|" + kPaths + "|2538|513|30|24|1\n" +
      "mousein|" + kPaths + "|2538|512|30|44|1\n" +
      "mouse|" + kPaths + "|512|41|51|1\n" +
      "mouse|" + kPaths + "|514|41|51\n" + "sleep|300\n" +
      "rows|" + kPaths + "|2538|" + file("dragged.txt") + "\n" +
      "click|" + kPaths + "|1\n" + "gone|" + kPaths + "\n" +
      "command|" + main + "|40127\n"
      "sleep|500\n"
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  EXPECT_EQ(ReadWholeFile(root / "before.txt"), kSampleTree);
  const std::string shot = "SampleCameraShotAttacker\tAttacker\tTarget\tShoot\t1.000000\t4.000000\n";
  EXPECT_EQ(ReadWholeFile(root / "shots.txt"), shot);
  // The path after the new ones changes too: its previous path is another.
  const std::string rest = "  SampleCameraPathKill *\n" + kSampleTree.substr(41);
  EXPECT_EQ(ReadWholeFile(root / "copied.txt"),
            "DefaultCameraPath\n  ProgCameraPathNewCOPY0000 *\n  ProgCameraPathNew *\n" + rest);
  const std::string dragged = "DefaultCameraPath\n  ProgCameraPathNew *\n    ProgCameraPathNewCOPY0000 *\n" + rest;
  EXPECT_EQ(ReadWholeFile(root / "dragged.txt"), dragged);

  // After a reload: the tree, and the copy's shot list.
  const std::string reload = LoadPluginScript() + "command|" + main + "|40586\n" + "wait|" + kPaths + "\n" +
                             "rows|" + kPaths + "|2538|" + file("reloaded.txt") + "\n" +
                             "select|" + kPaths + "|2538|2\n" +
                             "rows|" + kPaths + "|4002|" + file("copyshots.txt") + "\n" +
                             "click|" + kPaths + "|2\n" + "gone|" + kPaths + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, reload), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The active file's paths are shown as changed.
  EXPECT_EQ(ReadWholeFile(root / "reloaded.txt"), dragged);
  EXPECT_EQ(ReadWholeFile(root / "copyshots.txt"), shot);
}
