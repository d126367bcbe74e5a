// The real editor program, started on the sample Data folder without a
// desktop (QT_QPA_PLATFORM=offscreen) and driven by scripted input: the Data
// dialog loads the master and the plugin (made active), the plugin's author
// is changed, the plugin is saved and the editor closed. The saved plugin
// reads back with the change, the master is untouched, and pictures of the
// Data dialog, the main window and the Object Window are saved (build/tests/screenshots).

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"


TEST(TarnwickProgram, LoadsThroughTheDataDialogSavesThePluginAndClosesInOrder) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string master = ReadWholeFile(root / "Data" / SampleData::kMasterName);
  const std::filesystem::path screenshots = ProgramBuildFolder() / "tests" / "screenshots";
  std::filesystem::create_directories(screenshots);

  const std::string& main = kMainWindowCaption;
  const std::string script =
      "wait|" + main + "\n" +
      "command|" + main + "|40017\n"
      "wait|数据\n"
      // Tick the plugin (double click on item 1), make it active (right double click).
      "notify|数据|1056|-3|1\n"
      "notify|数据|1056|-6|1\n"
      "select|数据|1056|1\n"
      "settext|数据|1025|Tester\n"
      "screenshot|数据|" + (screenshots / "DataDialog.png").string() + "\n" +
      "click|数据|1\n"
      "gone|数据\n"
      "wait|" + main + " - [VardelSample.qdp]\n" +
      "screenshot|" + main + "|" + (screenshots / "MainWindow.png").string() + "\n" +
      "screenshot|物件窗口|" + (screenshots / "ObjectWindow.png").string() + "\n" +
      "command|" + main + "|40127\n"
      "sleep|200\n"
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  QRNFile plugin("Data\\", SampleData::kPluginName, 0, false);
  EXPECT_STREQ(plugin.GetAuthor(), "Tester");
  ASSERT_EQ(plugin.GetMasterCount(), 1u);
  EXPECT_STREQ(plugin.GetMasterName(1), SampleData::kMasterName);
  ASSERT_TRUE(plugin.OpenQRN(false, false));
  uint32_t records = 0;
  for (bool more = plugin.HasCurrentHeader(); more; more = plugin.NextForm()) ++records;
  plugin.CloseQRN();
  EXPECT_GT(records, 1u);
  EXPECT_TRUE(ReadWholeFile(root / "Data" / SampleData::kMasterName) == master) << "the master changed";
  EXPECT_TRUE(std::filesystem::exists(root / "VardelEditorPrefs.ini"));
  EXPECT_GT(std::filesystem::file_size(screenshots / "DataDialog.png"), 1000u);
  EXPECT_GT(std::filesystem::file_size(screenshots / "MainWindow.png"), 1000u);
  EXPECT_GT(std::filesystem::file_size(screenshots / "ObjectWindow.png"), 1000u);
}

TEST(TarnwickProgram, CancellingTheDataDialogLoadsNothingAndTheEditorStillCloses) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string plugin = ReadWholeFile(root / "Data" / SampleData::kPluginName);
  const std::string& main = kMainWindowCaption;
  const std::string script = "wait|" + main + "\ncommand|" + main + "|40017\nwait|数据\nclick|数据|2\ngone|数据\nclose|" +
                             main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0);
  EXPECT_TRUE(ReadWholeFile(root / "Data" / SampleData::kPluginName) == plugin) << "the plugin changed";
}
