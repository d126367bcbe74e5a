// The full dialogue export: which voice types get rows for which infos, the
// file's boxes, and the batch export's count.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/QRNForms/Dialogue/DialogueFullExport.h"
#include "Mondrel/misc/Exports/DialogueExportManager.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/QXFile.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Each test starts from one quest with one topic and three infos, one for each way a speaker is
// decided: 6040 has no speaker and goes to the voices that allow default dialogue, 6041 names
// Ulfric, and 6042 has a condition on the player. The row counts in the tests follow from this: 2
// responses by 2 default voices is 4, plus 1 for Ulfric, plus 4 once the player's voices are set,
// so 9 with them and 5 without. A change here moves nearly all those totals.
class DialogueFullExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    even = Add(new VLTVoiceType(), 0x6001, "FemaleEven");
    even->SetVoiceFlags(VLTVoiceType::kAllowDefaultDialogue | VLTVoiceType::kFemale);
    rough = Add(new VLTVoiceType(), 0x6002, "MaleRough");
    rough->SetVoiceFlags(VLTVoiceType::kAllowDefaultDialogue);
    // No flags: the commander may not say default dialogue, so a line reaches him through a
    // speaker, a condition or an alias. Several tests rest on this contrast with the other two
    // voices.
    commander = Add(new VLTVoiceType(), 0x6003, "MaleCommander");
    for (uint32_t i = 0; i < 4; ++i) {
      player[i] = Add(new VLTVoiceType(), 0x6010 + i, kPlayerVoiceNames[i]);
      // Slots 2 and 3 are the female pair, matching the order of kPlayerVoiceNames. The sex
      // condition cases pick voices by this flag.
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
    // The item reads "GetIsID(Player) == 1", so the info belongs to the player alone. As the
    // player has no voice type of his own, it yields no rows until SetPlayerVoices has run.
    QRNConditionItem item;
    item.m_parameters.SetFunction(ConditionFunctionTable::kGetIsID);
    item.m_parameters.SetForm(0, playerNPC);
    item.m_comparisonValue = 1.0f;
    playerOnly->GetOrCreateConditions().AppendItem(item);
  }
  template <class Form>
  Form* Add(Form* form, uint32_t id, const char* editorID) {
    // The ID and editor ID are set before the form is handed to the handler, so it is registered
    // with both already in place.
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  // Appends an info to the shared topic, with responses numbered from 1 that all read "Line".
  // Unlike the forms made through Add, the info gets no editor ID and is reached through its
  // topic, so the expected rows and reports name it by form ID.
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
  // The quest's scene "MQ101Scene" with one dialogue action on the topic.
  VLTSceneActionDialogue* AddSceneLine(VLTScene*& scene) {
    // The scene is a reference parameter so that the caller gets it back along with the returned
    // action. No alias or start phase is set here; tests that need them set them on the action.
    scene = Add(new VLTScene(), 0x6050, "MQ101Scene");
    scene->SetParentQuest(quest);
    quest->AddScene(scene);
    auto* action = new VLTSceneActionDialogue();
    action->SetTopic(topic);
    scene->AddAction(action);
    return action;
  }
  // Puts the four player voices into default object slots 14 to 17, in the order of
  // kPlayerVoiceNames. SetUp leaves this out on purpose of the counts: a test that does not call
  // it gets no rows for the player's info.
  void SetPlayerVoices() {
    VLTDefaultObjectManager* objects = VLTDefaultObjectManager::GetSingleton();
    for (uint32_t i = 0; i < 4; ++i) objects->SetDefaultObject(14 + i, player[i]);
  }
  // "<TOPICINFO> <VOICE TYPE> <NPCID>" of every row of the written file.
  std::vector<std::string> Rows() const {
    std::istringstream file(folder.Read("dialogueExport.txt"));
    std::string line;
    std::getline(file, line);
    // getline drops the newline, so it is added back to compare with kHeader. The header ends in a
    // bare "\n" while the rows end in "\r\n", which is why a row's "\r" survives as its last
    // field.
    EXPECT_EQ(line + "\n", DialogueFullExport::kHeader);
    std::vector<std::string> rows;
    while (std::getline(file, line)) {
      std::vector<std::string> fields;
      std::istringstream row(line);
      for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
      EXPECT_EQ(fields.size(), 24u) << line;  // 23 fields, then the "\r"
      // Index 11 is the highest one read, so a shorter row is left out of the result instead of
      // being read past its end; the expectation above has already failed for it.
      if (fields.size() >= 12) rows.push_back(fields[11] + " " + fields[4] + " " + fields[1]);
    }
    return rows;
  }

  static constexpr const char* kPlayerVoiceNames[4] = {"PlayerMale", "PlayerMaleChild", "PlayerFemale",
                                                       "PlayerFemaleChild"};
  TemporaryWorkingFolder folder;
  // Data files forms can come from; they outlive the forms.
  QRNFile masterFile{"Vardel.qdm"};
  QRNFile pluginFile{"Plugin.qdm"};
  // Members are destroyed in reverse order of declaration, so the handler goes before the two
  // files and the folder. Moving the files below it would break the lifetime that the forms rely
  // on.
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
  // One answer is enough: the folder holds no dialogueExport.txt yet, so the question about
  // overwriting does not come up.
  boxes.m_answers = {IDOK};
  uint32_t count = 0;
  ASSERT_TRUE(DialogueFullExport::ExportDialogue(nullptr, nullptr, &count, true));
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].caption, "Export Dialogue");
  // The list of files ends empty because this test loads no data files into the handler.
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Dialogue export will be saved to:\n\n\tdialogueExport.txt\n\nFiles included in export:\n\n");
  // Rows come grouped by info, then by voice type, then by response. The NPC column names Ulfric
  // where the info has him as speaker and holds "--" for the others, even for the player's line.
  const std::vector<std::string> expected = {
      "FormID 00006040 FemaleEven --",  "FormID 00006040 FemaleEven --",
      "FormID 00006040 MaleRough --",   "FormID 00006040 MaleRough --",
      "FormID 00006041 MaleCommander Ulfric",
      "FormID 00006042 PlayerMale --", "FormID 00006042 PlayerMaleChild --",
      "FormID 00006042 PlayerFemale --", "FormID 00006042 PlayerFemaleChild --"};
  EXPECT_EQ(Rows(), expected);
  EXPECT_EQ(count, 9u);
  // The actors speak with their own voices again.
  EXPECT_EQ(playerNPC->GetVoiceType(), nullptr);
  EXPECT_EQ(ulfric->GetVoiceType(), commander);
  EXPECT_FALSE(playerNPC->QRNActorBaseData::IsFemale());
}

