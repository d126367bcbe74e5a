// The ragdoll dialog in the real editor: a double click on the sample
// ragdoll opens it with its six pages; Preview builds a ragdoll controller on
// the sample skeleton and shows its answers (controller built, skeletons
// mapped, constraints powered); a new editor ID typed in the dialog is kept
// by OK, saved with the plugin and read back on the next start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXHavok/phxPoseArray.h"
#include "QXMain/QXStream.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The editor started on the sample plugin, the ragdoll found in the Object
// Window opened, and Preview pressed.
std::string OpenSampleRagdollAndPreviewScript() {
  const std::string& main = kMainWindowCaption;
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n"
         "settext|物件窗口|2557|SampleRGDL\n"
         "sleep|1500\n"
         "notify|物件窗口|1041|-3|0\n"
         "wait|Ragdoll\n"
         "click|Ragdoll|2331\n"
         "sleep|300\n";
}

// OK closes the ragdoll dialog, File > Save writes the plugin, the editor closes.
std::string OkSaveAndCloseScript() {
  const std::string& main = kMainWindowCaption;
  return "click|Ragdoll|1\n"
         "gone|Ragdoll\n"
         "command|" + main + "|40127\n"
         "sleep|300\n"
         "close|" + main + "\n";
}

}  // namespace

TEST(RagdollDialogProgram, AnEditedRagdollIsSavedWithThePluginAndReadBackOnTheNextStart) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=65\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string caption = "Ragdoll";
  const std::string edit = OpenSampleRagdollAndPreviewScript() +
                           "shown|" + caption + "|5132|" + (root / "built.txt").string() + "\n" +
                           "shown|" + caption + "|5135|" + (root / "failed.txt").string() + "\n" +
                           "shown|" + caption + "|5134|" + (root / "mapped.txt").string() + "\n" +
                           "shown|" + caption + "|5131|" + (root / "powered.txt").string() + "\n" +
                           "sleep|300\n"
                           "key|" + caption + "|1777|39\n"  // the feedback page
                           "sleep|300\n"
                           "settext|" + caption + "|5500|EditedRagdoll\n" +
                           OkSaveAndCloseScript();
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "built.txt"), "1");
  EXPECT_EQ(ReadWholeFile(root / "failed.txt"), "0");
  EXPECT_EQ(ReadWholeFile(root / "mapped.txt"), "1");
  EXPECT_EQ(ReadWholeFile(root / "powered.txt"), "1");

  const std::string read = OpenDataDialogWithActivePluginScript() +
                           "click|数据|1\n"
                           "gone|数据\n"
                           "wait|" + main + " - [VardelSample.qdp]\n"
                           "settext|物件窗口|2557|EditedRagdoll\n"
                           "sleep|1500\n"
                           "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n" +
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_EQ(rows.rfind("EditedRagdoll", 0), 0u) << rows;
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt").find("Failed to create tab window."), std::string::npos);
}

// After Preview the feedback page lists the ragdoll's bones below the first:
// adding the spine adds the head below it first, then the spine; the removed
// head leaves the list, and the list is saved with the plugin.
TEST(RagdollDialogProgram, TheFeedbackPageAddsABoneWithTheBonesBelowItAndTheSaveKeepsThem) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=65\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string caption = "Ragdoll";
  const std::string open = OpenSampleRagdollAndPreviewScript() +
                           "key|" + caption + "|1777|39\n"  // the feedback page
                           "sleep|300\n";
  const std::string edit = open +
                           "choose|" + caption + "|1021|Bip01 Spine\n"
                           "click|" + caption + "|5164\n"
                           "sleep|300\n"  // the click is posted: let the dialog take it before reading the list
                           "rows|" + caption + "|5166|" + (root / "added.txt").string() + "\n" +
                           "choose|" + caption + "|1021|Bip01 R UpperArm\n"
                           "click|" + caption + "|5164\n"
                           "sleep|300\n"  // the click is posted: let the dialog take it before reading the list
                           "rows|" + caption + "|5166|" + (root / "arm.txt").string() + "\n" +
                           "click|" + caption + "|5163\n" +  // the arm, selected as the last added
                           OkSaveAndCloseScript();
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "added.txt"), "Bip01 Head\nBip01 Spine\n");
  EXPECT_EQ(ReadWholeFile(root / "arm.txt"), "Bip01 Head\nBip01 Spine\nBip01 R UpperArm\n");

  const std::string read = open + "rows|" + caption + "|5166|" + (root / "read.txt").string() + "\n" +
                           "click|" + caption + "|2\n"
                           "gone|" + caption + "\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "read.txt"), "Bip01 Head\nBip01 Spine\n");
}

