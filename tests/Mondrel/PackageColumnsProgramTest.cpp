// Packages in the running editor: the Object Window lists the sample
// template, the package built from it and the Sleep package with their
// type, template, schedule and target columns.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(PackageColumnsProgram, TheSamplePackagesShowTheirTypeTemplateAndSchedule) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // Packages are category 47 of the Object Window.
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=47\r\n";
  const std::string script = LoadMasterScript() + "settext|物件窗口|2557|SampleBuilt\n"
                             "sleep|1500\n"
                             "rows|物件窗口|1041|" + (root / "built.txt").string() + "\n" +
                             "settext|物件窗口|2557|SampleSleep\n"
                             "sleep|1500\n"
                             "rows|物件窗口|1041|" + (root / "sleep.txt").string() + "\n" +
                             "close|" + kMainWindowCaption + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string built = ReadWholeFile(root / "built.txt");
  ASSERT_EQ(built.rfind("SampleBuiltPACK\t00000893\t", 0), 0u) << built;
  EXPECT_NE(built.find("\t组件\tSamplePACK\t"), std::string::npos) << built;
  const std::string sleep = ReadWholeFile(root / "sleep.txt");
  ASSERT_EQ(sleep.rfind("SampleSleepPACK\t00000894\t", 0), 0u) << sleep;
  EXPECT_NE(sleep.find("\tSleep\t"), std::string::npos) << sleep;
  EXPECT_NE(sleep.find("\t8.000000\t"), std::string::npos) << sleep;
}