TEST_F(DialogueFullExportTest, FiltersNarrowTheRowsAndTheBatchExportCounts) {
  // Without the player's voices only the other infos count.
  EXPECT_EQ(DialogueExportManager::Get().ExportDialogue(nullptr, nullptr, false), 5u);
  // Quest and voice type filters combine: the rough voice can say just the default info, and its
  // two responses give 2.
  EXPECT_EQ(DialogueExportManager::Get().ExportDialogue(quest, rough, false), 2u);
  // Ulfric's voice: his own info only; his voice takes no default dialogue.
  EXPECT_EQ(DialogueExportManager::Get().ExportDialogue(nullptr, ulfric, false), 1u);
  // With false as the third argument the export is a pure count: it asks nothing and writes
  // nothing.
  EXPECT_TRUE(boxes.m_boxes.empty());
  EXPECT_FALSE(folder.Exists("dialogueExport.txt"));
  // A quest without scenes has no scene lines.
  EXPECT_EQ(DialogueExportManager::Get().ExportSceneDialogue(nullptr, quest), 0u);
}

TEST_F(DialogueFullExportTest, SceneExportWritesEachVoiceTypesLinesAndTheOthersAsSupportingDialogue) {
  VLTScene* scene = nullptr;
  VLTSceneActionDialogue* action = AddSceneLine(scene);
  // The start phase comes out in the last column, SCENE PHASE, of every row made from this action.
  action->SetStartPhase(2);
  spoken->GetResponses()[0].m_notes = "Angrily";
  // The commander: his own line, and the default lines of the two voices
  // that may say them (he may not) as supporting dialogue; each of those
  // two: its two default lines and his.
  const std::vector<VLTScene*> picked = {scene};
  // The total runs over all files written: 5 rows for the commander (4 supporting, 1 his own) and
  // 3 for each of the two default voices, so 5 + 3 + 3 = 11. Header lines are not counted.
  EXPECT_EQ(DialogueExportManager::Get().ExportSceneDialogue(nullptr, quest, &picked), 11u);
  const std::string header =
      "QUEST\tSCENE\tALIAS\tVOICE TYPE\tFILENAME\tRESPONSE TEXT\tSUPPORTING DIALOGUE\tEMOTION\tSCRIPT NOTES\t"
      "HEADTRACK TARGET\tSCENE PHASE\n";
  // The text sits in RESPONSE TEXT when the file's own voice says the line and in SUPPORTING
  // DIALOGUE when another does. FILENAME is built from quest, topic, eight-digit form ID and
  // response number, so 6040's second response gives MQ101_MQ101Greet_00006040_2.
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
  // Cancelling the first box, which shows the target path, ends the export with false.
  boxes.m_answers = {IDCANCEL};
  EXPECT_FALSE(DialogueFullExport::ExportDialogue(quest, nullptr, nullptr, true));
  // The first answer accepts the path, the second refuses to overwrite. Refusing still returns
  // true, so a caller cannot tell from the result whether the file was written.
  boxes.m_answers = {IDOK, IDNO};
  EXPECT_TRUE(DialogueFullExport::ExportDialogue(quest, nullptr, nullptr, true));
  EXPECT_EQ(folder.Read("dialogueExportMQ101.txt"), "old");
  EXPECT_EQ(boxes.m_boxes.back().text, "Dialogue export file already exists.  Overwrite?");
  EXPECT_EQ(boxes.m_boxes.back().caption, "\xE8\xAD\xA6\xE5\x91\x8A");
  boxes.m_answers = {IDOK, IDYES};
  EXPECT_TRUE(DialogueFullExport::ExportDialogue(quest, nullptr, nullptr, true));
  // rfind with position 0 tests for a prefix: the new content starts with the header, so "old" was
  // replaced and not appended to.
  EXPECT_EQ(folder.Read("dialogueExportMQ101.txt").rfind(DialogueFullExport::kHeader, 0), 0u);
}

