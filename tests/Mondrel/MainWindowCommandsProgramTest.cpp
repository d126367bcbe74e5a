// The main window's commands in the real editor, as a user chooses them from
// the menu after loading the sample master: the exterior cell adjustment
// window opens, the cell test asks for its mode and runs (mode 7: the
// interiors, each render-tested from its references), the grass command
// is carried out, and the region editor's command opens the region window
// instead of a notice in the warning log.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(MainWindowCommandsProgram, MenuCommandsReachTheirWindowsTheCellTestAndTheNotice) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string script = LoadMasterScript() + "command|" + main +
                             "|40448\n"
                             "wait|室外单元调整\n"
                             "close|室外单元调整\n"
                             "gone|室外单元调整\n"
                             "command|" +
                             main +
                             "|40231\n"
                             "wait|Enter TestAllCells Mode\n"
                             "settext|Enter TestAllCells Mode|1000|7\n"
                             "click|Enter TestAllCells Mode|1\n"
                             "gone|Enter TestAllCells Mode\n"
                             "command|" +
                             main +
                             "|40963\n"
                             "command|" +
                             main +
                             "|247\n"
                             "wait|区域编辑器\n"
                             "sleep|1500\n"
                             "command|" +
                             main +
                             "|40231\n"
                             "close|" +
                             main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_TRUE(std::filesystem::exists(root / "TestAllCells.xls"));
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  // The World menu's region editor opens its window now.
  EXPECT_EQ(warnings.find("区域…(&R): not available yet"), std::string::npos) << warnings;
  // The sample interior was render-tested from its references within the default limits.
  EXPECT_NE(warnings.find(" reference positions."), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("Testing 0 reference positions."), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("!!!RenderTestCell failed!!!"), std::string::npos) << warnings;
  EXPECT_FALSE(std::filesystem::exists(root / "RTF"));
  // The grass command reaches the grass manager now.
  EXPECT_EQ(warnings.find("草地: not available yet"), std::string::npos) << warnings;
}
