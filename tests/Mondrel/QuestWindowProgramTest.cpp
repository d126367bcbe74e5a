// The quest window in the running editor: the sample quest opened from the
// Object Window with the plugin active, its priority and Run Once changed on
// the data page, a stage item with a log text added on the stages page, a
// reference alias added through the alias page's menu and its dialog; OK
// and File > Save write the changes into the plugin's QUST record, and the
// Alias Use List shows the new alias.

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// The sample data with the plugin's quests in the Object Window.
bool PrepareSampleQuestFolder(const std::filesystem::path& root) {
  if (!PrepareSampleDataFolder(root, true)) return false;
  std::ofstream(root / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory() << "\r\n";
  return true;
}

// The script's start: boxes logged, the plugin active, the sample quest opened (boxes answered yes).
std::string OpenSampleQuestScript(const std::filesystem::path& root) {
  return "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
         "click|数据|1\n"
         "gone|数据\n"
         "wait|" + kMainWindowCaption + " - [VardelSample.qdp]\n" +
         "settext|物件窗口|2557|SampleQUST\n"
         "sleep|1500\n"
         "boxes|yes\n"
         "notify|物件窗口|1041|-3|0\n"
         "wait|" + kFormFactoryDescriptions[kFormTypeQUST].displayName + "\n";
}

// The sample quest's record as the plugin holds it; empty without one.
std::string SavedSampleQuest(const std::filesystem::path& root) {
  std::string record;
  for (const auto& entry : RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName))) {
    if (entry.second.compare(0, 4, "QUST") == 0 && entry.second.find("SampleQUST") != std::string::npos) {
      record = entry.second;
    }
  }
  return record;
}

}  // namespace

TEST(QuestWindowProgram, ThePriorityRunOnceAndANewStageItemAreSavedInTheQuestRecord) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root, true));
  std::ofstream(root / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory() << "\r\n";
  // A new alias on the sample quest, whose stages have fragments, compiles its fragment script on OK.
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
                             "key|" + quest + "|1777|39\n"  // objectives
                             "sleep|300\n"
                             "key|" + quest + "|1777|39\n"  // aliases
                             "sleep|500\n"
                             "notify|" + quest + "|5299|-5|0\n"  // the list's menu
                             "command|" + quest + "|40795\n"
                             "wait|Reference Alias\n"
                             "settext|Reference Alias|5304|ProgramAlias\n"
                             "click|Reference Alias|5384\n"
                             "click|Reference Alias|1\n"
                             "gone|Reference Alias\n"
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n"
                             "command|" + main + "|40929\n"
                             "wait|Alias Use List\n"
                             "rows|Alias Use List|1018|" + (root / "uses.txt").string() + "\n"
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
  // The new alias after the sample's own: its name and the Optional flag.
  const size_t name = record->find(std::string("ALID\x0D\x00", 6) + "ProgramAlias" + '\0');
  ASSERT_NE(name, std::string::npos);
  EXPECT_LT(record->find("SampleHero"), name);
  EXPECT_EQ(record->compare(name + 19, 10, std::string("FNAM\x04\x00\x02\x00\x00\x00", 10)), 0);
  const std::string uses = ReadWholeFile(root / "uses.txt");
  EXPECT_NE(uses.find("SampleQUST\tRef\tProgramAlias\tN\t"), std::string::npos) << uses;
  EXPECT_NE(uses.find("SampleQUST\tRef\tSampleHero\t"), std::string::npos) << uses;
  // Nobody asked for a message box.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
}

// The sample quest's objective has one target without conditions: a condition
// added to it in the objectives page's conditions panel is saved after the
// target's QSTA and shown again when the quest is opened anew.
TEST(QuestWindowProgram, ATargetsConditionIsAddedOnTheObjectivesPageSavedAndReadBack) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleQuestFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  const std::string objectives = "key|" + quest + "|1777|39\n"  // the stages tab
                                 "sleep|300\n"
                                 "key|" + quest + "|1777|39\n"  // objectives
                                 "sleep|500\n"
                                 "select|" + quest + "|2262|0\n"
                                 "sleep|200\n";
  const std::string script = OpenSampleQuestScript(root) + objectives +
                             "shown|" + quest + "|4007|" + (root / "shown.txt").string() + "\n" +
                             "click|" + quest + "|4007\n"
                             "wait|条件项\n"
                             "click|条件项|1\n"
                             "gone|条件项\n"
                             "rows|" + quest + "|4000|" + (root / "added.txt").string() + "\n" +
                             "rows|" + quest + "|2262|" + (root / "targets.txt").string() + "\n" +
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + quest + "\n" + objectives +
                             "rows|" + quest + "|4000|" + (root / "reopened.txt").string() + "\n" +
                             "click|" + quest + "|2\n"
                             "gone|" + quest + "\n"
                             "boxes|no\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "shown.txt"), "1");
  const std::string added = ReadWholeFile(root / "added.txt");
  EXPECT_EQ(added.rfind("S\tGetIsID\t", 0), 0u) << added;
  EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
  EXPECT_NE(ReadWholeFile(root / "targets.txt").find("GetIsID"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(root / "reopened.txt"), added);
  const std::string record = SavedSampleQuest(root);
  const size_t target = record.find(std::string("QSTA\x08\x00", 6));
  ASSERT_NE(target, std::string::npos) << ReadWholeFile(root / "boxes.txt");
  EXPECT_EQ(record.compare(target + 14, 4, "CTDA"), 0);
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
}

// A stage item's's log text is spell checked when its edit loses the focus
// after a change: the unknown word's box comes once; the same text again
// (the item unchanged) asks nothing.
TEST(QuestWindowProgram, AnEditedLogTextIsSpellCheckedWhenItsEditLosesTheFocus) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleQuestFolder(root));
  // A lexicon of its own: "Program" and "log" are words, "qwzxv" is not.
  std::filesystem::create_directories(root / "Lex");
  std::ofstream(root / "Lex" / "ssceam.aff") << "SET UTF-8\n";
  std::ofstream(root / "Lex" / "ssceam.dic") << "2\nProgram\nlog\n";
  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  const std::string script = OpenSampleQuestScript(root) +
                             "key|" + quest + "|1777|39\n"  // the stages tab
                             "sleep|500\n"
                             "boxes|no\n"  // the spelling box keeps the word
                             "settext|" + quest + "|1445|Program qwzxv log\n"
                             "sleep|300\n"
                             "settext|" + quest + "|1445|Program qwzxv log\n"
                             "sleep|300\n"
                             "click|" + quest + "|2\n"
                             "gone|" + quest + "\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string boxes = ReadWholeFile(root / "boxes.txt");
  const size_t first = boxes.find("qwzxv");
  ASSERT_NE(first, std::string::npos) << boxes;
  EXPECT_EQ(boxes.find("qwzxv", first + 5), std::string::npos) << boxes;
  EXPECT_EQ(boxes.find("Program"), std::string::npos) << boxes;
}