// CanSpeak works out an info's voices once and then answers from that result. Whoever changes
// voice flags, conditions or aliases must call Prepare again before asking.
TEST_F(DialogueFullExportTest, TheManagerKeepsItsAnswerPerInfoUntilItIsPreparedAgain) {
  DialogueExportManager& manager = DialogueExportManager::Get();
  manager.Prepare();
  EXPECT_TRUE(manager.CanSpeak(anyone, even, nullptr));
  EXPECT_FALSE(manager.CanSpeak(anyone, commander, nullptr));
  QRNActorBase* speaker = nullptr;
  EXPECT_TRUE(manager.CanSpeak(spoken, commander, &speaker));
  EXPECT_EQ(speaker, ulfric);
  EXPECT_FALSE(manager.CanSpeak(spoken, even, nullptr));
  // Takes the default dialogue flag away by setting the female flag alone. Asked afresh, the info
  // would now refuse this voice, so the next answer shows that the old result is still in use.
  even->SetVoiceFlags(VLTVoiceType::kFemale);
  EXPECT_TRUE(manager.CanSpeak(anyone, even, nullptr));  // kept
  manager.Prepare();
  EXPECT_FALSE(manager.CanSpeak(anyone, even, nullptr));
  manager.Clear();
  EXPECT_FALSE(manager.IsPrepared());
  // CanNPCSay is asked on the info itself and works after Clear, with the manager unprepared.
  EXPECT_TRUE(spoken->CanNPCSay(ulfric));
  EXPECT_FALSE(playerOnly->CanNPCSay(ulfric));
  EXPECT_TRUE(playerOnly->CanNPCSay(playerNPC));
}

TEST_F(DialogueFullExportTest, AnInfoWithoutAQuestIsNeverVoiced) {
  topic->SetQuest(nullptr);
  // This voice may say default dialogue and the info has no conditions, so the refusal below can
  // come from the missing quest alone. The caller owns the temporary NPC and deletes it at the
  // end.
  QRNNPC* npc = DialogueExportManager::MakeTemporaryNPC(even);
  // Starts as true so that the check below proves the call writes false to it.
  bool canSay = true;
  EXPECT_EQ(anyone->EvaluateVoiceForActor(npc, &canSay), nullptr);
  EXPECT_FALSE(canSay);
  EXPECT_FALSE(anyone->CanNPCSay(npc));
  delete npc;
  topic->SetQuest(quest);
}

