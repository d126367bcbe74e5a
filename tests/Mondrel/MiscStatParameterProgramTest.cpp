// The running editor registers the misc statistics at start-up: in the
// sample spell's effect, a GetPCMiscStat condition offers them in the
// parameter dialog and shows the one chosen in the conditions panel.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

// Drives the editor by a script that goes down from the spell's effect to a condition and on to
// its parameter, chooses a statistic, and comes back up. The conditions list is written to a file
// on the way, and the test reads that file once the editor has ended.
TEST(MiscStatParameterProgram, AMiscStatisticParameterIsChosenFromTheRegisteredSet) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=15\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string spell = "咒术";
  // The rows are taken after both inner dialogs are accepted with button 1, but before the effect
  // dialog, which holds the list, is left with button 2.
  const std::string script = "boxes|yes\n" + OpenSampleSpellEffectScript() +
                             "click|Effect Item|4007\nwait|条件项\n"
                             "choose|条件项|4001|GetPCMiscStat\n"
                             "click|条件项|2186\nwait|Function Parameters\n"
                             "choose|Function Parameters|4011|Bounty: Northwatch\n"
                             "click|Function Parameters|1\ngone|Function Parameters\n"
                             "click|条件项|1\ngone|条件项\n"
                             "rows|Effect Item|4000|" + (root / "rows.txt").string() + "\n" +
                             "click|Effect Item|2\ngone|Effect Item\n"
                             "click|" + spell + "|2\ngone|" + spell + "\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string rows = ReadWholeFile(root / "rows.txt");
  // The tabs on both sides make the two names match as whole neighbouring columns, not as parts of
  // longer text.
  EXPECT_NE(rows.find("\tGetPCMiscStat\tBounty: Northwatch\t"), std::string::npos) << rows;
}
