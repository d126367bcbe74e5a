// The rows of the dialogue export, recorded field by field, and the test
// whether an actor base may speak a topic info.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/DialogueExportRows.h"
#include "QRNShared/QRNForms/Dialogue/DialogueExportStream.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// A response of number, emotion (type and value), text and notes.
QRNResponse MakeResponse(uint8_t number, uint32_t emotion, uint32_t value, const char* text, const char* notes) {
  // The constructor is not passed the remaining fields, so a response keeps its defaults there;
  // the text goes through SetText, while the notes are a plain member.
  QRNResponse response;
  response.m_responseNumber = number;
  response.m_emotionType = emotion;
  response.m_emotionValue = value;
  response.m_text.SetText(text);
  response.m_notes = notes;
  return response;
}

// Keeps every write as it came; a row is its fields up to the "\r\n" write.
class RecordingStream : public DialogueExportStream {
 public:
  // One entry per WriteText call, in call order, so a test can see how the output was divided and
  // not just its joined text.
  std::vector<std::string> m_writes;

 protected:
  // The entry is built from pointer and length, so a text with no closing zero, or with one inside
  // it, is kept exactly as long as the writer said.
  void WriteText(const char* text, uint32_t length) override { m_writes.emplace_back(text, length); }
};

// One small game world for each test case: Lydia speaks the two responses of one info, under one
// topic of one quest. Member order matters. The handler comes before the forms because their
// initializers call Add, which registers with it, and the voice types and races come before the
// constructor body that hands them to the actors. The test cases change this world through its
// public members and then call Rows or CanActorBaseSpeakTopicInfo.
struct DialogueWorld {
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  QRNFile file{"Base.qdm"};
  VLTVoiceType* voice = Add(new VLTVoiceType(), "FemaleEven");
  VLTVoiceType* commanderVoice = Add(new VLTVoiceType(), "MaleCommander");
  QRNForm* race = Add(new QRNPlaceholderForm(kFormTypeRACE), "NordRace");
  QRNForm* otherRace = Add(new QRNPlaceholderForm(kFormTypeRACE), "ElfRace");
  QRNNPC* lydia = Add(new QRNNPC(), "Lydia");
  QRNNPC* ulfric = Add(new QRNNPC(), "Ulfric");
  QRNForm* quest = Add(new QRNPlaceholderForm(kFormTypeQUST), "MQ101");
  QRNForm* branch = Add(new QRNPlaceholderForm(kFormTypeDLBR), "MQ101Branch");
  QRNTopic* topic = Add(new QRNTopic(), "MQ101Greet");
  QRNTopicInfo* info = new QRNTopicInfo();

  DialogueWorld() {
    // Default dialogue is allowed at the start, so a case without conditions lets Lydia speak; the
    // speaker cases take the flag away where it would hide the reason for a result.
    voice->SetVoiceFlags(VLTVoiceType::kAllowDefaultDialogue);
    lydia->SetVoiceType(voice);
    lydia->SetRace(race);
    ulfric->SetVoiceType(commanderVoice);
    topic->SetQuest(quest);
    // Subtype 1 gives fields 8 to 10 of the plain row: "Topic", "PlayerDialogue" and "ForceGreet".
    topic->SetSubtype(1);
    topic->SetText("Hello there");
    // The top byte is set on purpose: field 12 shows the whole ID, 0100ABCD, while the voice file
    // name in field 14 carries 0000ABCD with that byte cleared.
    info->SetFormID(0x0100ABCD, false);
    // The info's file supplies the "Base.qdm" folder in the voice path of field 15.
    info->AddFile(&file);
    topic->AddInfo(info);
    // Emotion 5 with value 50 is written as "Happy 50". The second response has emotion 0 and
    // empty texts, to show that its row still has all its fields.
    info->GetResponses().push_back(MakeResponse(1, 5, 50, "Well met.", "smiles"));
    info->GetResponses().push_back(MakeResponse(2, 0, 0, "", ""));
  }
  // A destructor body runs before the members are destroyed, so the handler clears its data while
  // file, which info points to, still exists.
  ~DialogueWorld() { handler->ClearData(); }

