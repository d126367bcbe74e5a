// Who may say an info for a speaker filter, the voice-type warnings of the
// load's form validation, and the "Neutral Emotion Dialogue" report (40975).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "Mondrel/misc/Exports/DialogueVoiceChecks.h"
#include "Mondrel/misc/Exports/DialogueExportManager.h"
#include "Mondrel/misc/MainWindow/SubsystemCommands.h"
#include "Mondrel/misc/Reports/NeutralEmotionDialogueList.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/QRNForms/Objects/VLTTalkingActivator.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"

namespace {

// The reports, counted as the program's handler counts them, and for each
// DIALOGUE warning whether warning boxes were held back.
class DialogueReports : public ReportCapture {
 public:
  // The category and the suppress count are read while the warning is being raised, because both
  // are global state that may have changed by the time a test looks.
  int Warning(const char* text) override {
    if (GetCurrentWarningCategory() == int(WarningCategory::Dialogue)) m_boxesHeld.push_back(GetMessageBoxSuppressCount() > 0);
    SetWarningCount(GetWarningCount() + 1);  // counted as the program's handler counts
    return ReportCapture::Warning(text);
  }
  // One entry for each Dialogue warning, in the order raised; warnings of other categories add
  // none.
  std::vector<bool> m_boxesHeld;
};

// The fixture is a small quest in which most infos stand for one case: a speaker with a voice, one
// without, one templated on a leveled list, a shared info, a deleted one and a scene line. The
// expected texts and rows below depend on these IDs, names and emotions.
class DialogueVoiceChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    even = Add(new VLTVoiceType(), 0x6001, "MaleEven");
    even->SetVoiceFlags(VLTVoiceType::kAllowDefaultDialogue);
    rough = Add(new VLTVoiceType(), 0x6002, "MaleRough");
    rough->SetVoiceFlags(VLTVoiceType::kAllowDefaultDialogue);
    speaker = Add(new QRNNPC(), 0x6010, "Speaker");
    speaker->QRNActorBaseData::SetVoiceType(even);
    // No voice type is set, which is what the validation reports for the info this NPC speaks.
    mute = Add(new QRNNPC(), 0x6011, "Mute");
    leveled = Add(new QRNLevCharacter(), 0x6012, "LeveledBandits");
    bandit = Add(new QRNNPC(), 0x6013, "Bandit");
    bandit->SetTemplate(leveled);
    // Template and flag together make the bandit take its voice type from the leveled list, so no
    // single voice type can be named for it.
    bandit->SetTemplateFlags(0x1);
    evenStatue = Add(new VLTTalkingActivator(), 0x6014, "EvenStatue");
    evenStatue->SetVoiceType(even);
    roughStatue = Add(new VLTTalkingActivator(), 0x6015, "RoughStatue");
    roughStatue->SetVoiceType(rough);
    quest = Add(new QRNQuest(), 0x6020, "VQ");
    topic = AddTopic(0x6021, "VQHello");
    sceneTopic = AddTopic(0x6022, "VQSceneLine");
    // Emotion 0 is what the neutral report looks for; an info with only emotion 5, like silent,
    // stays out of it.
    spoken = AddInfo(topic, 0x6030, {0});
    spoken->SetSpeaker(speaker);
    QRNConditionItem isSpeaker;
    isSpeaker.m_parameters.SetFunction(ConditionFunctionTable::kGetIsID);
    isSpeaker.m_parameters.SetForm(0, speaker);
    isSpeaker.m_comparisonValue = 1.0f;
    // The condition ties the info to this one speaker, whose voice is MaleEven. MaleRough
    // therefore fails on it, and the sharing info, which has no condition, passes for a voice its
    // source does not.
    spoken->GetOrCreateConditions().AppendItem(isSpeaker);
    silent = AddInfo(topic, 0x6031, {5});
    silent->SetSpeaker(mute);
    // Two neutral responses, yet the report gives this info one row.
    templated = AddInfo(topic, 0x6032, {0, 0});
    templated->SetSpeaker(bandit);
    sharing = AddInfo(topic, 0x6033, {});
    sharing->SetSharedInfo(spoken);
    deleted = AddInfo(topic, 0x6034, {0});
    // Or-ed into the existing flags so the others survive. The info is neutral and has no speaker,
    // but neither the report nor the validation mentions it.
    deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
    sceneInfo = AddInfo(sceneTopic, 0x6035, {1, 0});
    auto* scene = Add(new VLTScene(), 0x6040, "VQScene");
    quest->AddScene(scene);
    auto* line = new VLTSceneActionDialogue();
    // AddTopic has already put this topic in the quest, so the scene is a second path to the same
    // info and gives it a second row.
    line->SetTopic(sceneTopic);
    scene->AddAction(line);
  }
  // Runs while the fixture's members still exist. The list windows are closed before the handler's
  // data is cleared, so no window is left showing forms that are gone. The export manager is a
  // shared instance and would carry its contents into the next test.
  void TearDown() override {
    DialogueExportManager::Get().Clear();
    CloseListViewDialogs();
    handler->ClearData();
  }
  template <class Form>
  Form* Add(Form* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  // Needs quest to be set already, since the topic goes both to the handler and into the quest.
  QRNTopic* AddTopic(uint32_t id, const char* editorID) {
    auto* added = Add(new QRNTopic(), id, editorID);
    added->SetSubtype(73);
    quest->AddTopic(added);
    return added;
  }
  // An info with one response per emotion type given.
  QRNTopicInfo* AddInfo(QRNTopic* owner, uint32_t id, std::vector<uint32_t> emotions) {
    auto* info = new QRNTopicInfo();
    info->SetFormID(id, false);
    owner->AddInfo(info);  // the topic owns it
    for (uint32_t i = 0; i < emotions.size(); ++i) {
      QRNResponse response;
      response.m_responseNumber = uint8_t(i + 1);
      response.m_emotionType = emotions[i];
      response.m_text.SetText(("Line " + std::to_string(i + 1)).c_str());
      info->GetResponses().push_back(response);
    }
    return info;
  }

  HandlerTestScope handler;
  DialogueReports reports;
  VLTVoiceType* even = nullptr;
  VLTVoiceType* rough = nullptr;
  QRNNPC* speaker = nullptr;
  QRNNPC* mute = nullptr;
  QRNLevCharacter* leveled = nullptr;
  QRNNPC* bandit = nullptr;
  VLTTalkingActivator* evenStatue = nullptr;
  VLTTalkingActivator* roughStatue = nullptr;
  QRNQuest* quest = nullptr;
  QRNTopic* topic = nullptr;
  QRNTopic* sceneTopic = nullptr;
  QRNTopicInfo* spoken = nullptr;
  QRNTopicInfo* silent = nullptr;
  QRNTopicInfo* templated = nullptr;
  QRNTopicInfo* sharing = nullptr;
  QRNTopicInfo* deleted = nullptr;
  QRNTopicInfo* sceneInfo = nullptr;
};

}  // namespace

