// The real program opens a use report from the Object Window: the loaded
// plugin's keyword selected, the form lists' "使用信息" command opens the
// Use Info window, which goes with the editor's other windows at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

TEST(UseInfoProgram, TheObjectWindowsUseInfoCommandOpensTheUseReport) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=70\r\n";  // the keywords
  const std::string& main = kMainWindowCaption;
  const std::string script =
      OpenDataDialogWithActivePluginScript() +
      "click|数据|1\n"
      "gone|数据\n"
      "wait|" + main + " - [VardelSample.qdp]\n" +
      "select|物件窗口|1041|0\n"
      "command|物件窗口|40237\n"
      "wait|使用报告：\n"
      "close|使用报告：\n"
      "gone|使用报告：\n"
      "boxes|no\n"
      "close|" + main + "\n";
  EXPECT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
}
