// The real editor opens the lock list from its main window's command 40765
// after a load, shows it (a picture goes to build/tests/screenshots) and
// closes it and itself cleanly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

TEST(LockListProgram, TheMainWindowsCommandOpensTheLockListAfterALoad) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n";
  const std::filesystem::path screenshots = ProgramBuildFolder() / "tests" / "screenshots";
  std::filesystem::create_directories(screenshots);
  const std::filesystem::path picture = screenshots / "LockList.png";
  std::filesystem::remove(picture);

  const std::string main = "Tarnwick 编辑器";
  const std::string script =
      "wait|" + main + "\n" +
      "command|" + main + "|40017\n"
      "wait|数据\n"
      "notify|数据|1056|-3|1\n"
      "click|数据|1\n"
      "gone|数据\n"
      "command|" + main + "|40765\n"
      "wait|锁列表\n"
      "screenshot|锁列表|" + picture.string() + "\n" +
      "close|锁列表\n"
      "gone|锁列表\n"
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
}
