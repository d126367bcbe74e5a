// The package dialog in the running editor: a double click on the sample
// Sleep package opens it on its type page; on the schedule tab a new
// duration, confirmed with OK, marks the row changed and shows the new
// duration; the plugin saved with it holds the duration after the next start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

std::string LoadAndListSleepPackageScript(const std::filesystem::path& file) {
  const std::string& main = kMainWindowCaption;
  return OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + main + " - [VardelSample.qdp]\n" +
         "settext|物件窗口|2557|SampleSleep\n"
         "sleep|1500\n"
         "rows|物件窗口|1041|" + file.string() + "\n";
}

}  // namespace

TEST(PackageDialogProgram, ANewDurationIsShownInTheRowSavedAndReadBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // Packages are category 47 of the Object Window.
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=47\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string dialog = "组件";
  const std::string edit = LoadAndListSleepPackageScript(root / "before.txt") +
                           "notify|物件窗口|1041|-3|0\n"
                           "wait|" + dialog + "\n"
                           "key|" + dialog + "|1777|39\n"  // 标记
                           "sleep|200\n"
                           "key|" + dialog + "|1777|39\n"  // 条件
                           "sleep|200\n"
                           "key|" + dialog + "|1777|39\n"  // 时间表
                           "sleep|300\n"
                           "settext|" + dialog + "|1524|2\n"
                           "click|" + dialog + "|1\n"
                           "gone|" + dialog + "\n"
                           "sleep|500\n"
                           "rows|物件窗口|1041|" + (root / "after.txt").string() + "\n" +
                           "command|" + main + "|40127\n"
                           "sleep|300\n"
                           "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, edit), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string before = ReadWholeFile(root / "before.txt");
  const std::string after = ReadWholeFile(root / "after.txt");
  ASSERT_EQ(before.rfind("SampleSleepPACK\t", 0), 0u) << before;
  EXPECT_NE(before.find("\t8.000000\t"), std::string::npos) << before;
  EXPECT_NE(after.find("\t0 *\t"), std::string::npos) << after;  // marked changed
  EXPECT_NE(after.find("\t2.000000\t"), std::string::npos) << after;
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt").find("Failed to create tab window."), std::string::npos);

  const std::string read = LoadAndListSleepPackageScript(root / "reloaded.txt") + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, read), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string reloaded = ReadWholeFile(root / "reloaded.txt");
  ASSERT_EQ(reloaded.rfind("SampleSleepPACK\t", 0), 0u) << reloaded;
  EXPECT_NE(reloaded.find("\t2.000000\t"), std::string::npos) << reloaded;
}
