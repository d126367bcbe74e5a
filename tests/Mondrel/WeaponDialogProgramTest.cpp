// The sample weapon's dialog (3325) in the running editor: it opens from the
// Object Window by a double click on its row with its game-data page shown,
// and a damage typed there reaches the weapon's row.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(WeaponDialogProgram, TheWeaponDialogOpensFromTheObjectWindowAndATypedDamageReachesTheWeapon) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=12\r\n";  // the weapons
  const std::string caption = kFormFactoryDescriptions[kFormTypeWEAP].displayName;
  auto rows = [&](const char* name) { return "rows|物件窗口|1041|" + (root / name).string() + "\n"; };
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + LoadMasterScript() +
                             "settext|物件窗口|2557|SampleWEAP\n"
                             "sleep|1500\n" +
                             rows("before.txt") +
                             "boxes|yes\n"  // no active file: go on all the same
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + caption + "\n"
                             "settext|" + caption + "|1015|12\n"
                             "click|" + caption + "|1\n"
                             "gone|" + caption + "\n"
                             "sleep|500\n" +
                             rows("after.txt") +
                             "boxes|no\n"  // the changed plugin is not saved
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string before = ReadWholeFile(root / "before.txt");
  ASSERT_EQ(before.rfind("SampleWEAP\t00000829\t", 0), 0u) << before;
  EXPECT_NE(before.find("\t1.00\t1.00\t0\tNo\t"), std::string::npos) << before;
  const std::string after = ReadWholeFile(root / "after.txt");
  EXPECT_EQ(after.rfind("SampleWEAP\t00000829\t0 *\t", 0), 0u) << after;
  EXPECT_NE(after.find("\t1.00\t1.00\t12\tNo\t"), std::string::npos) << after;
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt").find("Failed to create tab window."), std::string::npos);
}
