// The reference text export in the real editor: after loading the sample
// master the user opens the sample interior cell from the Cell View, chooses
// File > Export for the current cell (40575) and names the file; the file
// holds the header and the cell's reference, numbered, without zero bytes.
// With no scripted answer the desktop's own save dialog asks for the name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The sample cell's references as the export writes them.
const char* const kSampleCellExport =
    "Object\tPos X\tPos Y\tPos Z\tRot X\tRot Y\tRot Z\tScale\r\n"
    "SampleWaterPool001\t0.0000\t-1536.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "WaterCurrentMarker001\t0.0000\t-1536.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0200\r\n"
    "SampleWaterCrate001\t0.0000\t-1536.0000\t96.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SampleWaterReflectedCanopy001\t0.0000\t-850.0000\t360.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SampleSTAT001\t128.0000\t64.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SampleLIGH001\t208.0000\t64.0000\t48.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SampleDOOR001\t256.0000\t64.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SampleNPC001\t320.0000\t64.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SamplePhysicsCrate001\t-50.0000\t64.0000\t200.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SamplePhysicsCylinders001\t384.0000\t64.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SamplePhysicsRock001\t-64.0000\t64.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SampleCreature001\t-224.0000\t64.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SamplePhysicsActions001\t96.0000\t-160.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SampleLegs001\t480.0000\t-100.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SampleGround001\t480.0000\t-100.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SampleGround002\t300.0000\t-200.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SampleTween001\t560.0000\t-160.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SampleDoll001\t300.0000\t-200.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
    "SampleStudioCreature001\t-480.0000\t-160.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n";

}  // namespace

// The script runs in order, so the filedialog answer stands before the command that needs it. The
// notify line acts on the cell view's first row, and the sleep after it gives the editor time to
// make that cell current, since the export works on the current cell and not on a selection passed
// with the command.
TEST(ReferenceTextExportProgram, TheCurrentCellsReferencesGoToTheChosenFile) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path target = root / "CellReferences.txt";
  const std::string& main = kMainWindowCaption;
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "sleep|500\n"
                             "filedialog|" + target.string() + "\n" +
                             "command|" + main + "|40575\n" +
                             "sleep|1000\n"
                             "close|" + main + "\n";
  // A non-zero result ends the test here with the editor's warnings in the failure text, so a
  // failed run is not mistaken for a badly written file.
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The whole file is compared, so row order, tabs, the four decimals and the CR LF after the last
  // row all count. A stray zero byte would make the text longer than the expected string and fail
  // as well.
  EXPECT_EQ(ReadWholeFile(target), kSampleCellExport);
}

TEST(ReferenceTextExportProgram, WithNothingQueuedTheDesktopsSaveDialogNamesTheFile) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path target = root / "Chosen" / "CellReferences.txt";
  // The target lies in a subfolder that has to exist before the dialog is given a path in it. Only
  // the parent path is created; passing the target itself would make a directory with the file's
  // name.
  std::filesystem::create_directories(target.parent_path());
  const std::string& main = kMainWindowCaption;
  // Here no filedialog line is queued, so the command opens the desktop's dialog. The
  // desktopdialog line therefore comes after the command, the reverse of the order in the first
  // test, because it acts on a dialog that is already open.
  const std::string script = LoadMasterScript() +
                             "wait|单元视野\n"
                             "notify|单元视野|1155|-3|0\n"
                             "sleep|500\n"
                             "command|" + main + "|40575\n" +
                             "desktopdialog|" + target.string() + "\n" +
                             "sleep|1000\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The way the name was chosen must make no difference to the content, so both tests expect the
  // same text.
  EXPECT_EQ(ReadWholeFile(target), kSampleCellExport);
}