// The pose matching page loads a pose array file chosen through its file
// button and lists its poses; the path is saved with the ragdoll and the
// next start lists the poses again from it.
TEST(RagdollDialogProgram, APoseArrayFileChosenOnThePoseMatchingPageListsItsPosesAndIsSaved) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=65\r\n";
  // Two poses over the sample skeleton's four bones.
  const std::filesystem::path poses = root / "Data" / "Meshes" / "Actors" / "Sample" / "SamplePoses.psa";
  {
    NiPointer<phxPoseArray> array = new phxPoseArray();
    for (const char* bone : {"Bip01 Pelvis", "Bip01 Spine", "Bip01 Head", "Bip01 R UpperArm"})
      array->GetBoneNames().push_back(NiFixedString(bone));
    array->GetPoses().assign(2, std::vector<hkQsTransform>(4));
    array->GetPoses()[1][1].m_rotation = {0.0f, 0.0f, 0.38268343f, 0.92387953f};
    QXStream stream;
    stream.InsertObject(array);
    ASSERT_TRUE(stream.SaveToFile(poses.string().c_str()));
  }
  const std::string& main = kMainWindowCaption;
  const std::string caption = "Ragdoll";
  std::string open = OpenSampleRagdollAndPreviewScript();
  for (int page = 0; page < 5; ++page) open += "key|" + caption + "|1777|39\nsleep|200\n";  // to Pose Matching
  const std::string edit = open + "filedialog|" + poses.string() + "\n" +
                           "click|" + caption + "|5157\n"
                           "sleep|300\n"
                           "rows|" + caption + "|5241|" + (root / "poses.txt").string() + "\n" +
                           OkSaveAndCloseScript();
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "poses.txt"), "Pose 0\nPose 1\n");

  const std::string read = open + "rows|" + caption + "|5241|" + (root / "read.txt").string() + "\n" +
                           "click|" + caption + "|2\n"
                           "gone|" + caption + "\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "read.txt"), "Pose 0\nPose 1\n");
}

// The three IK pages add, edit and remove their entries: a leg edited on the
// foot IK page keeps its name (cut to 19 characters) and its bones, each combo
// box listing the bones below the one before it; a head is added, an arm is
// added and removed. The save keeps only the number of entries, so the next
// start lists one leg and one head without names.
TEST(RagdollDialogProgram, LegsHeadsAndArmsAreAddedEditedAndRemovedAndTheSaveKeepsTheirNumber) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=65\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string caption = "Ragdoll";
  const std::string page = "key|" + caption + "|1777|39\nsleep|300\n";  // the next page
  const std::string back = "key|" + caption + "|1777|37\nsleep|300\n";  // the page before
  const std::string open = OpenSampleRagdollAndPreviewScript() + page + page;  // the foot IK page
  auto rows = [&](int id, const char* file) {
    return "rows|" + caption + "|" + std::to_string(id) + "|" + (root / file).string() + "\n";
  };
  const std::string edit = open +
                           "click|" + caption + "|3681\n"
                           "sleep|300\n"
                           "click|" + caption + "|3683\n"
                           "sleep|300\n"
                           "settext|" + caption + "|5148|A very long leg name indeed\n"
                           "choose|" + caption + "|5145|Bip01 Spine\n" +
                           rows(5146, "calf-unset.txt") +
                           "choose|" + caption + "|5146|Bip01 Head\n"
                           "click|" + caption + "|3683\n"
                           "sleep|300\n" +
                           rows(5159, "legs.txt") + page + back +  // the page is filled again: nothing shown
                           rows(5145, "thigh-cleared.txt") +
                           "key|" + caption + "|5159|36\n"
                           "sleep|300\n" +
                           rows(5145, "thigh.txt") + rows(5146, "calf.txt") + page +  // look IK
                           "click|" + caption + "|5140\n"
                           "sleep|300\n" +
                           rows(5162, "heads.txt") + page +  // grab IK
                           "click|" + caption + "|5167\n"
                           "sleep|300\n" +
                           rows(5161, "arms.txt") +
                           "click|" + caption + "|5168\n"
                           "sleep|300\n" +
                           rows(5161, "arms-removed.txt") +
                           OkSaveAndCloseScript();
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "calf-unset.txt"), "\n");
  EXPECT_EQ(ReadWholeFile(root / "legs.txt"), "A very long leg nam\n");
  EXPECT_EQ(ReadWholeFile(root / "thigh-cleared.txt"), "\n");
  EXPECT_EQ(ReadWholeFile(root / "thigh.txt"), "Bip01 Spine\n");
  EXPECT_EQ(ReadWholeFile(root / "calf.txt"), "Bip01 Head\n");
  EXPECT_EQ(ReadWholeFile(root / "heads.txt"), "New Head\n");
  EXPECT_EQ(ReadWholeFile(root / "arms.txt"), "New Arm\n");
  EXPECT_EQ(ReadWholeFile(root / "arms-removed.txt"), "");

  const std::string read = open + rows(5159, "legs-read.txt") + page + rows(5162, "heads-read.txt") +
                           "click|" + caption + "|2\n"
                           "gone|" + caption + "\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "legs-read.txt"), "\n");
  EXPECT_EQ(ReadWholeFile(root / "heads-read.txt"), "\n");
}

