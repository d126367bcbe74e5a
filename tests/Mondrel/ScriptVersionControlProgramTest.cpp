// Script version control in the running editor: with a Perforce depot set
// up, the Data dialog's OK asks to update the newer scripts, syncs them into
// the workspace and compiles the updated scripts (not other files) from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ScriptVersionControlProgram, TheDataCommandUpdatesAndCompilesNewerScripts) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // Version control is on (the Perforce interface makes its client only
  // then). The depot holds a first revision of a script and of a flags file.
  const std::filesystem::path depot = root / "depot/QRNVData/current/Source/Scripts";
  std::filesystem::create_directories(depot);
  std::ofstream(depot / "FromDepot.osc#1", std::ios::binary) << "Scriptname FromDepot\r\n";
  std::ofstream(depot / "Notes.flg#1", std::ios::binary) << "flags\r\n";
  std::ofstream(root / "VardelEditorCustom.ini")
      << "[General]\r\nbUseVersionControl=1\r\nsNetwork Path=" << (root / "network/").string()
      << "\r\n[Perforce]\r\nsDepotFolder=" << (root / "depot").string()
      << "\r\nsWorkspaceFolder=" << (root / "work").string()
      << "\r\n[Ostrel]\r\nsScriptCompiledFolder=" << (root / "Data/Scripts/").string()
      << "\r\nsCompilerFolder=" TARNWICK_FAKE_COMPILER_DIR "\r\n";
  std::filesystem::create_directories(root / "Data/Scripts");
  const std::filesystem::path log = root / "calls.log";
  setenv("FAKE_COMPILER_LOG", log.c_str(), 1);
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxes|yes\nboxlog|" + (root / "boxes.txt").string() + "\n" +
                             OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "close|" + main + "\n";
  const int exitCode = RunEditorWithScript(root, script);
  unsetenv("FAKE_COMPILER_LOG");
  ASSERT_EQ(exitCode, 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"),
            "Ostrel Perforce Interface|Newer scripts are available in Perforce, update?\n");
  const std::filesystem::path workspace = root / "work/QRNVData/current/Source/Scripts";
  EXPECT_EQ(ReadWholeFile(workspace / "FromDepot.osc"), "Scriptname FromDepot\r\n");
  EXPECT_EQ(ReadWholeFile(workspace / "Notes.flg"), "flags\r\n");
  // One compile, of the bare script name, with the workspace as the source folder.
  const std::string calls = ReadWholeFile(log);
  EXPECT_EQ(calls.rfind("FromDepot ", 0), 0u) << calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1) << calls;
  EXPECT_NE(calls.find(workspace.string()), std::string::npos) << calls;
}
