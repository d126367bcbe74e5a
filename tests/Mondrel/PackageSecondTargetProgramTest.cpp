// The Use Weapon page's second target in the running editor: the sample
// Use Weapon package gets a second target (box 1035) of any object with a
// count of 7; after OK and a save the plugin
// holds the target as PT2A, and the next start shows it on the page.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(PackageSecondTargetProgram, TheUseWeaponTargetIsMadeSavedAndReadBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=47\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string edit = "boxes|yes\n" + OpenSamplePackageScript("SampleWeapon") +
                           "click|组件|1035\n"
                           "sleep|300\n"
                           "click|组件|1991\n"
                           "sleep|300\n"
                           "settext|组件|2721|7\n"
                           "text|组件|2010|" + (root / "label.txt").string() + "\n" +
                           "click|组件|1\n"
                           "gone|组件\n"
                           "command|" + main + "|40127\n"
                           "sleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "label.txt"), "Count:");

  // PT2A: any object of type 0, count 7.
  const std::string plugin = ReadWholeFile(root / "Data" / "VardelSample.qdp");
  const std::string pt2a = std::string("PT2A\x0C\x00\x02\x00\x00\x00\x00\x00\x00\x00\x07\x00\x00\x00", 18);
  EXPECT_NE(plugin.find(pt2a), std::string::npos);

  const std::string read = OpenSamplePackageScript("SampleWeapon") +
                           "text|组件|2721|" + (root / "count.txt").string() + "\n" +
                           "text|组件|2010|" + (root / "reloaded.txt").string() + "\n" +
                           "click|组件|2\n"
                           "gone|组件\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "count.txt"), "7");
  EXPECT_EQ(ReadWholeFile(root / "reloaded.txt"), "Count:");
}
