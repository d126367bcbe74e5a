// The NPC dialog and the face export in the running editor. The sample NPC
// opens from the Object Window; its head preview shows the magenta-tinted
// face, which the "NoseLong" slider at its end makes wider; OK and a save
// keep the slider's value, and the dialog opened after a restart shows the
// wider face again. Ctrl+F4 on the NPC's row and the batch switch
// "-ExportFaceGenData:Vardel.qdm" write the sample NPC's face files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

const std::string kNPCDialog = "角色";
constexpr int kNPCCategory = 13;

std::vector<std::pair<int, int>> PreviewProbePoints() {
  std::vector<std::pair<int, int>> points;
  for (int y = 34; y <= 516; y += 8) {
    for (int x = 782; x <= 976; x += 4) points.emplace_back(x, y);
  }
  return points;
}

bool IsMagentaProbe(const PixelProbe& p) { return p.red > p.green + 50 && p.blue > p.green + 50; }

int CountMagenta(const std::filesystem::path& prefix) {
  int count = 0;
  for (const PixelProbe& p : ReadPixelProbes(prefix, PreviewProbePoints())) count += IsMagentaProbe(p);
  return count;
}

// Script lines: the master and plugin loaded (the plugin active), the NPC's
// row opened, the head preview chosen and the face page (tab 13) shown.
std::string OpenSampleNPCHeadScript() {
  std::string script = OpenSampleFormScript("SampleNPC", kNPCDialog) +
                       "click|" + kNPCDialog + "|1014\n"
                       "sleep|800\n";
  for (int i = 0; i < 13; ++i) script += "key|" + kNPCDialog + "|1777|39\nsleep|100\n";
  return script + "sleep|800\n";
}

}  // namespace

TEST(NPCDialogProgram, ASliderEditWidensThePreviewedFaceAndIsSavedAndReadBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << kNPCCategory << "\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string edit = OpenSampleNPCHeadScript() + PixelProbesStep(kNPCDialog, PreviewProbePoints(), root / "before") +
                           "text|" + kNPCDialog + "|2176|" + (root / "status.txt").string() + "\n" +
                           "key|" + kNPCDialog + "|5748|35\n"  // End: NoseLong at full weight
                           "sleep|800\n" +
                           PixelProbesStep(kNPCDialog, PreviewProbePoints(), root / "after") +
                           "screenshot|" + kNPCDialog + "|" + ScreenshotPath("npc_dialog_face.png").string() + "\n" +
                           "click|" + kNPCDialog + "|1\n"
                           "gone|" + kNPCDialog + "\n"
                           "sleep|500\n"
                           "command|" + main + "|40127\n"
                           "sleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("Failed to create tab window."), std::string::npos) << warnings;
  EXPECT_EQ(ReadWholeFile(root / "status.txt"), "");  // "Updating..." only while it builds
  const int before = CountMagenta(root / "before");
  const int after = CountMagenta(root / "after");
  ASSERT_GT(before, 20) << "no face in the head preview";
  EXPECT_GT(after, before + before / 20) << before << " " << after;

  // After a restart the saved slider gives the wider face again.
  const std::string read = OpenSampleNPCHeadScript() + PixelProbesStep(kNPCDialog, PreviewProbePoints(), root / "reread") +
                           "click|" + kNPCDialog + "|2\n"
                           "gone|" + kNPCDialog + "\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const int reread = CountMagenta(root / "reread");
  EXPECT_GT(reread, before + before / 20) << before << " " << reread;
  EXPECT_LE(std::abs(reread - after), after / 20 + 2) << after << " " << reread;
}

TEST(NPCDialogProgram, CtrlF4OnTheNPCRowAndTheBatchSwitchExportTheFace) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=" << kNPCCategory << "\r\n";
  const std::filesystem::path geometry =
      root / "Data/Meshes/Actors/Character/FaceGenData/FaceGeom/Vardel.qdm/0000082B.NIF";
  const std::filesystem::path tint = root / "Data/Textures/Actors/Character/FaceGenData/FaceTint/Vardel.qdm/0000082B";
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleNPC\n"
                             "sleep|1500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n"
                             "select|物件窗口|1041|0\n"
                             "boxes|yes\n"
                             "key|物件窗口|1041|115|ctrl\n"
                             "sleep|2000\n"
                             "boxes|no\n"
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  EXPECT_NE(boxes.find("Confirm|Export face gen data for all selected NPCs?"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("完成.|完成."), std::string::npos) << boxes;
  EXPECT_TRUE(std::filesystem::exists(geometry)) << ReadWholeFile(root / "rows.txt") << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_TRUE(std::filesystem::exists(tint.string() + ".dds"));
  ASSERT_TRUE(std::filesystem::exists(tint.string() + ".tga"));
  EXPECT_EQ(std::filesystem::file_size(tint.string() + ".tga"), 18u + 256u * 256u * 4u);

  // The batch run writes the TGA again but no DDS.
  std::filesystem::remove_all(root / "Data/Meshes/Actors/Character/FaceGenData");
  std::filesystem::remove_all(root / "Data/Textures/Actors/Character/FaceGenData");
  ASSERT_EQ(RunEditorWithScript(root, "", {"-ExportFaceGenData:Vardel.qdm"}), 0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_TRUE(std::filesystem::exists(geometry)) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_TRUE(std::filesystem::exists(tint.string() + ".tga"));
  EXPECT_FALSE(std::filesystem::exists(tint.string() + ".dds"));
}