namespace {

// Builds a condition whose first parameter is the form, or the plain number when the form is null;
// with a form given, the number is ignored. A value of 1 asks for a match and 0 for its opposite.
// Flags of 0 join the item to the next by AND, kFlagOr joins them by OR.
QRNConditionItem SpeakerItem(uint16_t function, QRNForm* form, float value, uint8_t flags = 0, uint32_t number = 0) {
  QRNConditionItem item;
  item.m_parameters.SetFunction(function);
  if (form != nullptr) {
    item.m_parameters.SetForm(0, form);
  } else {
    item.m_parameters.Set(0, number);
  }
  item.m_comparisonValue = value;
  item.m_flags = flags;
  return item;
}

}  // namespace

TEST_F(DialogueFullExportTest, TheSpeakerConditionsDecideWhichVoiceTypesSayAnInfo) {
  // Needed for the cases with the player or with a sex: they expect player voices, which come from
  // the default object slots.
  SetPlayerVoices();
  auto* ralof = Add(new QRNNPC(), 0x6021, "Ralof");
  ralof->QRNActorBaseData::SetVoiceType(rough);
  // Left without a voice type, for the case where GetIsID cannot be narrowed to one voice.
  auto* mute = Add(new QRNNPC(), 0x6022, "Mute");
  auto* males = Add(new VLTListForm(), 0x6060, "MaleVoices");
  males->AddForm(rough);
  males->AddForm(commander);
  constexpr uint16_t kGetIsSex = 70;
  constexpr uint8_t kOr = QRNConditionItem::kFlagOr;
  // Names Ulfric but runs on the target, so it says nothing about the speaker: its case expects
  // the same default voices as an info without conditions.
  QRNConditionItem onTarget = SpeakerItem(ConditionFunctionTable::kGetIsID, ulfric, 1.0f);
  onTarget.m_runOn = QRNConditionItem::kRunOnTarget;
  struct Case {
    const char* name;
    std::vector<QRNConditionItem> items;
    std::string voices;
    const char* warning;
  };
  // Items that pick speakers, such as an NPC, a sex or a matching voice, may bring in voices
  // without default dialogue: "not female" includes the commander. Excluding a voice type instead
  // starts from the default voices and removes from them: "not a voice in a list" gives FemaleEven
  // and no player voice. OR makes a union, as Ulfric or Ralof gives both their voices; AND an
  // intersection, which is empty for the same two.
  const std::vector<Case> cases = {
      {"no speaker item", {}, "FemaleEven MaleRough ", nullptr},
      {"not this voice type", {SpeakerItem(ConditionFunctionTable::kGetIsVoiceType, rough, 0.0f)}, "FemaleEven ", nullptr},
      {"either of two NPCs",
       {SpeakerItem(ConditionFunctionTable::kGetIsID, ulfric, 1.0f, kOr),
        SpeakerItem(ConditionFunctionTable::kGetIsID, ralof, 1.0f)},
       "MaleRough MaleCommander ", nullptr},
      {"both of two NPCs",
       {SpeakerItem(ConditionFunctionTable::kGetIsID, ulfric, 1.0f),
        SpeakerItem(ConditionFunctionTable::kGetIsID, ralof, 1.0f)},
       "", nullptr},
      {"an NPC without one voice type", {SpeakerItem(ConditionFunctionTable::kGetIsID, mute, 1.0f)},
       "FemaleEven MaleRough ",
       "Info 00006070 in quest 'MQ101' (00006030) has a GetIsID condition that references an NPC ('Mute') with more "
       "than one possible voice type."},
      {"no NPC named", {SpeakerItem(ConditionFunctionTable::kGetIsID, quest, 1.0f)}, "",
       "Info 00006070 in quest 'MQ101' (00006030) has a GetIsID condition that references a null object or something "
       "other than an NPC or talking activator."},
      {"female", {SpeakerItem(kGetIsSex, nullptr, 1.0f, 0, 1)}, "FemaleEven PlayerFemale PlayerFemaleChild ", nullptr},
      {"not female", {SpeakerItem(kGetIsSex, nullptr, 0.0f, 0, 1)},
       "MaleRough MaleCommander PlayerMale PlayerMaleChild ", nullptr},
      {"a voice in a list", {SpeakerItem(ConditionFunctionTable::kGetIsVoiceType, males, 1.0f)},
       "MaleRough MaleCommander ", nullptr},
      {"not a voice in a list", {SpeakerItem(ConditionFunctionTable::kGetIsVoiceType, males, 0.0f)}, "FemaleEven ",
       nullptr},
      {"run on the target", {onTarget}, "FemaleEven MaleRough ", nullptr},
      {"the player", {SpeakerItem(ConditionFunctionTable::kGetIsID, playerNPC, 1.0f)},
       "PlayerMale PlayerMaleChild PlayerFemale PlayerFemaleChild ", nullptr},
      {"the player or a female voice",
       {SpeakerItem(ConditionFunctionTable::kGetIsID, playerNPC, 1.0f, kOr),
        SpeakerItem(ConditionFunctionTable::kGetIsVoiceType, even, 1.0f)},
       "FemaleEven PlayerMale PlayerMaleChild PlayerFemale PlayerFemaleChild ", nullptr},
  };
  QRNTopicInfo* info = AddInfo(0x6070, 1);
  DialogueExportManager& manager = DialogueExportManager::Get();
  // The order here is the order of the names in each case's expected string.
  const VLTVoiceType* all[] = {even, rough, commander, player[0], player[1], player[2], player[3]};
  for (const Case& c : cases) {
    info->GetOrCreateConditions().ClearAllItems();
    for (const QRNConditionItem& item : c.items) info->GetOrCreateConditions().AppendItem(item);
    // Old reports go before Prepare so that the counts below belong to this case alone.
    reports.m_reports.clear();
    // All cases share one info, so the answer kept for the previous case has to be dropped before
    // the new conditions count.
    manager.Prepare();
    std::string voices;
    for (const VLTVoiceType* voiceType : all) {
      if (manager.CanSpeak(info, voiceType, nullptr)) voices += std::string(voiceType->GetFormEditorID()) + " ";
    }
    EXPECT_EQ(voices, c.voices) << c.name;
    if (c.warning != nullptr) {
      // Exactly one report, although CanSpeak is asked seven times: the conditions are evaluated
      // once per preparation.
      EXPECT_EQ(reports.Count(c.warning, int(WarningCategory::Dialogue)), 1) << c.name;
    } else {
      EXPECT_TRUE(reports.m_reports.empty()) << c.name;
    }
    manager.Clear();
  }
  // The quest's own speaker items narrow every info of it.
  info->GetOrCreateConditions().ClearAllItems();
  // The info has no conditions now, so a refusal for the rough voice can come from the quest's
  // item alone.
  quest->GetDialogueConditions().AppendItem(SpeakerItem(kGetIsSex, nullptr, 1.0f, 0, 1));
  manager.Prepare();
  EXPECT_TRUE(manager.CanSpeak(info, even, nullptr));
  EXPECT_FALSE(manager.CanSpeak(info, rough, nullptr));
  manager.Clear();
  quest->GetDialogueConditions().ClearAllItems();
}