// The sample ragdoll's body part data is that of the sample ragdoll race, so
// the preview actor combo offers that race's NPC; Preview on it builds the
// controller on the NPC's own 3D (its race's skeleton holds the ragdoll), and
// the chosen actor is saved with the ragdoll and shown on the next start.
TEST(RagdollDialogProgram, PreviewOnTheNPCOfTheRagdollsBodyPartDataBuildsTheControllerOnItsOwn3D) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=65\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string caption = "Ragdoll";
  const std::string edit = OpenSampleRagdollAndPreviewScript() +
                           "rows|" + caption + "|1086|" + (root / "parts.txt").string() + "\n" +
                           "choose|" + caption + "|5092|SampleRagdollNPC\n"
                           "click|" + caption + "|2331\n"
                           "sleep|500\n"
                           "shown|" + caption + "|5132|" + (root / "built.txt").string() + "\n" +
                           "shown|" + caption + "|5135|" + (root / "failed.txt").string() + "\n" +
                           "shown|" + caption + "|5134|" + (root / "mapped.txt").string() + "\n" +
                           "shown|" + caption + "|5131|" + (root / "powered.txt").string() + "\n" +
                           OkSaveAndCloseScript();
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "parts.txt"), "SampleRagdollBPTD\n");
  EXPECT_EQ(ReadWholeFile(root / "built.txt"), "1");
  EXPECT_EQ(ReadWholeFile(root / "failed.txt"), "0");
  EXPECT_EQ(ReadWholeFile(root / "mapped.txt"), "1");
  EXPECT_EQ(ReadWholeFile(root / "powered.txt"), "1");

  const std::string read = OpenSampleRagdollAndPreviewScript() +
                           "rows|" + caption + "|5092|" + (root / "actor.txt").string() + "\n" +
                           "shown|" + caption + "|5132|" + (root / "rebuilt.txt").string() + "\n" +
                           "click|" + caption + "|2\n"
                           "gone|" + caption + "\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "actor.txt"), "SampleRagdollNPC\n");
  EXPECT_EQ(ReadWholeFile(root / "rebuilt.txt"), "1");
}

namespace {

// Rows across the preview pane (item 2175 at 390, 39, 381 x 292 client
// pixels), every pixel along them, so a skeleton's one-pixel lines that
// cross a row are read.
std::vector<std::pair<int, int>> PanePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 60; y <= 300; y += 30)
    for (int x = 400; x <= 760; ++x) points.emplace_back(x, y);
  return points;
}

enum class LineColour { kNone, kRed, kBlue, kGreen };

LineColour ColourOf(const PixelProbe& p) {
  if (p.red > 150 && p.green < 80 && p.blue < 80) return LineColour::kRed;
  if (p.blue > 150 && p.red < 80 && p.green < p.blue) return LineColour::kBlue;  // a dynamic body's is light blue
  if (p.green > 150 && p.red < 80 && p.blue < 80) return LineColour::kGreen;
  return LineColour::kNone;
}

}  // namespace

// The pane is black before Preview. After it, each display box draws its
// skeleton over the sample ragdoll in the pane, in its own colour alone:
// keyframed red, ragdoll blue, last pose green.
TEST(RagdollDialogProgram, AfterPreviewEachDisplayBoxDrawsItsSkeletonInThePaneInItsColour) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=65\r\n";
  const std::string caption = "Ragdoll";
  struct Box {
    int id;
    const char* stage;
    LineColour colour;
  };
  const Box boxes[] = {{5119, "keyframed", LineColour::kRed},
                       {5128, "ragdoll", LineColour::kBlue},
                       {5130, "last", LineColour::kGreen}};
  std::string script = OpenSampleRagdollAndPreviewScript();
  // The preview is pressed at the end of the opening lines: read the pane before it.
  const std::string press = "click|" + caption + "|2331\n";
  script.replace(script.rfind(press), press.size(), PixelProbesStep(caption, PanePoints(), root / "before") + press);
  for (const Box& box : boxes) {
    const std::string click = "click|" + caption + "|" + std::to_string(box.id) + "\n";
    script += click + "sleep|500\n" + PixelProbesStep(caption, PanePoints(), root / box.stage) + click;
  }
  script += "click|" + caption + "|2\ngone|" + caption + "\nclose|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  auto count = [&](const char* stage) {
    std::map<LineColour, int> counts;
    for (const PixelProbe& p : ReadPixelProbes(root / stage, PanePoints())) ++counts[ColourOf(p)];
    return counts;
  };
  const std::map<LineColour, int> before = count("before");
  EXPECT_GT(before.count(LineColour::kNone) ? before.at(LineColour::kNone) : 0, 2000) << "the pane was read";
  EXPECT_EQ(before.size(), 1u) << "nothing is drawn before Preview";
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.stage);
    std::map<LineColour, int> counts = count(box.stage);
    EXPECT_GE(counts[box.colour], 3) << "the spine and head cross the rows above the pelvis";
    for (LineColour other : {LineColour::kRed, LineColour::kBlue, LineColour::kGreen})
      if (other != box.colour) {
        EXPECT_EQ(counts[other], 0);
      }
  }
}
