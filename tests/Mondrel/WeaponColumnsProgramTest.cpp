// The sample weapon's row in the running editor's Object Window: its type
// and combat values fill the weapon columns.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(WeaponColumnsProgram, TheSampleWeaponsRowShowsItsTypeAndCombatValues) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=12\r\n";  // the weapons
  const std::string script = LoadMasterScript() +
                             "settext|物件窗口|2557|SampleWEAP\n"
                             "sleep|1500\n"
                             "rows|物件窗口|1041|" + (root / "rows.txt").string() + "\n" +
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string rows = ReadWholeFile(root / "rows.txt");
  ASSERT_EQ(rows.rfind("SampleWEAP\t00000829\t", 0), 0u) << rows;
  // Type 0; speed and reach raised to 1 after loading; no attack damage; not automatic, no
  // ranged fire rate, critical multiplier 1, kill-move chance 0, no
  // resistance flag; no scope, no critical damage, stagger 0.
  EXPECT_NE(rows.find("\tHandToHandMelee\t"), std::string::npos) << rows;
  EXPECT_NE(rows.find("\t1.00\t1.00\t0\tNo\t0.0\t1.00\t0\tNo\t"), std::string::npos) << rows;
  EXPECT_NE(rows.find("\tN\t0\t0.00"), std::string::npos) << rows;
}
