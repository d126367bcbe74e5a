// The dialogue panel in the running editor: the sample quest opened from the
// Object Window, its player dialogue tab, the sample branch selected, its
// topic and infos listed; a new priority typed for the topic reaches the
// plugin's DIAL record when the quest window is closed with OK and the
// plugin saved, and no message box shows that nobody asked for; an info
// inserted there with a typed first response is saved in its INFO record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/SampleData/SampleDataBuilder.h"

TEST(DialoguePanelProgram, TheSampleBranchListsItsTopicAndInfosAndANewPriorityIsSaved) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory() << "\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  // From the data tab to "玩家对话": one step per built kind before it.
  std::string playerTab;
  for (int kind = QRNQuestEditor::kDataTab + 1; kind <= QRNQuestEditor::kFirstDialogueTab; ++kind) {
    if (QRNQuestEditor::GetTabTable()[kind].m_setup != nullptr) playerTab += "key|" + quest + "|1777|39\nsleep|300\n";
  }
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "settext|物件窗口|2557|SampleQUST\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + quest + "\n" + playerTab +
                             "rows|" + quest + "|5338|" + (root / "branches.txt").string() + "\n" +
                             "select|" + quest + "|5338|0\n"
                             "sleep|300\n"
                             "rows|" + quest + "|1448|" + (root / "topics.txt").string() + "\n" +
                             "rows|" + quest + "|1449|" + (root / "infos.txt").string() + "\n" +
                             "settext|" + quest + "|2160|70\n"
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string branches = ReadWholeFile(root / "branches.txt");
  EXPECT_EQ(branches.rfind("SampleBranch\t(", 0), 0u) << branches;
  const std::string topics = ReadWholeFile(root / "topics.txt");
  EXPECT_EQ(topics.rfind("SampleTopic (Custom)\t<\t(", 0), 0u) << topics;
  const std::string infos = ReadWholeFile(root / "infos.txt");
  // The two sample infos and the seed's, in dialogue order, with their texts.
  EXPECT_EQ(std::count(infos.begin(), infos.end(), '\n'), 3) << infos;
  EXPECT_EQ(infos.rfind("Hello there. | Farewell.\t(", 0), 0u) << infos;
  // The saved topic's priority is the typed one.
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  const std::string* record = nullptr;
  for (const auto& entry : saved) {
    if (entry.second.compare(0, 4, "DIAL") == 0 && entry.second.find("SampleTopic") != std::string::npos) {
      record = &entry.second;
    }
  }
  ASSERT_NE(record, nullptr);
  const size_t priority = record->find(std::string("PNAM\x04\x00", 6));
  ASSERT_NE(priority, std::string::npos);
  float value = 0.0f;
  std::memcpy(&value, record->data() + priority + 6, 4);
  EXPECT_EQ(value, 70.0f);
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
}

TEST(DialoguePanelProgram, AnInfoInsertedOnThePlayerTabKeepsItsTypedResponseInTheSavedPlugin) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  std::ofstream(root / "VardelEditorPrefs.ini")
      << "[常规]\r\nObject Selection=" << IFormFactory::GetFormFactory(kFormTypeQUST)->GetObjectCategory() << "\r\n";
  const std::string& main = kMainWindowCaption;
  const std::string quest = kFormFactoryDescriptions[kFormTypeQUST].displayName;
  std::string playerTab;
  for (int kind = QRNQuestEditor::kDataTab + 1; kind <= QRNQuestEditor::kFirstDialogueTab; ++kind) {
    if (QRNQuestEditor::GetTabTable()[kind].m_setup != nullptr) playerTab += "key|" + quest + "|1777|39\nsleep|300\n";
  }
  const std::string info = kFormFactoryDescriptions[kFormTypeINFO].displayName;
  // Insert on the info list opens the new info's dialog, which asks for its first response.
  const std::string script = "boxlog|" + (root / "boxes.txt").string() + "\n" + OpenDataDialogWithActivePluginScript() +
                             "click|数据|1\n"
                             "gone|数据\n"
                             "wait|" + main + " - [VardelSample.qdp]\n" +
                             "settext|物件窗口|2557|SampleQUST\n"
                             "sleep|1500\n"
                             "notify|物件窗口|1041|-3|0\n"
                             "wait|" + quest + "\n" + playerTab +
                             "select|" + quest + "|5338|0\n"
                             "sleep|300\n"
                             "select|" + quest + "|1448|0\n"
                             "sleep|300\n"
                             "key|" + quest + "|1449|45\n"
                             "wait|" + info + "\n" +
                             "wait|New Response\n"
                             "settext|New Response|2167|Program line\n"
                             "click|New Response|1\n"
                             "gone|New Response\n"
                             "click|" + info + "|1\n"
                             "gone|" + info + "\n" +
                             "sleep|300\n"
                             "rows|" + quest + "|1449|" + (root / "infos.txt").string() + "\n" +
                             "click|" + quest + "|1\n"
                             "gone|" + quest + "\n"
                             "command|" + main + "|40127\n"
                             "sleep|500\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string infos = ReadWholeFile(root / "infos.txt");
  EXPECT_NE(infos.find("Program line"), std::string::npos) << infos;
  const std::map<uint32_t, std::string> saved = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  bool found = false;
  for (const auto& entry : saved) {
    if (entry.second.compare(0, 4, "INFO") == 0 && entry.second.find(std::string("Program line") + '\0') != std::string::npos) {
      found = true;
    }
  }
  EXPECT_TRUE(found) << infos;
  // Nobody asked to record, so no box asks about a recording device.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");
}