  // Returns the pointer in its own type, so a member initializer can create, name and register a
  // form in one expression. The ID and editor ID are set before the handler receives the form.
  template <class Form>
  Form* Add(Form* form, const char* editorID) {
    static uint32_t nextID = 0x5000;
    form->SetFormID(nextID++, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  // Appends one condition on the info, with the form as parameter 0. With flags 0 the operator is
  // equality and the item is joined to the next by AND; field 3 shows such an item as "GetIsID ==
  // 1".
  void AddCondition(uint16_t function, QRNForm* parameter, float value, uint8_t flags = 0) {
    QRNConditionItem item;
    item.m_parameters.SetFunction(function);
    item.m_parameters.SetForm(0, parameter);
    item.m_comparisonValue = value;
    item.m_flags = flags;
    info->GetOrCreateConditions().AppendItem(item);
  }
  // The rows written for base, each split into its fields (without their tabs).
  std::vector<std::vector<std::string>> Rows(QRNActorBase* base) {
    RecordingStream stream;
    EXPECT_TRUE(WriteDialogueExportRows(info, base, &stream));
    // Starts with one open row. Each "\r\n" opens another, so output that ends properly leaves an
    // empty row at the back, which is checked and then dropped. Two responses therefore give three
    // entries here and two in the result.
    std::vector<std::vector<std::string>> rows(1);
    uint64_t total = 0;
    for (const std::string& write : stream.m_writes) {
      total += write.size();
      if (write == "\r\n") {
        rows.emplace_back();
        continue;
      }
      // A field and its tab must arrive in a single write. An empty field is the write "\t" and
      // becomes an empty string, so the field positions stay fixed.
      EXPECT_EQ(write.back(), '\t') << write;
      rows.back().push_back(write.substr(0, write.size() - 1));
    }
    // The stream's own count must include the tabs and line ends, not just the field texts.
    EXPECT_EQ(stream.GetTotal(), total);
    EXPECT_TRUE(rows.back().empty()) << "the last row ends with \\r\\n";
    rows.pop_back();
    return rows;
  }
  // The file goes into Lydia's voice folder under the temporary folder, with the given day as its
  // last change.
  void WriteVoiceFile(const std::string& name, std::chrono::sys_days day) {
    const std::filesystem::path path = folder.GetPath() / "Data/Sound/Voice/Base.qdm/FemaleEven" / name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement. The time is set afterwards,
    // because a later write or close could replace it with the current time.
    std::ofstream(path) << "RIFF";
    // Noon UTC falls on the same calendar day in zones from twelve hours behind to just under
    // twelve ahead, so a date shown in local time still matches the expected one there.
    const auto noon = std::chrono::sys_time<std::chrono::seconds>(day) + std::chrono::hours(12);
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(noon));
  }
};

// The row of an unchanged world. Absent values are not all written alike: "--" for speaker,
// condition and prompt, "(none)" for the branch, and nothing for the date note and the export
// mark. Field 15 is built from the info's file, the voice type and field 14.
const char* const kPlainRow[23] = {
    "--", "Lydia", "--", "NordRace", "FemaleEven", "MQ101", "(none)", "Topic", "PlayerDialogue", "ForceGreet",
    "MQ101Greet", "FormID 0100ABCD", "1", "MQ101_MQ101Greet_0000ABCD_1",
    "Data\\Sound\\Voice\\Base.qdm\\FemaleEven\\MQ101_MQ101Greet_0000ABCD_1.wav", "File Not Found", "",
    "Hello there", "--", "Well met.", "Happy 50", "", "smiles",
};

// A case lists just the fields its setup changes. The others are compared with kPlainRow too, so a
// change that spills into another field fails the test.
struct RowCase {
  const char* name;
  std::function<void(DialogueWorld&)> setUp;
  std::map<int, std::string> changed;  // field number (1 to 23) -> text, over kPlainRow
};

TEST(DialogueExportRows, EachFieldOfTheFirstRowFollowsTheInfoItsTopicAndTheSpeaker) {
  using namespace std::chrono;
  const std::vector<RowCase> cases = {
      {"plain", [](DialogueWorld&) {}, {}},
      {"topic without a quest",
       [](DialogueWorld& w) { w.topic->SetQuest(nullptr); },
       {{6, "--"}, {14, "_0000ABCD_1"}, {15, "Data\\Sound\\Voice\\Base.qdm\\FemaleEven\\_0000ABCD_1.wav"}}},
      {"fixed speaker with a voice type of its own",
       [](DialogueWorld& w) { w.info->SetSpeaker(w.ulfric); },
       {{1, "Ulfric"},
        {15, "Data\\Sound\\Voice\\Base.qdm\\MaleCommander\\MQ101_MQ101Greet_0000ABCD_1.wav"}}},
      {"GetIsID condition with a non-zero value",
       [](DialogueWorld& w) { w.AddCondition(ConditionFunctionTable::kGetIsID, w.lydia, 1.0f); },
       {{3, "GetIsID == 1"}}},
      {"GetIsID condition compared with zero",
       [](DialogueWorld& w) { w.AddCondition(ConditionFunctionTable::kGetIsID, w.lydia, 0.0f); },
       {}},
      {"base without race or voice type",
       [](DialogueWorld& w) {
         w.lydia->SetRace(nullptr);
         // The missing voice type is "--" in field 5 but empty in the path, which is why two
         // backslashes meet in field 15.
         w.lydia->SetVoiceType(nullptr);
       },
       {{4, "--"}, {5, "--"}, {15, "Data\\Sound\\Voice\\Base.qdm\\\\MQ101_MQ101Greet_0000ABCD_1.wav"}}},
      {"branch, scene subtype, prompt and export mark",
       [](DialogueWorld& w) {
         w.topic->SetBranch(w.branch);
         w.topic->SetSubtype(14);
         // The prompt fills field 19 and leaves the topic's own text in field 18 as it was.
         w.info->SetPrompt("Ask about the dragon");
         w.info->SetInfoFlags(QRNTopicInfo::kFlagPostProcess);
       },
       {{7, "MQ101Branch"}, {8, "Scene"}, {9, "SceneDialogue"}, {10, "Custom"}, {19, "Ask about the dragon"},
        {22, "Y"}}},
      {"favour category",
       [](DialogueWorld& w) { w.topic->SetSubtype(15); },
       {{8, "Favors"}, {9, "Favors"}, {10, "Show"}}},
      {"voice file older than the form's stamp",
       [](DialogueWorld& w) {
         w.WriteVoiceFile("MQ101_MQ101Greet_0000ABCD_1.wav", sys_days{year{2020} / June / 1});
         // The low byte is the day and the next byte counts months with January 2003 as 1: 255 =
         // 21 * 12 + 3, which is March 2024. The 2020 file is older, so field 17 gives both dates.
         w.info->SetStamp(15u | (255u << 8));  // 3/15/2024
       },
       {{16, "File Found"}, {17, "Modified: Audio file 6/1/2020; form 3/15/2024"}}},
      {"voice file newer than the form's stamp",
       [](DialogueWorld& w) {
         // The name differs from field 14 in letter case and must still be found, while field 15
         // keeps the row's own spelling. A file newer than the form leaves field 17 empty.
         w.WriteVoiceFile("mq101_mq101greet_0000abcd_1.WAV", sys_days{year{2025} / January / 2});
         w.info->SetStamp(15u | (255u << 8));
       },
       {{16, "File Found"}}},
      {"response not numbered yet",
       [](DialogueWorld& w) { w.info->GetResponses()[0].m_responseNumber = 0; },
       {{13, "0"}, {14, "New Response"}, {15, "Data\\Sound\\Voice\\Base.qdm\\FemaleEven\\New Response.wav"}}},
      {"long quest and topic IDs are cut to ten and fifteen characters",
       [](DialogueWorld& w) {
         // The quest ID has 19 characters and the topic ID 20. The file name takes 10 and 15 of
         // them, while fields 6 and 11 keep the full IDs.
         w.quest->SetEditorID("VeryLongQuestName01");
         w.topic->SetEditorID("AnotherLongTopicName");
       },
       {{6, "VeryLongQuestName01"}, {11, "AnotherLongTopicName"}, {14, "VeryLongQu_AnotherLongTopi_0000ABCD_1"},
        {15, "Data\\Sound\\Voice\\Base.qdm\\FemaleEven\\VeryLongQu_AnotherLongTopi_0000ABCD_1.wav"}}},
      {"a short quest ID leaves the topic ID 25 characters less its length",
       [](DialogueWorld& w) {
         // "MQ" uses 2 of the 25 characters, so the topic ID may take 23 and ends at
         // "...LongEdit".
         w.quest->SetEditorID("MQ");
         w.topic->SetEditorID("ATopicWithAVeryLongEditorID");
       },
       {{6, "MQ"}, {11, "ATopicWithAVeryLongEditorID"}, {14, "MQ_ATopicWithAVeryLongEdit_0000ABCD_1"},
        {15, "Data\\Sound\\Voice\\Base.qdm\\FemaleEven\\MQ_ATopicWithAVeryLongEdit_0000ABCD_1.wav"}}},
  };
  for (const RowCase& rowCase : cases) {
    SCOPED_TRACE(rowCase.name);
    // A new world for each case, so no setup carries over into the next.
    DialogueWorld world;
    rowCase.setUp(world);
    const auto rows = world.Rows(world.lydia);
    // The sizes are asserted, not just expected, because the loop below indexes the row by field
    // number; a failure here ends the whole test.
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 23u);
    for (int field = 1; field <= 23; ++field) {
      const auto changed = rowCase.changed.find(field);
      EXPECT_EQ(rows[0][field - 1], changed != rowCase.changed.end() ? changed->second : kPlainRow[field - 1])
          << "field " << field;
    }
  }
}

