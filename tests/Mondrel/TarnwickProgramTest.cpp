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
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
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
      // Tick the plugin (double click on item 1), make it active (right double click).
      OpenDataDialogWithActivePluginScript() +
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


// Started as scripts/run starts it (the working folder is the game folder,
// the program file lives in the build folder), the editor loads the sample
// plugin, deletes the plugin's keyword in the Object Window (accepting the
// in-use report: the master's list form holds the keyword) and saves: the
// saved plugin holds the keyword as a deleted record, every other record as
// it was and the list form without the keyword, and the previous plugin is in
// the Backup folder beside the Data folder.
TEST(TarnwickProgram, StartedInTheGameFolderItSavesTheChangeEveryOtherRecordAndABackup) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=70\r\n";  // the keywords
  const std::string before = ReadWholeFile(root / "Data" / SampleData::kPluginName);
  const std::map<uint32_t, std::string> records = RecordsByID(before);
  ASSERT_EQ(records.count(0x804), 1u);  // the plugin's keyword, an override of the master's

  const std::string& main = kMainWindowCaption;
  const std::string script =
      OpenDataDialogWithActivePluginScript() +
      "click|数据|1\n"
      "gone|数据\n"
      "wait|" + main + " - [VardelSample.qdp]\n" +
      "select|物件窗口|1041|0\n"
      "boxes|yes\n"
      "command|物件窗口|251\n"
      "wait|Form In Use\n"
      "click|Form In Use|1\n"
      "gone|Form In Use\n"
      "command|" + main + "|40127\n"
      "sleep|300\n"
      "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");

  const std::string after = ReadWholeFile(root / "Data" / SampleData::kPluginName);
  const std::map<uint32_t, std::string> saved = RecordsByID(after);
  ASSERT_EQ(saved.count(0x804), 1u) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string& keyword = saved.at(0x804);
  uint32_t flags = 0;
  uint32_t size = 0;
  std::memcpy(&size, keyword.data() + 4, 4);
  std::memcpy(&flags, keyword.data() + 8, 4);
  EXPECT_EQ(keyword.substr(0, 4), "KYWD");
  EXPECT_NE(flags & 0x20u, 0u);  // deleted
  EXPECT_EQ(size, 0u);           // a deleted record is its header alone
  // The master's list form, which held the keyword and the sample static,
  // is saved into the plugin holding the static alone.
  const uint32_t listID = 0x800 + kFormTypeFLST;
  ASSERT_EQ(records.count(listID), 0u);
  ASSERT_EQ(saved.count(listID), 1u) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string& list = saved.at(listID);
  EXPECT_EQ(list.substr(0, 4), "FLST");
  std::vector<uint32_t> members;
  for (size_t offset = 24; offset + 6 <= list.size();) {
    uint16_t length = 0;
    std::memcpy(&length, list.data() + offset + 4, 2);
    if (list.compare(offset, 4, "LNAM") == 0 && length == 4) {
      uint32_t member = 0;
      std::memcpy(&member, list.data() + offset + 6, 4);
      members.push_back(member);
    }
    offset += 6 + size_t(length);
  }
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0], 0x800u + kFormTypeSTAT);
  // Besides the list nothing is added (the sample region loads as it is).
  EXPECT_EQ(saved.count(0x800 + kFormTypeREGN), 0u);
  EXPECT_EQ(saved.size(), records.size() + 1);
  for (const auto& [formID, record] : records) {
    if (formID == 0x804) continue;
    ASSERT_EQ(saved.count(formID), 1u) << std::hex << formID;
    EXPECT_EQ(saved.at(formID), record) << std::hex << formID;
  }
  const std::filesystem::path backup = root / "Backup" / (std::string(SampleData::kPluginName) + ".0.bak");
  ASSERT_TRUE(std::filesystem::exists(backup));
  EXPECT_TRUE(ReadWholeFile(backup) == before);
  EXPECT_FALSE(std::filesystem::exists(ProgramBuildFolder() / "Mondrel" / "Data"));
  const std::string warnings = ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(warnings.find("Save aborted"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("Form counts don't match"), std::string::npos) << warnings;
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

// A start on fresh sample data, as a person starts the editor: no message box
// comes up (the box log of the whole run stays empty) and the warnings log
// holds nothing; the start reads no shader package without a device.
TEST(TarnwickProgram, AStartOnFreshSampleDataShowsNoBoxAndWritesNoWarning) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\nwait|" + main + "\nsleep|500\nclose|" +
                             main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "boxes.txt");
  ASSERT_TRUE(std::filesystem::exists(root / "boxes.txt"));
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), "");
}

// The master and the plugin of fresh sample data load through the Data
// dialog with nothing in the warnings log but the line each load starts it
// with, and the
// game-settings window (40137) lists the program's settings, the one the
// files hold among them, marked as changed by the active plugin.
TEST(TarnwickProgram, TheSampleDataLoadsWithoutWarningsAndItsGameSettingIsListed) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string script = OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "command|" + main + "|40137\n"
                             "wait|GameSetting\n"
                             "rows|GameSetting|2064|" + (root / "rows.txt").string() + "\n" +
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "EditorWarnings.txt"), kSampleDataLoadWarnings);
  const std::string rows = ReadWholeFile(root / "rows.txt");
  EXPECT_NE(rows.find("sDefaultCubeMap *\t"), std::string::npos) << rows;
  EXPECT_NE(rows.find("fLargeRefMinSize\t"), std::string::npos) << rows;
}

// A keyword duplicated in the Object Window (its command 248) is filed by the
// data handler, which has the window list it at once.
TEST(TarnwickProgram, AFormDuplicatedInTheObjectWindowIsListedThere) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=70\r\n";  // the keywords
  const std::string& main = kMainWindowCaption;
  const std::string script = OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "rows|物件窗口|1041|" + (root / "before.txt").string() + "\n" +
                             "select|物件窗口|1041|0\n"
                             "command|物件窗口|248\n"
                             "sleep|300\n"
                             "rows|物件窗口|1041|" + (root / "after.txt").string() + "\n" +
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string before = ReadWholeFile(root / "before.txt");
  const std::string after = ReadWholeFile(root / "after.txt");
  EXPECT_EQ(before.find("COPY0000"), std::string::npos) << before;
  EXPECT_NE(after.find("SampleKYWDChangedCOPY0000"), std::string::npos) << after;
}
