// The sample race in the running editor's Object Window: listed under
// "种族" (category 50) once races read their own records.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

// Starts the editor once on a fresh sample folder: the preferences file sets the object selection
// to 50 beforehand, the script types the editor ID and dumps the list rows to a file, and the test
// reads that file.
TEST(RaceObjectWindowProgram, TheSampleRaceIsListedUnderRaces) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=50\r\n";
  const std::string script = LoadMasterScript() + "settext|物件窗口|2557|SampleRACE\n" +
                             "sleep|1500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n" +
                             "close|" + kMainWindowCaption + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string rows = ReadWholeFile(root / "rows.txt");
  // Searching backwards from position 0 matches only at the start, so the race must be the first
  // row.
  EXPECT_EQ(rows.rfind("SampleRACE\t0000080E\t", 0), 0u) << rows;
}
