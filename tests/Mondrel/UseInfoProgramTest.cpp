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

// The sample static's use report lists the sample cell; a double click on that
// row takes the render window there (the editor goes on and closes cleanly).
TEST(UseInfoProgram, ACellRowOfTheUseReportTakesTheRenderWindowToTheCell) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=8\r\n";  // the statics
  const std::string& main = kMainWindowCaption;
  const std::string script = LoadMasterScript() +
                             "settext|物件窗口|2557|SampleSTAT\n"
                             "sleep|1500\n"
                             "select|物件窗口|1041|0\n"
                             "command|物件窗口|40237\n"
                             "wait|使用报告：\n"
                             "rows|使用报告：|1638|" + (root / "cells.txt").string() + "\n" +
                             "notify|使用报告：|1638|-3|0\n"
                             "close|使用报告：\n"
                             "gone|使用报告：\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string cells = ReadWholeFile(root / "cells.txt");
  EXPECT_NE(cells.find("\t1\n"), std::string::npos) << cells;  // one reference in the sample cell
}