TEST_F(DialogueVoiceChecksTest, AFilterPassesAnInfoForItsVoiceTypeActorOrTalkingActivator) {
  // The mute NPC fails because the info's condition names another actor, and the quest fails
  // because it is no kind of speaker. A filter without a form lets the info through.
  const struct {
    QRNForm* m_form;
    std::vector<QRNForm*> m_npcs;
    bool m_expected;
  } cases[] = {
      {nullptr, {}, true},
      {speaker, {}, true},
      {mute, {}, false},
      {even, {speaker}, true},
      {even, {}, true},  // through the talking activator of the voice type
      {rough, {mute}, false},
      {evenStatue, {}, true},
      {roughStatue, {}, false},
      {quest, {}, false},
  };
  for (const auto& test : cases) {
    // The first case has no form, hence the test for null before its name is read.
    SCOPED_TRACE(test.m_form != nullptr ? test.m_form->GetFormEditorID() : "none");
    DialogueSpeakerFilter filter;
    filter.m_form = test.m_form;
    filter.m_npcs = test.m_npcs;
    EXPECT_EQ(InfoPassesForVoiceTypeOrActor(spoken, &filter), test.m_expected);
  }
  // No filter at all passes too, which is a separate path from a filter whose form is null.
  EXPECT_TRUE(InfoPassesForVoiceTypeOrActor(spoken, nullptr));
}