TEST(DialogueExportRows, ARowPerResponseInOrderWithEmptyTextsAsBareTabs) {
  DialogueWorld world;
  const auto rows = world.Rows(world.lydia);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[1].size(), 23u);
  // Indexes are one less than the field numbers: 12 is the response number, 13 the file name, 19
  // the text, 20 the emotion and 22 the notes.
  EXPECT_EQ(rows[1][12], "2");
  EXPECT_EQ(rows[1][13], "MQ101_MQ101Greet_0000ABCD_2");
  EXPECT_EQ(rows[1][19], "");
  EXPECT_EQ(rows[1][20], "Neutral 0");
  EXPECT_EQ(rows[1][22], "");
}

TEST(DialogueExportRows, NothingIsWrittenWithoutResponsesOrWithANullArgument) {
  DialogueWorld world;
  RecordingStream stream;
  // Having nothing to write counts as success, so the result is true even for null arguments; the
  // empty stream at the end shows that no partial row was written.
  EXPECT_TRUE(WriteDialogueExportRows(nullptr, world.lydia, &stream));
  EXPECT_TRUE(WriteDialogueExportRows(world.info, nullptr, &stream));
  EXPECT_TRUE(WriteDialogueExportRows(world.info, world.lydia, nullptr));
  world.info->GetResponses().clear();
  EXPECT_TRUE(WriteDialogueExportRows(world.info, world.lydia, &stream));
  EXPECT_TRUE(stream.m_writes.empty());
  EXPECT_EQ(stream.GetTotal(), 0u);
}

