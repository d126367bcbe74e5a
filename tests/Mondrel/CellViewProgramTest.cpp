// The real editor with the Cell View: started on the sample Data folder
// without a desktop and driven by scripted input, it loads the master and the
// plugin, shows the Cell View (made at start-up, kept and refilled by the load),
// saves a picture of it (build/tests/screenshots) and closes cleanly.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"


TEST(CellViewProgram, TheCellViewShowsAfterALoadAndTheEditorClosesCleanly) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  std::ofstream(root / "VardelEditor.ini") << "[General]\r\nbUseVersionControl=0\r\n";
  const std::filesystem::path screenshots = ProgramBuildFolder() / "tests" / "screenshots";
  std::filesystem::create_directories(screenshots);
  const std::filesystem::path picture = screenshots / "CellView.png";
  std::filesystem::remove(picture);

  const std::string main = "Tarnwick 编辑器";
  const std::string script =
      "wait|" + main + "\n" +
      "command|" + main + "|40017\n"
      "wait|数据\n"
      "notify|数据|1056|-3|1\n"
      "click|数据|1\n"
      "gone|数据\n"
      "wait|单元视野\n"
      "screenshot|单元视野|" + picture.string() + "\n" +
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
}
