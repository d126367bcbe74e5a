// The race dialog and the idle animations dialog in the running editor: the
// sample race opened from the Object Window by a double click, its male
// height changed on the body page and kept by OK; the idle animations dialog
// opened from the main menu's command, the sample idle's replay delay changed
// and kept by Close. The plugin saved afterwards holds both, and the dialogs
// show them after a restart. (Form dialogs have no undo in this editor.)
// The race dialog's Head and Body boxes show the sample race's face, alone
// and on the male body.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kIdleDialog = "Idle Animations";
const std::string kRaceDialog = "种族";

// The master and the plugin (active) loaded; the Object Window on the races, filtered to the sample race.
std::string LoadPluginOnRacesScript() {
  const std::string& main = kMainWindowCaption;
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n" +
         "settext|物件窗口|2557|SampleRACE\n"
         "sleep|1500\n";
}

// The race dialog on its body page (the second tab).
std::string OpenRaceBodyPageScript() {
  return "notify|物件窗口|1041|-3|0\n"
         "wait|" + kRaceDialog + "\n" +
         "key|" + kRaceDialog + "|1777|39\n"
         "sleep|500\n";
}

// The idle dialog with the sample idle selected (the first item under the
// graph's root is "LOOSE"; the idle is the next one down).
std::string OpenIdleDialogScript() {
  return "command|" + kMainWindowCaption + "|40419\n" +
         "wait|" + kIdleDialog + "\n" +
         "key|" + kIdleDialog + "|2216|40\n"
         "sleep|500\n";
}

}  // namespace

TEST(RaceAndIdleDialogsProgram, EditsInBothDialogsAreSavedAndShownAgain) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=50\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string edit = "boxes|yes\n" + LoadPluginOnRacesScript() + OpenRaceBodyPageScript() +
                           "settext|" + kRaceDialog + "|1133|1.30\n" +
                           "click|" + kRaceDialog + "|1\n" +
                           "gone|" + kRaceDialog + "\n" +
                           "sleep|300\n" + OpenIdleDialogScript() +
                           "text|" + kIdleDialog + "|5500|" + (root / "idle.txt").string() + "\n" +
                           "settext|" + kIdleDialog + "|4016|42\n" +
                           "click|" + kIdleDialog + "|1\n" +
                           "gone|" + kIdleDialog + "\n" +
                           "sleep|300\n"
                           "command|" + main + "|40127\n" +
                           "sleep|500\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_FALSE(ReadWholeFile(root / "idle.txt").empty()) << "no idle was selected";

  const std::string read = LoadPluginOnRacesScript() + OpenRaceBodyPageScript() +
                           "text|" + kRaceDialog + "|1133|" + (root / "height.txt").string() + "\n" +
                           "click|" + kRaceDialog + "|2\n" +
                           "gone|" + kRaceDialog + "\n" + OpenIdleDialogScript() +
                           "text|" + kIdleDialog + "|4016|" + (root / "delay.txt").string() + "\n" +
                           "click|" + kIdleDialog + "|2\n" +
                           "gone|" + kIdleDialog + "\n" +
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "height.txt"), "1.30");
  EXPECT_EQ(ReadWholeFile(root / "delay.txt"), "42");
}

namespace {

// Points over the race dialog's preview (2175 at 506, 98, 188 x 210 dialog units).
std::vector<std::pair<int, int>> RacePreviewProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 165; y <= 495; y += 8) {
    for (int x = 765; x <= 1035; x += 6) points.emplace_back(x, y);
  }
  return points;
}

// The face's untinted skin: reddish brown, neither the preview's black nor the dialog's grey.
int CountSkin(const std::filesystem::path& prefix) {
  int count = 0;
  for (const PixelProbe& p : ReadPixelProbes(prefix, RacePreviewProbePoints())) {
    count += p.red > 30 && p.red > p.blue + 6 && p.red > p.green + 6;
  }
  return count;
}

}  // namespace

TEST(RaceAndIdleDialogsProgram, TheRaceDialogsHeadAndBodyBoxesShowTheRacesFaceInItsPreview) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=50\r\n";
  const std::string script = LoadPluginOnRacesScript() + OpenRaceBodyPageScript() +
                             PixelProbesStep(kRaceDialog, RacePreviewProbePoints(), root / "empty") +
                             "click|" + kRaceDialog + "|1014\n" +
                             "sleep|1000\n" +
                             PixelProbesStep(kRaceDialog, RacePreviewProbePoints(), root / "head") +
                             "text|" + kRaceDialog + "|2176|" + (root / "status.txt").string() + "\n" +
                             "screenshot|" + kRaceDialog + "|" + ScreenshotPath("race_dialog_head.png").string() + "\n" +
                             // The body box takes the head's place; a sex switch rebuilds it.
                             "click|" + kRaceDialog + "|2177\n" +
                             "sleep|800\n" +
                             PixelProbesStep(kRaceDialog, RacePreviewProbePoints(), root / "body") +
                             "screenshot|" + kRaceDialog + "|" + ScreenshotPath("race_dialog_male_body.png").string() + "\n" +
                             "click|" + kRaceDialog + "|3015\n" +
                             "sleep|800\n" +
                             "text|" + kRaceDialog + "|2176|" + (root / "body_status.txt").string() + "\n" +
                             "screenshot|" + kRaceDialog + "|" + ScreenshotPath("race_dialog_body.png").string() + "\n" +
                             "click|" + kRaceDialog + "|2\n" +
                             "gone|" + kRaceDialog + "\n" +
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "status.txt"), "");  // "Updating..." only while it builds
  EXPECT_EQ(ReadWholeFile(root / "body_status.txt"), "");
  EXPECT_GT(CountSkin(root / "body"), 200);  // the male body wears the race's face
  EXPECT_EQ(CountSkin(root / "empty"), 0);
  EXPECT_GT(CountSkin(root / "head"), 200) << ReadWholeFile(root / "EditorWarnings.txt");
}

// The idle dialog opens on the first item under the graph's root, LOOSE,
// which is no idle: Close still closes it, with no box.
TEST(RaceAndIdleDialogsProgram, CloseOnTheLooseItemClosesTheIdleDialog) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadPluginOnRacesScript() +
                             "command|" + kMainWindowCaption + "|40419\n" +
                             "wait|" + kIdleDialog + "\n" +
                             "sleep|300\n"
                             "text|" + kIdleDialog + "|5500|" + (root / "idle.txt").string() + "\n" +
                             "click|" + kIdleDialog + "|1\n" +
                             "gone|" + kIdleDialog + "\n" +
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "idle.txt"), "");  // no idle was shown
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
}