struct SpeakerCase {
  const char* name;
  std::function<void(DialogueWorld&)> setUp;
  bool lydiaMaySpeak;
};

// The order of decision: a fixed speaker settles it alone; otherwise the conditions on the speaker
// are evaluated; default dialogue counts when there are none that can be tested. A failed
// condition is final, even though Lydia's voice type would allow default dialogue.
TEST(DialogueSpeakerTest, TheFixedSpeakerThenSpeakerConditionsThenDefaultDialogueDecide) {
  // As a constexpr constant passed by value, this can be used in the lambdas below without a
  // capture.
  constexpr uint16_t kGetIsID = ConditionFunctionTable::kGetIsID;
  constexpr uint8_t kOr = QRNConditionItem::kFlagOr;
  const std::vector<SpeakerCase> cases = {
      {"no conditions, voice type allows default dialogue", [](DialogueWorld&) {}, true},
      {"no conditions, voice type without default dialogue",
       [](DialogueWorld& w) { w.voice->SetVoiceFlags(VLTVoiceType::kFemale); }, false},
      {"no conditions, no voice type", [](DialogueWorld& w) { w.lydia->SetVoiceType(nullptr); }, false},
      {"fixed speaker is the base", [](DialogueWorld& w) { w.info->SetSpeaker(w.lydia); }, true},
      {"fixed speaker is another actor, whatever the conditions say",
       [](DialogueWorld& w) {
         w.info->SetSpeaker(w.ulfric);
         // This condition would accept Lydia by itself, so the expected false can come just from
         // the fixed speaker.
         w.AddCondition(ConditionFunctionTable::kGetIsID, w.lydia, 1.0f);
       },
       false},
      {"GetIsID names the base",
       [](DialogueWorld& w) {
         // Without the default dialogue flag, a true result must come from the condition.
         w.voice->SetVoiceFlags(0);
         w.AddCondition(kGetIsID, w.lydia, 1.0f);
       },
       true},
      {"GetIsID names another actor", [](DialogueWorld& w) { w.AddCondition(kGetIsID, w.ulfric, 1.0f); }, false},
      {"GetIsID of another actor OR of the base",
       [](DialogueWorld& w) {
         // The OR flag stands on the first item and joins it to the one after it: false OR true
         // lets Lydia speak.
         w.AddCondition(kGetIsID, w.ulfric, 1.0f, kOr);
         w.AddCondition(kGetIsID, w.lydia, 1.0f);
       },
       true},
      {"GetIsID of the base AND a race it does not have",
       [](DialogueWorld& w) {
         w.AddCondition(kGetIsID, w.lydia, 1.0f);
         w.AddCondition(ConditionFunctionTable::kGetIsRace, w.otherRace, 1.0f);
       },
       false},
      {"GetIsID != 1 of another actor",
       [](DialogueWorld& w) {
         // Operator 1, shifted to its place in the flags, is "not equal". GetIsID of Ulfric gives
         // 0 for Lydia, and 0 != 1 holds.
         w.AddCondition(kGetIsID, w.ulfric, 1.0f, uint8_t(1 << QRNConditionItem::kOperatorShift));
       },
       true},
      {"GetIsVoiceType compared with a global holding 1",
       [](DialogueWorld& w) {
         auto* global = w.Add(new QRNGlobal(), "OneGlobal");
         global->SetValue(1.0f);
         QRNConditionItem item;
         item.m_parameters.SetFunction(ConditionFunctionTable::kGetIsVoiceType);
         item.m_parameters.SetForm(0, w.commanderVoice);
         // With this flag the value to compare comes from m_global. Lydia does not have
         // commanderVoice, so the function gives 0, and 0 == 1 fails.
         item.m_flags = QRNConditionItem::kFlagUseGlobal;
         item.m_global = global;
         w.info->GetOrCreateConditions().AppendItem(item);
       },
       false},
      {"only conditions the editor cannot test fall back to default dialogue",
       [](DialogueWorld& w) { w.AddCondition(1, nullptr, 1.0f); }, true},
  };
  for (const SpeakerCase& speakerCase : cases) {
    SCOPED_TRACE(speakerCase.name);
    DialogueWorld world;
    speakerCase.setUp(world);
    EXPECT_EQ(CanActorBaseSpeakTopicInfo(world.info, world.lydia), speakerCase.lydiaMaySpeak);
  }
}

TEST(DialogueSpeakerTest, NullArgumentsCannotSpeak) {
  DialogueWorld world;
  // A null argument means no here, unlike the row writer, which returns true for it.
  EXPECT_FALSE(CanActorBaseSpeakTopicInfo(nullptr, world.lydia));
  EXPECT_FALSE(CanActorBaseSpeakTopicInfo(world.info, nullptr));
}

}  // namespace
