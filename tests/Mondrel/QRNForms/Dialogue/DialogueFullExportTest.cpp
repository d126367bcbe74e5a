// The full dialogue export: which voice types get rows for which infos, the
// file's boxes, and the batch export's count.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/QRNForms/Dialogue/DialogueFullExport.h"
#include "Mondrel/misc/Exports/DialogueExporter.h"
#include "Mondrel/misc/Exports/DialogueVoiceTypeFilter.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

class DialogueFullExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    even = Add(new VLTVoiceType(), 0x6001, "FemaleEven");
    even->SetVoiceFlags(VLTVoiceType::kAllowDefaultDialogue | VLTVoiceType::kFemale);
    rough = Add(new VLTVoiceType(), 0x6002, "MaleRough");
    rough->SetVoiceFlags(VLTVoiceType::kAllowDefaultDialogue);
    commander = Add(new VLTVoiceType(), 0x6003, "MaleCommander");
    for (uint32_t i = 0; i < 4; ++i) {
      player[i] = Add(new VLTVoiceType(), 0x6010 + i, kPlayerVoiceNames[i]);
      if (i >= 2) player[i]->SetVoiceFlags(VLTVoiceType::kFemale);
    }
    ulfric = Add(new QRNNPC(), 0x6020, "Ulfric");
    ulfric->QRNActorBaseData::SetVoiceType(commander);
    playerNPC = Add(new QRNNPC(), 0x7, "Player");
    quest = Add(new QRNQuest(), 0x6030, "MQ101");
    topic = Add(new QRNTopic(), 0x6031, "MQ101Greet");
    topic->SetQuest(quest);
    topic->SetSubtype(1);
    anyone = AddInfo(0x6040, 2);
    spoken = AddInfo(0x6041, 1);
    spoken->SetSpeaker(ulfric);
    playerOnly = AddInfo(0x6042, 1);
    QRNConditionItem item;
    item.m_parameters.SetFunction(ConditionFunctionTable::kGetIsID);
    item.m_parameters.SetForm(0, playerNPC);
    item.m_comparisonValue = 1.0f;
    playerOnly->GetOrCreateConditions().AppendItem(item);
  }
  template <class Form>
  Form* Add(Form* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  QRNTopicInfo* AddInfo(uint32_t id, uint32_t responses) {
    auto* info = new QRNTopicInfo();
    info->SetFormID(id, false);
    topic->AddInfo(info);
    for (uint32_t i = 0; i < responses; ++i) {
      QRNResponse response;
      response.m_responseNumber = uint8_t(i + 1);
      response.m_text.SetText("Line");
      info->GetResponses().push_back(response);
    }
    return info;
  }
  void SetPlayerVoices() {
    VLTDefaultObjectManager* objects = VLTDefaultObjectManager::GetSingleton();
    for (uint32_t i = 0; i < 4; ++i) objects->SetDefaultObject(14 + i, player[i]);
  }
  // "<TOPICINFO> <VOICE TYPE> <NPCID>" of every row of the written file.
  std::vector<std::string> Rows() const {
    std::istringstream file(folder.Read("dialogueExport.txt"));
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line + "\n", DialogueFullExport::kHeader);
    std::vector<std::string> rows;
    while (std::getline(file, line)) {
      std::vector<std::string> fields;
      std::istringstream row(line);
      for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
      EXPECT_EQ(fields.size(), 24u) << line;  // 23 fields, then the "\r"
      if (fields.size() >= 12) rows.push_back(fields[11] + " " + fields[4] + " " + fields[1]);
    }
    return rows;
  }

  static constexpr const char* kPlayerVoiceNames[4] = {"PlayerMale", "PlayerMaleChild", "PlayerFemale",
                                                       "PlayerFemaleChild"};
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  ReportCapture reports;
  MessageBoxRecorder boxes;
  VLTVoiceType* even = nullptr;
  VLTVoiceType* rough = nullptr;
  VLTVoiceType* commander = nullptr;
  VLTVoiceType* player[4] = {};
  QRNNPC* ulfric = nullptr;
  QRNNPC* playerNPC = nullptr;
  QRNQuest* quest = nullptr;
  QRNTopic* topic = nullptr;
  QRNTopicInfo* anyone = nullptr;
  QRNTopicInfo* spoken = nullptr;
  QRNTopicInfo* playerOnly = nullptr;
};

}  // namespace