TEST_F(DialogueFullExportTest, AnInfoNoVoiceTypeCanSayIsReported) {
  // Joined by AND with the item for the rough voice, this can never hold, since a speaker has one
  // voice type. The info therefore adds no rows and the total stays at 5, yet it is reported even
  // when no file is written.
  QRNConditionItem item = SpeakerItem(ConditionFunctionTable::kGetIsVoiceType, commander, 1.0f);
  QRNTopicInfo* lonely = AddInfo(0x6071, 1);
  lonely->GetOrCreateConditions().AppendItem(item);
  lonely->GetOrCreateConditions().AppendItem(SpeakerItem(ConditionFunctionTable::kGetIsVoiceType, rough, 1.0f));
  EXPECT_EQ(DialogueExportManager::Get().ExportDialogue(quest, nullptr, false), 5u);
  EXPECT_EQ(reports.Count("Info 00006071 under Topic 'MQ101Greet' (00006031) in quest 'MQ101' (00006030) cannot be "
                          "said by any voice types.",
                          int(WarningCategory::Dialogue)),
            1);
  // Nor is the player's line without its voices.
  EXPECT_EQ(reports.Count("Info 00006042 under Topic", int(WarningCategory::Dialogue)), 1);
}

// A line a scene gives to an alias is said by the voices of whoever can fill
// the alias, narrowed further by the info's own conditions; the alias items
// go once the scene export is done.
TEST_F(DialogueFullExportTest, AnAliasThatAScenesLineGoesToDecidesWhoCanSayIt) {
  auto* ralof = Add(new QRNNPC(), 0x6021, "Ralof");
  ralof->QRNActorBaseData::SetVoiceType(rough);
  // The 3 is the alias's ID, and the scene action must name the same number further down for the
  // line to go to this alias.
  auto* alias = new VLTRefAlias(quest, 3);
  alias->SetName("Guard");
  alias->SetFillType(VLTRefAlias::kCreateObject);
  alias->GetCreatedObject().SetForm(ralof);
  quest->AddAlias(alias);
  VLTScene* scene = nullptr;
  VLTSceneActionDialogue* action = AddSceneLine(scene);
  action->SetActorAlias(3);
  action->SetStartPhase(1);
  // The commander's voice takes no default dialogue, but an alias that he
  // fills gives him the line.
  QRNTopicInfo* commanderLine = AddInfo(0x6072, 1);
  QRNConditionItem byID = SpeakerItem(ConditionFunctionTable::kGetIsID, ulfric, 1.0f);
  DialogueExportManager& manager = DialogueExportManager::Get();
  manager.Prepare();
  EXPECT_TRUE(manager.CanSpeak(anyone, rough, nullptr));
  EXPECT_FALSE(manager.CanSpeak(anyone, even, nullptr));  // a default voice Ralof does not have
  // The info has no conditions of its own yet, so it follows the alias, which stands for Ralof and
  // his rough voice.
  EXPECT_FALSE(manager.CanSpeak(commanderLine, commander, nullptr));
  std::vector<VLTVoiceType*> voices;
  manager.CollectSceneVoiceTypes(quest, voices);
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0], rough);
  EXPECT_EQ(voices[1], commander);  // his own spoken line
  // The alias is about to be filled by someone else, so the items added for Ralof are taken off
  // the infos before the next Prepare.
  manager.RemoveAliasConditions();
  manager.Clear();
  // Ulfric fills the alias: the line AND-ed with a GetIsID on him is his.
  alias->GetCreatedObject().SetForm(ulfric);
  commanderLine->GetOrCreateConditions().AppendItem(byID);
  manager.Prepare();
  EXPECT_TRUE(manager.CanSpeak(commanderLine, commander, nullptr));
  EXPECT_FALSE(manager.CanSpeak(anyone, rough, nullptr));
  manager.Clear();
  // The scene export writes the alias and, for Ralof's voice, nothing to say.
  EXPECT_EQ(manager.ExportSceneDialogue(nullptr, quest), 4u);
  const std::string header =
      "QUEST\tSCENE\tALIAS\tVOICE TYPE\tFILENAME\tRESPONSE TEXT\tSUPPORTING DIALOGUE\tEMOTION\tSCRIPT NOTES\t"
      "HEADTRACK TARGET\tSCENE PHASE\n";
  EXPECT_EQ(folder.Read("SceneDialogue_MQ101MaleRough.txt"), header);
  EXPECT_EQ(folder.Read("SceneDialogue_MQ101MaleCommander.txt"),
            header +
                "MQ101\tMQ101Scene\tGuard\tMaleCommander\tMQ101_MQ101Greet_00006040_1\tLine\t\tNeutral 50\t\t\t1\r\n"
                "MQ101\tMQ101Scene\tGuard\tMaleCommander\tMQ101_MQ101Greet_00006040_2\tLine\t\tNeutral 50\t\t\t1\r\n"
                "MQ101\tMQ101Scene\tGuard\tMaleCommander\tMQ101_MQ101Greet_00006041_1\tLine\t\tNeutral 50\t\t\t1\r\n"
                "MQ101\tMQ101Scene\tGuard\tMaleCommander\tMQ101_MQ101Greet_00006072_1\tLine\t\tNeutral 50\t\t\t1\r\n");
}