TEST_F(DialogueVoiceChecksTest, TheLoadsValidationLogsUnvoicedSpeakersAndSharedInfosOnceThenSumsUp) {
  // The checks' stand-in NPCs and scratch reference take no form IDs (the saved header keeps its next ID).
  const uint32_t nextID = handler->GetNextFormIDCounter();
  handler->ValidateForms();
  EXPECT_EQ(handler->GetNextFormIDCounter(), nextID);
  std::vector<std::string> warnings;
  for (const CapturedReport& report : reports.m_reports) {
    if (report.m_category == int(WarningCategory::Dialogue)) warnings.push_back(report.m_text);
  }
  // The order is the order of the infos in the topic. The two blanks in "shared info  (00006030)"
  // surround the editor ID, which that info lacks.
  const std::vector<std::string> expected = {
      "Info 00006031 in Topic VQHello (00006021) in Quest VQ (00006020) has a speaker Mute (00006011) without a "
      "voice type.",
      "Info 00006032 in Topic VQHello (00006021) in Quest VQ (00006020) has a speaker Bandit (00006013) who "
      "inherits his or her voice type from a leveled list.",
      "Info 00006033 in Topic VQHello (00006021) in Quest VQ (00006020) passes for voice type MaleRough (00006002) "
      "but the shared info  (00006030) from which it draws its response data does not.",
      "Warnings were encountered checking the voice types of dialogue. Check warnings file for more details.",
  };
  EXPECT_EQ(warnings, expected);
  // The three findings are logged with boxes held back, and only the closing summary may show one.
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(reports.m_boxesHeld, (std::vector<bool>{true, true, true, false}));
  // The hold has to be released as often as it was taken, or later warnings would stay without a
  // box.
  EXPECT_EQ(GetMessageBoxSuppressCount(), 0);
}

TEST_F(DialogueVoiceChecksTest, TheNeutralEmotionListShowsEachNeutralInfoOncePerPlaceItIsHeld) {
  RunDialogueCommand(nullptr, NeutralEmotionDialogueList::kCommand);
  ASSERT_EQ(GetOpenListViewDialogCount(), 1u);
  VLTListViewDialog* dialog = GetOpenListViewDialog(0);
  EXPECT_STREQ(dialog->GetTitle(), "Neutral Emotion Dialogue");
  const char* headers[] = {"Info ID", "Info Text", "Topic ID", "Topic", "任务 ID", "任务"};
  const int widths[] = {8, 25, 8, 25, 8, 24};
  ASSERT_EQ(dialog->GetColumnCount(), 6u);
  for (uint32_t c = 0; c < 6; ++c) {
    EXPECT_STREQ(dialog->GetColumn(c)->header, headers[c]);
    EXPECT_EQ(dialog->GetColumn(c)->width, widths[c]);
  }
  // The scene's line is held in the quest's list and in the scene.
  const std::vector<std::vector<std::string>> expected = {
      {"00006030", "Line 1", "00006021", "VQHello", "00006020", "VQ"},
      {"00006032", "Line 1", "00006021", "VQHello", "00006020", "VQ"},
      {"00006035", "Line 1", "00006022", "VQSceneLine", "00006020", "VQ"},
      {"00006035", "Line 1", "00006022", "VQSceneLine", "00006020", "VQ"},
  };
  // Stops the test on a mismatch, as the loop below would otherwise ask for rows that do not
  // exist.
  ASSERT_EQ(dialog->GetItemCount(), expected.size());
  for (uint32_t row = 0; row < expected.size(); ++row) {
    for (int column = 0; column < 6; ++column) {
      char text[260];
      dialog->GetCellText(text, sizeof text, dialog->GetItem(row), column);
      EXPECT_EQ(text, expected[row][size_t(column)]) << row << ", " << column;
    }
  }
  HWND list = GetDlgItem(dialog->GetWindow(), kListViewDialogList);
  // The rows above came from the dialog's own items; this asks the control itself, which must have
  // been filled with the same number.
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
}