TEST_F(DialogueFullExportTest, EachVoiceTypeThatCanSayAnInfoGetsItsRowsAndThePlayerSpeaksWithItsFourVoices) {
  SetPlayerVoices();
  boxes.m_answers = {IDOK};
  uint32_t count = 0;
  ASSERT_TRUE(DialogueFullExport::ExportDialogue(nullptr, nullptr, &count, true));
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].caption, "Export Dialogue");
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Dialogue export will be saved to:\n\n\tdialogueExport.txt\n\nFiles included in export:\n\n");
  const std::vector<std::string> expected = {
      "FormID 00006040 FemaleEven --",  "FormID 00006040 FemaleEven --",
      "FormID 00006040 MaleRough --",   "FormID 00006040 MaleRough --",
      "FormID 00006041 MaleCommander --",
      "FormID 00006042 PlayerMale Player", "FormID 00006042 PlayerMaleChild Player",
      "FormID 00006042 PlayerFemale Player", "FormID 00006042 PlayerFemaleChild Player"};
  EXPECT_EQ(Rows(), expected);
  EXPECT_EQ(count, 9u);
  // The actors speak with their own voices again.
  EXPECT_EQ(playerNPC->GetVoiceType(), nullptr);
  EXPECT_EQ(ulfric->GetVoiceType(), commander);
  EXPECT_FALSE(playerNPC->QRNActorBaseData::IsFemale());
}

TEST_F(DialogueFullExportTest, FiltersNarrowTheRowsAndTheBatchExportCounts) {
  // Without the player's voices only the other infos count.
  EXPECT_EQ(DialogueExporter::Get().ExportDialogue(nullptr, nullptr, false), 5u);
  EXPECT_EQ(DialogueExporter::Get().ExportDialogue(quest, rough, false), 2u);
  // Ulfric's voice: his own info and the one anybody may say.
  EXPECT_EQ(DialogueExporter::Get().ExportDialogue(nullptr, ulfric, false), 3u);
  EXPECT_TRUE(boxes.m_boxes.empty());
  EXPECT_FALSE(folder.Exists("dialogueExport.txt"));
  // A quest without scenes has no scene lines.
  EXPECT_EQ(DialogueExporter::Get().ExportSceneDialogue({}, quest), 0u);
}

TEST_F(DialogueFullExportTest, SceneExportWritesEachVoiceTypesLinesAndTheOthersAsSupportingDialogue) {
  auto* scene = Add(new VLTScene(), 0x6050, "MQ101Scene");
  scene->SetParentQuest(quest);
  quest->AddScene(scene);
  auto* action = new VLTSceneActionDialogue();
  action->SetTopic(topic);
  action->SetStartPhase(2);
  scene->AddAction(action);
  spoken->GetResponses()[0].m_notes = "Angrily";
  // The commander: his own line, and the default lines of the two voices
  // that may say them (he may not) as supporting dialogue; each of those
  // two: its two default lines and his.
  EXPECT_EQ(DialogueExporter::Get().ExportSceneDialogue({scene}, quest), 11u);
  const std::string header =
      "QUEST\tSCENE\tALIAS\tVOICE TYPE\tFILENAME\tRESPONSE TEXT\tSUPPORTING DIALOGUE\tEMOTION\tSCRIPT NOTES\t"
      "HEADTRACK TARGET\tSCENE PHASE\n";
  EXPECT_EQ(folder.Read("SceneDialogue_MQ101MaleCommander.txt"),
            header +
                "MQ101\tMQ101Scene\t\tFemaleEven\tMQ101_MQ101Greet_00006040_1\t\tLine\tNeutral 50\t\t\t2\r\n"
                "MQ101\tMQ101Scene\t\tFemaleEven\tMQ101_MQ101Greet_00006040_2\t\tLine\tNeutral 50\t\t\t2\r\n"
                "MQ101\tMQ101Scene\t\tMaleRough\tMQ101_MQ101Greet_00006040_1\t\tLine\tNeutral 50\t\t\t2\r\n"
                "MQ101\tMQ101Scene\t\tMaleRough\tMQ101_MQ101Greet_00006040_2\t\tLine\tNeutral 50\t\t\t2\r\n"
                "MQ101\tMQ101Scene\t\tMaleCommander\tMQ101_MQ101Greet_00006041_1\tLine\t\tNeutral 50\tAngrily\t\t2\r\n");
  // A player voice says nothing here: its file holds the header only.
  EXPECT_EQ(folder.Read("SceneDialogue_MQ101PlayerMale.txt"), header);
  // Another voice gets his line as supporting dialogue.
  const std::string even = folder.Read("SceneDialogue_MQ101FemaleEven.txt");
  EXPECT_NE(even.find("\tFemaleEven\tMQ101_MQ101Greet_00006040_1\tLine\t\tNeutral 50\t"), std::string::npos) << even;
  EXPECT_NE(even.find("\tMaleCommander\tMQ101_MQ101Greet_00006041_1\t\tLine\tNeutral 50\tAngrily\t\t2\r\n"),
            std::string::npos)
      << even;
}