// One voice type's scene rows go into a file the caller holds open.
TEST_F(DialogueFullExportTest, OneVoiceTypesSceneRowsGoIntoAnOpenFile) {
  VLTScene* scene = nullptr;
  AddSceneLine(scene);
  DialogueExportManager& manager = DialogueExportManager::Get();
  // ExportSceneVoiceType runs on a manager that the caller has prepared and clears afterwards,
  // while the ExportSceneDialogue calls in the other tests need no such step before them.
  manager.Prepare();
  uint32_t rows = 0;
  {
    // The block ends the file's lifetime before folder.Read looks at it, so the rows are on disk
    // by then.
    QXFile file("Mine.txt", QXFile::kWrite, 10240, false);
    ASSERT_TRUE(file.Open(0, false));
    rows = manager.ExportSceneVoiceType(commander, nullptr, &file);  // every quest
  }
  manager.Clear();
  // The same 5 rows as in the commander's own scene file: four supporting lines and his one.
  EXPECT_EQ(rows, 5u);
  EXPECT_FALSE(folder.Exists("SceneDialogue_MaleCommander.txt"));
  const std::string mine = folder.Read("Mine.txt");
  // The content begins directly with a row: the header is left to the caller who opened the file.
  EXPECT_EQ(mine.rfind("MQ101\tMQ101Scene\t", 0), 0u) << mine;
  EXPECT_NE(mine.find("\tMaleCommander\tMQ101_MQ101Greet_00006041_1\tLine\t\t"), std::string::npos) << mine;
}

