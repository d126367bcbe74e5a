// The script-use window in the running editor: with the sample loaded, the
// script manager's Use Info on "SampleFurnitureScript" lists the sample
// furniture, and a double click on that row opens the furniture's dialog.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

// Runs the editor with a list of steps, one per line with fields split by "|". Steps that read a
// control write it to a file under root, and the checks look at those files once the run has
// ended.
TEST(ScriptUseInfoProgram, TheUseWindowListsTheFurnitureAndOpensItsDialog) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // Written before the run so that the editor finds the sample's compiled scripts. The stream is a
  // temporary, so the file is closed at the end of the statement.
  std::ofstream(root / "VardelEditorCustom.ini")
      << "[Ostrel]\r\nsScriptCompiledFolder=" << (root / "Data/Scripts/").string() << "\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string manager = "Ostrel管理器";
  const std::string use = "Ostrel使用信息";
  const std::string furniture = kFormFactoryDescriptions[kFormTypeFURN].displayName;
  // Each window is waited for before a step touches it, and must be gone before the next one
  // closes. Row 0 is selected blindly, which is why the rows are also written out and checked
  // below.
  const std::string script = LoadMasterScript() +
                             "sleep|500\n"
                             "command|" + main + "|40943\n" +
                             "wait|" + manager + "\n" +
                             "settext|" + manager + "|1020|SampleFurnitureScript\n" +
                             "sleep|1200\n"
                             "rows|" + manager + "|5401|" + (root / "rows.txt").string() + "\n" +
                             "select|" + manager + "|5401|0\n" +
                             "command|" + manager + "|40950\n" +
                             "wait|" + use + "\n" +
                             "text|" + use + "|5511|" + (root / "name.txt").string() + "\n" +
                             "rows|" + use + "|5697|" + (root / "uses.txt").string() + "\n" +
                             "select|" + use + "|5697|0\n" +
                             "dblclick|" + use + "|5697\n" +
                             "wait|" + furniture + "\n" +
                             "close|" + furniture + "\n" +
                             "gone|" + furniture + "\n" +
                             "close|" + use + "\n" +
                             "gone|" + use + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // Searching backwards from position 0 can match only at the start, so this tests that the first
  // row is the script.
  EXPECT_EQ(ReadWholeFile(root / "rows.txt").rfind("SampleFurnitureScript\t", 0), 0u) << ReadWholeFile(root / "rows.txt");
  EXPECT_EQ(ReadWholeFile(root / "name.txt"), "SampleFurnitureScript");
  const std::string uses = ReadWholeFile(root / "uses.txt");
  // The match covers the whole text, so there must be exactly one row, such as "SampleFURN
  // (0001ABCD)"; a second row would fail it.
  EXPECT_TRUE(std::regex_match(uses, std::regex("SampleFURN \\([0-9A-F]{8}\\)\n"))) << uses;
}