TEST_F(DialogueFullExportTest, AnExistingFileIsReplacedOnlyWithLeave) {
  folder.Write("dialogueExportMQ101.txt", "old");
  boxes.m_answers = {IDCANCEL};
  EXPECT_FALSE(DialogueFullExport::ExportDialogue(quest, nullptr, nullptr, true));
  boxes.m_answers = {IDOK, IDNO};
  EXPECT_TRUE(DialogueFullExport::ExportDialogue(quest, nullptr, nullptr, true));
  EXPECT_EQ(folder.Read("dialogueExportMQ101.txt"), "old");
  EXPECT_EQ(boxes.m_boxes.back().text, "Dialogue export file already exists.  Overwrite?");
  EXPECT_EQ(boxes.m_boxes.back().caption, "\xE8\xAD\xA6\xE5\x91\x8A");
  boxes.m_answers = {IDOK, IDYES};
  EXPECT_TRUE(DialogueFullExport::ExportDialogue(quest, nullptr, nullptr, true));
  EXPECT_EQ(folder.Read("dialogueExportMQ101.txt").rfind(DialogueFullExport::kHeader, 0), 0u);
}

TEST_F(DialogueFullExportTest, TheFilterKeepsItsAnswerPerInfoUntilTheTopicIsReset) {
  DialogueVoiceTypeFilter& filter = DialogueVoiceTypeFilter::Get();
  filter.Prepare();
  EXPECT_TRUE(filter.InfoPassesForVoiceType(anyone, even));
  EXPECT_FALSE(filter.InfoPassesForVoiceType(anyone, commander));
  EXPECT_TRUE(filter.InfoPassesForVoiceType(spoken, commander));
  EXPECT_FALSE(filter.InfoPassesForVoiceType(spoken, even));
  even->SetVoiceFlags(VLTVoiceType::kFemale);
  EXPECT_TRUE(filter.InfoPassesForVoiceType(anyone, even));  // kept
  filter.ResetTopic();
  EXPECT_FALSE(filter.InfoPassesForVoiceType(anyone, even));
  EXPECT_TRUE(filter.InfoPassesForNPC(spoken, ulfric));
  EXPECT_FALSE(filter.InfoPassesForNPC(playerOnly, ulfric));
  EXPECT_TRUE(filter.InfoPassesForNPC(playerOnly, playerNPC));
  filter.Release();
}

TEST_F(DialogueFullExportTest, AnInfoWithoutAQuestIsNeverVoiced) {
  topic->SetQuest(nullptr);
  QRNNPC* npc = DialogueVoiceTypeFilter::MakeVoiceTypeNPC(even);
  bool canSay = true;
  EXPECT_EQ(anyone->EvaluateVoiceForActor(npc, &canSay), nullptr);
  EXPECT_FALSE(canSay);
  EXPECT_FALSE(anyone->CanNPCSay(npc));
  delete npc;
  topic->SetQuest(quest);
}