// With a list of files only the topics and infos from those files count,
// and the box lists only those files.
TEST_F(DialogueFullExportTest, AListOfFilesLimitsTheExportToTheirTopicsAndInfos) {
  QRNFile& master = masterFile;
  QRNFile& plugin = pluginFile;
  // Clears the handler's list of loaded files when the test ends, also when an ASSERT returns
  // early, so the list does not keep pointers to the fixture's files during teardown.
  struct Unload {
    HandlerTestScope& scope;
    ~Unload() { scope->ClearLoadedFiles(); }
  } unload{handler};
  handler->AddLoadedFile(&master);
  handler->AddLoadedFile(&plugin);
  topic->AddFile(&master);
  anyone->AddFile(&master);
  spoken->AddFile(&master);
  spoken->AddFile(&plugin);
  DialogueExportManager& manager = DialogueExportManager::Get();
  const std::vector<const QRNFile*> masterOnly = {&master};
  const std::vector<const QRNFile*> pluginOnly = {&plugin};
  // A null list means no limit by file.
  EXPECT_EQ(manager.ExportDialogue(nullptr, nullptr, false, false, nullptr), 5u);
  EXPECT_EQ(manager.ExportDialogue(nullptr, nullptr, false, false, &masterOnly), 5u);
  // The topic comes from the master alone.
  EXPECT_EQ(manager.ExportDialogue(nullptr, nullptr, false, false, &pluginOnly), 0u);
  topic->AddFile(&plugin);
  // Now the topic passes, and of its infos just 6041 is in the plugin, with one response.
  EXPECT_EQ(manager.ExportDialogue(nullptr, nullptr, false, false, &pluginOnly), 1u);
  // The exports without a list may have reported the player's info as unspoken; those reports must
  // not count in the check below.
  reports.m_reports.clear();
  boxes.m_answers = {IDOK};
  EXPECT_EQ(manager.ExportDialogue(nullptr, nullptr, true, false, &pluginOnly), 1u);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Dialogue export will be saved to:\n\n\tdialogueExport.txt\n\nFiles included in export:\n\n\tPlugin.qdm\n");
  const std::vector<std::string> expected = {"FormID 00006041 MaleCommander Ulfric"};
  EXPECT_EQ(Rows(), expected);
  // An info of another file is not reported as unspoken.
  EXPECT_EQ(reports.Count("cannot be said by any voice types", int(WarningCategory::Dialogue)), 0);
  // Without boxes the file is replaced.
  EXPECT_EQ(manager.ExportDialogue(nullptr, nullptr, true, true, &masterOnly), 5u);
  EXPECT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(Rows().size(), 5u);
}
