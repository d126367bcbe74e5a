// The sample Data folder as scripts/run makes it, with the sample data tool
// (not this test program's own builder), loaded in the editor: the master
// and the plugin as the active file give no message box and no warning
// besides the sample's known load lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(SampleDataToolProgram, TheToolsDataLoadsWithItsPluginWithoutABox) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  const std::filesystem::path tool = ProgramBuildFolder() / "tools" / "tarnwick-sampledata";
  const std::string command = "\"" + tool.string() + "\" \"" + (root / "Data").string() + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n[HAVOK]\r\nfMaxTime=0.0166667\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n"
                             "sleep|1500\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), kSampleDataLoadWarnings);
}
