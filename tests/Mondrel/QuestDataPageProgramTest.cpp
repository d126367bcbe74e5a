// The quest window's text globals in the running editor: the sample quest
// opened from the Object Window with the plugin active gets the sample
// global through Insert on the data page's list and the form picker; OK and
// File > Save write it into the plugin's QUST record.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

// Runs the editor once as a whole program and judges it only by what it leaves on disk. The test
// fills a temporary data folder, writes a prefs file and a step script, and hands both to the
// editor. When the run ends with 0, it splits the saved plugin into records, finds the sample
// quest among them and searches its raw bytes for the picked global's chunk. The order matters,
// since the editor can only use a data folder and prefs that exist before it starts.
TEST(QuestDataPageProgram, ATextGlobalPickedOnTheDataPageIsSavedInTheQuestRecord) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  // The category number comes from the quest's form factory, so the Object Window shows quests
  // even if the numbering changes. The stream is a temporary: it closes at the end of the
  // statement, before the editor reads the file.
  std::ofstream(root / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory() << "\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  const std::string picker = "选择窗格";
  // One step a line, its fields split by '|', with windows named by their captions. The main
  // window is waited for under its longer caption, which carries the plugin's name. The picker
  // must be gone before the quest window's button is clicked, and the quest window gone before the
  // save command is sent.
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "settext|物件窗口|2557|SampleQUST\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + quest + "\n" +
                             "boxes|yes\n"
                             "key|" + quest + "|5548|45\n"  // Insert
                             "wait|" + picker + "\n" +
                             "settext|" + picker + "|2557|SampleGLOB\n"
                             "firstrow|" + picker + "|1018|SampleGLOB\n"
                             "select|" + picker + "|1018|0\n"
                             "click|" + picker + "|1\n"
                             "gone|" + picker + "\n" +
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  // The map must stay a named local, because record points into it until the end of the test.
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  const std::string* record = nullptr;
  for (const auto& entry : saved) {
    // A record counts when it starts with the type code and holds the editor ID anywhere after it.
    if (entry.second.compare(0, 4, "QUST") == 0 && entry.second.find("SampleQUST") != std::string::npos) {
      record = &entry.second;
    }
  }
  ASSERT_NE(record, nullptr) << ReadWholeFile(root / "boxes.txt");
  // The sample global is the master's form of type 9.
  const uint32_t global = 0x800 + kFormTypeGLOB;
  // The length 6 is needed because the literal holds a zero byte, at which a plain C string would
  // end. With global 0x800 + 9 = 0x809 the chunk is QTGL, the size 04 00, then the ID with its low
  // byte first: 09 08 00 00.
  const std::string chunk = std::string("QTGL\x04\x00", 6) + char(global & 0xFF) + char((global >> 8) & 0xFF) + '\0' + '\0';
  EXPECT_NE(record->find(chunk), std::string::npos) << ReadWholeFile(root / "boxes.txt");
}
