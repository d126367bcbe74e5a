// The sample NPC's row in the running editor's Object Window: its short
// name, race, class, model folder and auto-calculation flag come from the
// NPC record the master holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(NPCColumnsProgram, TheSampleNPCRowShowsItsShortNameRaceClassAndModelFolder) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // NPCs are category 13 of the Object Window.
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=13\r\n";
  const std::string script = LoadMasterScript() + "settext|物件窗口|2557|SampleNPC\n"
                             "sleep|1500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n" +
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string rows = ReadWholeFile(root / "rows.txt");
  ASSERT_EQ(rows.rfind("SampleNPC\t0000082B\t", 0), 0u) << rows;
  EXPECT_NE(rows.find("\tSam\tSampleRACE\tSampleCLAS\t"), std::string::npos) << rows;
  EXPECT_NE(rows.find("\t角色\\SampleRACE\\Male\\\t"), std::string::npos) << rows;
}
