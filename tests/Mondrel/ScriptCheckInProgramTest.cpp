// Checking a script in through Perforce in the running editor: with a depot
// holding a first revision of a script, the script manager's menu checks it
// out ("edit") and checks it in through the comment prompt (a numbered
// changelist, submitted), after which the depot holds its second revision.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Perforce/PerforceLocalDepot.h"
#include "Platform/Win32/Win32Process.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDepot.h"
#include "tools/SampleData/SampleScripts.h"

namespace {

// Each test fills a depot and writes an ini file in a temporary folder, runs the whole editor on a
// line-based script, then judges the run by the files that script wrote and by the depot read
// afterwards. Depot and ini have to be in place before RunEditorWithScript starts the editor on
// that folder. LoginName gives both the setup connection and the expected rows the same user, so
// the "Checked Out" column can be compared exactly; it becomes "user" when Windows returns no name
// or an empty one.
std::string LoginName() {
  char name[261] = {};
  DWORD size = sizeof name;
  if (!GetUserNameA(name, &size) || name[0] == '\0') return "user";
  return name;
}

}  // namespace

TEST(ScriptCheckInProgram, TheScriptManagerChecksAScriptOutAndInAsTheDepotsSecondRevision) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string depotFile = "//QRNVData/current/Source/Scripts/AaLedger.osc";
  const std::filesystem::path local = root / "work/QRNVData/current/Source/Scripts/AaLedger.osc";
  {
    // The first revision, submitted from the workspace the editor will use.
    PerforceClient client;
    // The depot and work folders are the same two the ini below names, so the editor meets
    // AaLedger already present in its own workspace.
    client.SetConnection(std::make_unique<PerforceLocalDepot>((root / "depot").string(), (root / "work").string(),
                                                              LoginName(), ""));
    // The depot path maps to the same path under work, so the file is put on disk there before
    // AddFile opens it for add.
    std::filesystem::create_directories(local.parent_path());
    std::ofstream(local, std::ios::binary) << "ScriptName AaLedger\r\n";
    ASSERT_TRUE(client.AddFile(depotFile.c_str()));
    int32_t number = 0;
    ASSERT_TRUE(client.CreateChangelist("First", {depotFile}, number));
    ASSERT_TRUE(client.SubmitNumberedChangelist(number));
  }
  // The stream is a temporary that closes at the end of this statement, so the ini is complete on
  // disk before the editor starts.
  std::ofstream(root / "VardelEditorCustom.ini")
      << "[General]\r\nbUseVersionControl=1\r\nsNetwork Path=" << (root / "network/").string()
      << "\r\n[Perforce]\r\nsDepotFolder=" << (root / "depot").string()
      << "\r\nsWorkspaceFolder=" << (root / "work").string()
      << "\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string manager = "Ostrel管理器";
  const std::string comment = "Perforce Check-In Comment";
  // The "select" step takes row 0 and relies on AaLedger being there. Each "rows" step dumps the
  // list to its own file, so the states before, between and after the two commands can be compared
  // once the editor has closed.
  const std::string script = "boxes|yes\nboxlog|" + (root / "boxes.txt").string() + "\n" +
                             "wait|" + main + "\n" +
                             "command|" + main + "|40943\n" +
                             "wait|" + manager + "\n" +
                             "rows|" + manager + "|5401|" + (root / "before.txt").string() + "\n" +
                             "select|" + manager + "|5401|0\n" +
                             "command|" + manager + "|40946\n" +
                             "sleep|300\n"
                             "rows|" + manager + "|5401|" + (root / "out.txt").string() + "\n" +
                             "command|" + manager + "|40947\n" +
                             "wait|" + comment + "\n" +
                             "settext|" + comment + "|1000|Ledger stages\n" +
                             "click|" + comment + "|1\n" +
                             "gone|" + comment + "\n" +
                             "sleep|300\n"
                             "rows|" + manager + "|5401|" + (root / "after.txt").string() + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // Nothing logged means that neither the check-out nor the check-in raised a message box.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  // The script sorts first, before the sample's compiled ones.
  auto firstRow = [&](const char* file) {
    // Without a newline, find gives npos and npos + 1 wraps to 0, so an empty dump yields an empty
    // string and fails the comparison instead of throwing.
    const std::string rows = ReadWholeFile(root / file);
    return rows.substr(0, rows.find('\n') + 1);
  };
  // Only the last two columns change over the run: the state, and the user who holds the file,
  // which is empty while it is checked in.
  EXPECT_EQ(firstRow("before.txt"), "AaLedger\tNo\tYes\t0\tChecked In\t\n");
  EXPECT_EQ(firstRow("out.txt"), "AaLedger\tNo\tYes\t0\tChecked Out\t" + LoginName() + "\n");
  EXPECT_EQ(firstRow("after.txt"), "AaLedger\tNo\tYes\t0\tChecked In\t\n");
  // A different user, workspace name and work folder make the count come from the depot itself.
  // The setup's submit is revision 1 and the editor's check-in revision 2.
  PerforceLocalDepot depot((root / "depot").string(), (root / "other").string(), "reader", "reader-ws");
  EXPECT_EQ(depot.GetRevisionCount(depotFile), 2);
}

// The sample depot as scripts/run's user meets it: the editor started on the
// main workspace lists the sample's scripts as checked in; a second
// workspace of the same depot sees every one of them as newer.
TEST(ScriptCheckInProgram, TheSampleDepotHoldsTheSampleScriptsForTheMainWorkspace) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root, true));
  std::string error;
  // This has to come before the editor runs, since the ini below points it at Perforce/Depot and
  // Perforce/Main under the same root.
  ASSERT_TRUE(SampleData::WriteSampleDepot(root.string(), (root / "Source/Scripts").string(), LoginName(), error))
      << error;
  std::ofstream(root / "VardelEditorCustom.ini")
      << "[General]\r\nbUseVersionControl=1\r\nsNetwork Path=" << (root / "network/").string()
      << "\r\n[Perforce]\r\nsDepotFolder=" << (root / "Perforce/Depot").string()
      << "\r\nsWorkspaceFolder=" << (root / "Perforce/Main").string() << "\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string manager = "Ostrel管理器";
  const std::string script = "boxes|yes\nboxlog|" + (root / "boxes.txt").string() + "\n" +
                             "wait|" + main + "\n" +
                             "command|" + main + "|40943\n" +
                             "wait|" + manager + "\n" +
                             "rows|" + manager + "|5401|" + (root / "rows.txt").string() + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  const std::string rows = ReadWholeFile(root / "rows.txt");
  for (const char* name : {SampleData::kSampleAliasScriptName, SampleData::kSampleFurnitureScriptName}) {
    // The match runs from the name to the line's end, so the state and the empty user column are
    // both checked, wherever the row stands in the list.
    EXPECT_NE(rows.find(std::string(name) + "\tYes\tYes\t0\tChecked In\t\n"), std::string::npos) << name << rows;
  }
  // The second workspace has synced nothing: everything is newer for it.
  PerforceLocalDepot second((root / "Perforce/Depot").string(), (root / "Perforce/Second").string(), LoginName(),
                            LoginName() + "-second");
  std::string output;
  // With -n, sync only reports what it would transfer, and "#1" in the output is the first
  // revision.
  ASSERT_TRUE(second.Run("sync -n //QRNVData/current/Source/Scripts/...", "", output));
  EXPECT_NE(output.find(std::string("//QRNVData/current/Source/Scripts/") + SampleData::kSampleAliasScriptName +
                        ".osc#1 - added as "),
            std::string::npos)
      << output;
}
