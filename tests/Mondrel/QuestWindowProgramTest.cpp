// The quest window in the running editor: the sample quest opened from the
// Object Window with the plugin active, its priority and Run Once changed on
// the data page, a stage item with a log text added on the stages page; OK
// and File > Save write the changes into the plugin's QUST record.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

TEST(QuestWindowProgram, ThePriorityRunOnceAndANewStageItemAreSavedInTheQuestRecord) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory() << "\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "settext|物件窗口|2557|SampleQUST\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + quest + "\n" +
                             "boxes|yes\n"
                             "settext|" + quest + "|2160|55\n"
                             "click|" + quest + "|2165\n"
                             "key|" + quest + "|1777|39\n"  // the stages tab
                             "sleep|500\n"
                             "notify|" + quest + "|2173|-155|45\n"  // Insert
                             "settext|" + quest + "|1445|Program log\n"
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  const std::string* record = nullptr;
  for (const auto& entry : saved) {
    if (entry.second.compare(0, 4, "QUST") == 0 && entry.second.find("SampleQUST") != std::string::npos) {
      record = &entry.second;
    }
  }
  ASSERT_NE(record, nullptr) << ReadWholeFile(root / "boxes.txt");
  const size_t data = record->find("DNAM");
  ASSERT_NE(data, std::string::npos);
  uint16_t flags = 0;
  std::memcpy(&flags, record->data() + data + 6, 2);
  EXPECT_EQ(flags & 0x0100, 0x0100);  // RunOnce
  EXPECT_EQ(uint8_t((*record)[data + 8]), 55);
  EXPECT_NE(record->find(std::string("Program log") + '\0'), std::string::npos);
  EXPECT_NE(record->find(std::string("The sample quest begins.") + '\0'), std::string::npos);
}
