// Topics, topic infos and dialogue branches: a plugin's DIAL, INFO and DLBR
// records saved back byte for byte in both byte orders (each topic's infos
// right after it in its children group), the placement of loaded infos by
// their previous info, the priority and subtype read from a topic record,
// voice file names and response numbers, moving infos within a topic, and
// the boxes topics and branches keep in dialogue views.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Flowchart/Flowchart.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Dialogue/DialogueRecordSupport.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

using dialogue_test::Z;

namespace {

// The sub-records stand in the order the save must reproduce, since the whole file is compared
// byte by byte. Numbers go through Layout so that they follow the chosen byte order.
std::string QuestRecord(bool big) {
  // As the editor writes a quest that starts enabled.
  return Layout(big)
      .Chunk("EDID", Z("SampleQUST"))
      .Chunk("DNAM", Layout(big).U16(0x11).Raw(std::string{0, 0}).U32(0).U32(0).Get())
      .Chunk("NEXT", "").Chunk("ANAM", Layout(big).U32(0).Get())
      .Get();
}

// The records refer to each other across groups: topic 0x820 names branch 0x840 and quest 0x830,
// which come later in the file, and the branch names the topic as its starting topic. A load has
// to resolve links in both directions.
std::string DialogueFile(bool big) {
  FixtureBuilder b(big);
  const std::string responses = dialogue_test::Response(big, 5, 50, 1, "Hello there.", "smiles") +
                                dialogue_test::Response(big, 0, 50, 2, "Farewell.");
  // Each topic record is followed directly by its type 7 group, labelled with the topic's form ID.
  // Info 0x822 names 0x821 as its previous info, which puts it second.
  const std::string topics =
      b.Record("DIAL", 0x820, dialogue_test::Topic(big, "SampleTopic", "Who are you?", 50, 0x840, 0x830, 0, "CUST", 0, 2)) +
      b.Group(7, 0x820,
              b.Record("INFO", 0x821, dialogue_test::Info(big, 0, 0, responses, "", "Ask")) +
                  b.Record("INFO", 0x822,
                           dialogue_test::Info(big, QRNTopicInfo::kFlagGoodbye, 0x821,
                                               dialogue_test::Response(big, 0, 50, 1, "Goodbye.")))) +
      b.Record("DIAL", 0x823, dialogue_test::Topic(big, "Hello", "", 50, 0, 0x830, 73, "HELO", 7, 1)) +
      b.Group(7, 0x823, b.Record("INFO", 0x824, dialogue_test::Info(big, 0, 0, dialogue_test::Response(big, 0, 50, 1, "Hi."))));
  return b.File(b.Group(0, CodeOf("DIAL"), topics) + b.Group(0, CodeOf("QUST"), b.Record("QUST", 0x830, QuestRecord(big))) +
                b.Group(0, CodeOf("DLBR"), b.Record("DLBR", 0x840, dialogue_test::Branch(big, "SampleBranch", 0x830, 1, 0x820))));
}

// The parameter chooses the byte order: true builds and checks a big-endian file.
class DialogueRecords : public ::testing::TestWithParam<bool> {};

// The load context's current topic is program-wide: each test leaves none behind.
class TopicRecord : public ::testing::Test {
 protected:
  // These tests load into topics that are local variables, so a pointer left here would refer to a
  // topic that no longer exists.
  ~TopicRecord() override { QRNLoadContext::s_currentTopic = nullptr; }
};

}  // namespace

TEST_P(DialogueRecords, APluginSaveWritesTopicsInfosAndBranchesBackByteForByte) {
  const bool big = GetParam();
  ReportCapture capture;
  DataFolderScope data;
  // With version control the loaded forms keep their stamps.
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  const std::string fixture = DialogueFile(big);
  data.WriteFile("Dialogue.qdp", fixture);
  data.Select({}, "Dialogue.qdp");
  ASSERT_TRUE(data->LoadFiles(false));

  // The plugin is loaded without masters, so the form IDs in memory are the same as those written
  // in the fixture.
  auto* topic = dynamic_cast<QRNTopic*>(QRNForm::LookupByID(0x820));
  auto* branch = dynamic_cast<VLTDialogueBranch*>(QRNForm::LookupByID(0x840));
  ASSERT_NE(topic, nullptr);
  ASSERT_NE(branch, nullptr);
  EXPECT_STREQ(topic->GetText(), "Who are you?");
  EXPECT_EQ(topic->GetPriority(), 50);
  EXPECT_EQ(topic->GetBranch(), branch);
  EXPECT_EQ(topic->GetQuest(), QRNForm::LookupByID(0x830));
  EXPECT_EQ(branch->GetStartingTopic(), topic);
  ASSERT_EQ(topic->GetInfoCount(), 2u);
  QRNTopicInfo* first = topic->GetInfoAt(0);
  EXPECT_EQ(first->GetFormID(), 0x821u);
  EXPECT_EQ(first->GetOwnerTopic(), topic);
  EXPECT_STREQ(first->GetPrompt(), "Ask");
  ASSERT_EQ(first->GetResponses().size(), 2u);
  EXPECT_EQ(first->GetResponses()[0].m_emotionType, 5u);
  EXPECT_STREQ(first->GetResponses()[1].GetText(), "Farewell.");
  EXPECT_EQ(topic->GetInfoAt(1)->GetInfoIndex(), 1);
  // The links were checked one by one above; this also rules out a report about any other link in
  // the file, such as those of the second topic.
  EXPECT_EQ(capture.Count("Unable to find"), 0);

  // The save goes over the file that was loaded, so reading the same name afterwards gives the new
  // bytes.
  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Dialogue.qdp");
  // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files;
  // FirstDifference supplies the message instead.
  EXPECT_TRUE(saved == fixture) << FirstDifference(saved, fixture);
  data->ClearData();
  QRNLoadSettings::bUseVersionControl.SetBool(versionControl);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, DialogueRecords, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

// The priority is a float in the record but a byte in the topic: 37.9 loses its fraction and
// becomes 37, 0.5 becomes 0, and 100.5 becomes 255. The four-letter code alone decides subtype and
// category; the unknown "ZZZZ" gives subtype 97 in category 0.
TEST_F(TopicRecord, PriorityAndSubtypeComeFromPNAMAndSNAM) {
  struct Case {
    float priority;
    uint8_t stored;
    const char* code;
    uint16_t subtype;
    uint8_t category;
  };
  const Case cases[] = {
      {100.5f, 255, "CUST", 0, 0}, {0.5f, 0, "SCEN", 14, 2}, {37.9f, 37, "GBYE", 72, 7}, {50.0f, 50, "ZZZZ", 97, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // DATA names subtype 3 of category 1; the SNAM after it decides.
    const std::string in = Layout()
                               .Chunk("EDID", Z("T")).Chunk("PNAM", Layout().U32(record_test::FloatBits(c.priority)).Get())
                               .Chunk("DATA", Layout().Raw(std::string{0, 1}).U16(3).Get())
                               .Chunk("SNAM", c.code).Chunk("TIFC", Layout().U32(0).Get())
                               .Get();
    QRNTopic topic;
    ASSERT_TRUE(world_record_test::LoadOneRecord("DIAL", in, topic));
    EXPECT_EQ(topic.GetPriority(), c.stored);
    EXPECT_EQ(topic.GetSubtype(), c.subtype);
    EXPECT_EQ(topic.GetCategory(), c.category);
    // Saved: the stored byte as a float, the subtype's code (an unknown code as read).
    const std::string expected = Layout()
                                     .Chunk("EDID", Z("T")).Chunk("PNAM", Layout().U32(record_test::FloatBits(float(c.stored))).Get())
                                     .Chunk("DATA", Layout().Raw(std::string{0, char(c.category)}).U16(c.subtype).Get())
                                     .Chunk("SNAM", c.code).Chunk("TIFC", Layout().U32(0).Get())
                                     .Get();
    // Saving does not repeat the input. PNAM comes back as the stored byte, so 100.5 is written as
    // 255.0, and DATA holds the subtype and category taken from SNAM, not the 3 and 1 that were
    // read.
    const std::string saved = world_record_test::SavedSubRecords(topic);
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
  EXPECT_EQ(SubtypeFromCode(MakeChunkID("HELO")), 73);
}

// TIFC only sets how many slots are made in advance, and a count from a file can be absurd, so it
// is capped. GetInfoCount counts the empty slots too; CompactInfos drops them, which leaves 0 for
// a topic without infos.
TEST_F(TopicRecord, AHugeInfoCountPresizesAtMost65535Slots) {
  const std::string in = Layout().Chunk("EDID", Z("T")).Chunk("TIFC", Layout().U32(0xFFFFFFF0u).Get()).Get();
  QRNTopic topic;
  ASSERT_TRUE(world_record_test::LoadOneRecord("DIAL", in, topic));
  EXPECT_EQ(topic.GetInfoCount(), QRNTopic::kMaxInfoSlots);
  topic.CompactInfos();
  EXPECT_EQ(topic.GetInfoCount(), 0u);
}

TEST_F(TopicRecord, LoadedInfosArePlacedByTheirPreviousInfo) {
  struct Placed {
    uint32_t id;
    // 0xFFFFFFFF puts the info after the last one and 0 puts it first. Any other value is the
    // number of an info to follow, and the loop below adds 0x900 to it as it does to the IDs.
    uint32_t previous;
  };
  struct Case {
    const char* name;
    uint32_t slots;
    std::vector<Placed> infos;
    // The order expected after all infos are in. In the third case 2 goes after 1, then 3 also
    // goes directly after 1 and pushes 2 back, which gives 1, 3, 2.
    std::vector<uint32_t> order;
    int warnings;
  };
  const Case cases[] = {
      {"three after the last fill the presized slots", 3, {{1, 0xFFFFFFFFu}, {2, 0xFFFFFFFFu}, {3, 0xFFFFFFFFu}}, {1, 2, 3}, 0},
      {"previous 0 goes first", 0, {{1, 0xFFFFFFFFu}, {2, 0}}, {2, 1}, 0},
      {"after a named previous", 0, {{1, 0}, {2, 1}, {3, 1}}, {1, 3, 2}, 0},
      {"a missing previous goes first and warns", 0, {{1, 0}, {2, 0x999}}, {2, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    QRNTopic topic;
    topic.SetEditorID("Placed");
    topic.SetInitialized(false);
    for (const Placed& placed : c.infos) {
      auto* info = new QRNTopicInfo();
      info->SetFormID(0x900 + placed.id, false);
      ASSERT_TRUE(topic.AddLoadedInfo(info, placed.previous == 0 || placed.previous == 0xFFFFFFFFu ? placed.previous
                                                                                                   : 0x900 + placed.previous));
    }
    if (c.slots != 0) {
      EXPECT_GE(c.slots, c.infos.size());
    }
    // Slots are compacted before the checks, so that positions run from 0 without gaps and each
    // info's stored index can be compared with its place.
    topic.CompactInfos();
    ASSERT_EQ(topic.GetInfoCount(), c.order.size());
    for (uint32_t i = 0; i < c.order.size(); ++i) {
      EXPECT_EQ(topic.GetInfoAt(i)->GetFormID(), 0x900 + c.order[i]);
      EXPECT_EQ(topic.GetInfoAt(i)->GetInfoIndex(), i);
    }
    EXPECT_EQ(capture.Count("Could not find previous info"), c.warnings);
  }
  EXPECT_FALSE(QRNTopic().AddLoadedInfo(nullptr, 0));
}

// Both moves end in the same order. Info 2 dropped on 3 goes after it, and info 3 dropped on 2
// goes before it; either way the result is 0, 1, 3, 2, 4.
TEST(TopicInfos, MovingAnInfoOntoAnotherPlacesItAfterWhenMovingDownAndBeforeWhenMovingUp) {
  for (const auto& [from, to] : std::vector<std::pair<uint32_t, uint32_t>>{{2, 3}, {3, 2}}) {
    QRNTopic topic;
    std::vector<QRNTopicInfo*> infos;
    for (uint32_t i = 0; i < 5; ++i) infos.push_back(topic.CreateInfoAt(i));
    // Cleared after the infos are created, so that the altered flags checked below can only come
    // from the move.
    for (QRNTopicInfo* info : infos) info->SetAltered(false);
    ASSERT_TRUE(topic.MoveInfoTo(infos[from], infos[to]));
    const uint32_t order[] = {0, 1, 3, 2, 4};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(topic.GetInfoAt(i), infos[order[i]]) << from << " onto " << to;
    // The move marks the swapped pair and the info just before them, 1, 2 and 3. Infos 0 and 4
    // stay unmarked.
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(infos[i]->IsAltered(), i >= 1 && i <= 3) << i;
  }
}

// The comparison is case-sensitive, and the flag is given while the info is created, so the topic
// must have its editor ID before CreateInfoAt is called.
TEST(TopicInfos, OnlyATopicNamedGOODBYEGivesNewInfosTheGoodbyeFlag) {
  for (const auto& [name, goodbye] : std::vector<std::pair<const char*, bool>>{{"GOODBYE", true}, {"Goodbye", false}}) {
    QRNTopic topic;
    topic.SetEditorID(name);
    QRNTopicInfo* info = topic.CreateInfoAt(0);
    EXPECT_EQ((info->GetInfoFlags() & QRNTopicInfo::kFlagGoodbye) != 0, goodbye) << name;
    EXPECT_EQ(info->GetOwnerTopic(), &topic);
  }
}

TEST(TopicInfos, NewResponseNumbersAreTheSmallestUnusedUpTo255) {
  QRNTopicInfo info;
  EXPECT_EQ(info.GetNextResponseNumber(), 1);
  // With 1, 2 and 255 taken the answer is 3: the search fills the first gap and does not count on
  // from the highest number, which would not fit a byte.
  for (uint8_t number : {1, 2, 255}) {
    info.GetResponses().emplace_back();
    info.GetResponses().back().m_responseNumber = number;
  }
  EXPECT_EQ(info.GetNextResponseNumber(), 3);
  info.GetResponses().clear();
  // The counter is wider than the byte it fills. A uint8_t would wrap from 255 to 0 and the loop
  // would never end.
  for (uint32_t number = 1; number <= 255; ++number) {
    info.GetResponses().emplace_back();
    info.GetResponses().back().m_responseNumber = uint8_t(number);
  }
  EXPECT_EQ(info.GetNextResponseNumber(), 0);  // none free
  QXString name;
  QRNResponse fresh;
  // A response that has not been numbered yet has no file name, so a fixed text is given instead.
  // The topic may be null in this case.
  fresh.GetVoiceFileName(nullptr, &info, name);
  EXPECT_STREQ(name.c_str(), "New Response");
}

// The prefix is the quest ID, an underscore and the topic ID, 26 characters at most. A long quest
// ID is cut to 10, which leaves 15 for the topic: 10 + 1 + 15 = 26. A short one leaves its room to
// the topic: "Q2" takes 2, so 23 letters fit. The last case fills the 26 exactly and nothing is
// cut.
TEST(TopicInfos, VoiceFilePrefixesCutQuestAndTopicIDsTo26Characters) {
  struct Case {
    std::string quest;
    std::string topic;
    std::string prefix;
  };
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const Case cases[] = {
      {"Q2", letters, "Q2_" + letters.substr(0, 23)},
      {"QuestTwelve1", letters.substr(0, 20), "QuestTwelv_" + letters.substr(0, 15)},
      {"QuestTen10", letters.substr(0, 15), "QuestTen10_" + letters.substr(0, 15)},
  };
  for (const Case& c : cases) {
    // A topic stands in for the quest, since only the editor ID of the quest form goes into the
    // prefix.
    QRNTopic quest;
    quest.SetEditorID(c.quest.c_str());
    QRNTopic topic;
    topic.SetEditorID(c.topic.c_str());
    topic.SetQuest(&quest);
    char prefix[64];
    topic.GetVoiceFilePrefix(prefix, sizeof prefix);
    EXPECT_EQ(prefix, c.prefix);
  }
}

TEST_F(TopicRecord, ANewBranchSavesEverySubRecordAndWarnsTwiceWhenLoadedBack) {
  std::string saved;
  {
    VLTDialogueBranch branch;
    branch.SetEditorID("B");
    saved = world_record_test::SavedSubRecords(branch);
  }
  EXPECT_TRUE(saved == dialogue_test::Branch(false, "B", 0, 1, 0));
  ReportCapture capture;
  VLTDialogueBranch loaded;
  ASSERT_TRUE(world_record_test::LoadOneRecord("DLBR", saved, loaded));
  // Reading the record only stores the form IDs. InitItem looks the forms up, so the warnings
  // about the two zero IDs appear only after this call.
  loaded.InitItem();
  EXPECT_EQ(capture.Count("Unable to find quest (00000000) on branch \"B\""), 1);
  EXPECT_EQ(capture.Count("Unable to find starting topic (00000000) on branch \"B\""), 1);
}

// A setting's name joins a fixed start, the category and the subtype: "sTopicSubtypeText",
// "Combat" and "VoicePowerStartShort" for subtype 45. Its text is the last part alone.
TEST(TopicSubtypes, StartUpCreatesOneStringSettingPerSubtype) {
  DialogueSubtypeTable::RegisterTopicSubtypeSettings();
  const TopicSubtype* subtype = DialogueSubtypeTable::GetSubtype(45);
  ASSERT_NE(subtype->m_setting, nullptr);
  EXPECT_STREQ(subtype->m_setting->GetName(), "sTopicSubtypeTextCombatVoicePowerStartShort");
  EXPECT_STREQ(subtype->m_setting->GetString(), "VoicePowerStartShort");
  EXPECT_STREQ(DialogueSubtypeTable::GetSubtype(0)->m_setting->GetName(), "sTopicSubtypeTextPlayerDialogueCustom");
  // The table is shared by the whole program, so the settings are released again here. The entry
  // itself stays valid, but its setting pointer becomes null.
  DialogueSubtypeTable::ReleaseTopicSubtypeSettingNames();
  EXPECT_EQ(subtype->m_setting, nullptr);
}

TEST(TopicInfos, TopicsAndBranchesHoldOneCountedBoxPerViewAndReleaseItWhenDestroyed) {
  Flowchart chart;
  FlowchartBox* box = chart.CreateBox(0, 0, 400, 200);
  QRNTopic view;  // any form stands for a view here
  {
    QRNTopic topic;
    VLTDialogueBranch branch;
    topic.SetViewNode(&view, box);
    topic.SetViewNode(&view, box);  // replaced by itself: still one entry
    branch.SetViewBox(&view, box);
    EXPECT_EQ(topic.GetViewNodeCount(), 1u);
    EXPECT_EQ(topic.GetViewNode(&view), box);
    EXPECT_EQ(branch.GetViewBox(&view), box);
    EXPECT_EQ(branch.GetViewBox(&topic), nullptr);
    // The chart, the topic and the branch hold one reference each. Removing the topic's entry
    // leaves 2, and the branch gives up its own when the block ends, which leaves the chart's.
    EXPECT_EQ(box->GetReferenceCount(), 3u);
    topic.RemoveViewNode(&view);
    EXPECT_EQ(box->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(box->GetReferenceCount(), 1u);
}

// Infos are sorted by their place in the topic, not in the list, so a[0] comes before a[2]
// although it was added later. The info added twice appears once, and a[1], which was not in the
// list, is not pulled in.
TEST(TopicInfos, OrderingAListPutsEachTopicsInfosTogetherInDialogueOrderBeforeTheOtherForms) {
  QRNTopic first;
  QRNTopic second;
  std::vector<QRNTopicInfo*> a;
  std::vector<QRNTopicInfo*> b;
  for (uint32_t i = 0; i < 3; ++i) a.push_back(first.CreateInfoAt(i));
  for (uint32_t i = 0; i < 2; ++i) b.push_back(second.CreateInfoAt(i));
  QRNTopic stranger;
  QRNFormList list;
  for (QRNForm* form : std::vector<QRNForm*>{b[1], &stranger, a[2], a[0], b[0], a[0]}) list.Add(form);
  OrderInfosByTopic(list);
  // The second topic's info came first in the list, so its infos go to the front last.
  const std::vector<QRNForm*> expected = {a[0], a[2], b[0], b[1], &stranger};
  ASSERT_EQ(list.GetSize(), expected.size());
  for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list[i], expected[i]) << i;
}

// The last info names 0x901 while the info between is deleted and belongs to the plugin alone.
// Once that info also carries the master flag it still exists in the master, so it counts as the
// previous info again and 0x902 is named.
TEST(TopicInfos, PNAMNamesTheInfoBeforeSkippingDeletedOnesThatAreNotFromAMaster) {
  QRNTopic topic;
  QRNTopicInfo* first = topic.CreateInfoAt(0);
  QRNTopicInfo* deleted = topic.CreateInfoAt(1);
  QRNTopicInfo* last = topic.CreateInfoAt(2);
  first->SetFormID(0x901, false);
  deleted->SetFormID(0x902, false);
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  EXPECT_EQ(first->GetPreviousInfoID(), 0u);
  EXPECT_EQ(last->GetPreviousInfoID(), 0x901u);
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagMasterFile);
  EXPECT_EQ(last->GetPreviousInfoID(), 0x902u);
  // A deleted info's record ends after its placement.
  deleted->SetEditorID("Gone");
  deleted->GetResponses().emplace_back();
  const std::string saved = world_record_test::SavedSubRecords(*deleted);
  const std::string expected = Layout().Chunk("EDID", Z("Gone")).Chunk("ENAM", Layout().U32(0).Get())
                                   .Chunk("PNAM", Layout().U32(0x901).Get()).Get();
  EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
}

// Deleting the children also deletes the info that was alive. The call with false succeeds but
// brings none of them back, so that info stays deleted as well.
TEST(TopicInfos, UndeletingATopicLeavesItsDeletedInfosDeleted) {
  QRNTopic topic;
  QRNTopicInfo* kept = topic.CreateInfoAt(0);
  QRNTopicInfo* deleted = topic.CreateInfoAt(1);
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  ASSERT_TRUE(topic.SetChildFormsDeleted(true, nullptr, nullptr));
  EXPECT_TRUE(kept->IsDeleted());
  ASSERT_TRUE(topic.SetChildFormsDeleted(false, nullptr, nullptr));
  EXPECT_TRUE(kept->IsDeleted());
  EXPECT_TRUE(deleted->IsDeleted());
}

// The file name is built from the shared info's topic and form ID, even though the user's own
// topic is passed in. The top byte of the ID is cleared, so 0x0100ABCD becomes 0000ABCD, and the
// response number comes last.
TEST(TopicInfos, AnInfoSharingAnothersResponsesNamesItsVoiceFilesAfterTheSharedInfo) {
  QRNTopic quest;
  quest.SetEditorID("MQ");
  QRNTopic sharedTopic;
  sharedTopic.SetEditorID("Shared");
  sharedTopic.SetQuest(&quest);
  QRNTopic ownTopic;
  ownTopic.SetEditorID("Own");
  ownTopic.SetQuest(&quest);
  QRNTopicInfo* shared = sharedTopic.CreateInfoAt(0);
  shared->SetFormID(0x0100ABCD, false);
  QRNTopicInfo* user = ownTopic.CreateInfoAt(0);
  user->SetFormID(0x0200BEEF, false);
  user->SetSharedInfo(shared);
  QRNResponse response;
  response.m_responseNumber = 2;
  QXString name;
  response.GetVoiceFileName(&ownTopic, user, name);
  EXPECT_STREQ(name.c_str(), "MQ_Shared_0000ABCD_2");
  QXString summary;
  shared->GetResponses().push_back(response);
  shared->GetResponses().back().m_text.SetText("Aye.");
  // The user has no responses of its own, so the text comes from the shared info and the marker in
  // front says so.
  user->GetResponsesText(summary, false);
  EXPECT_STREQ(summary.c_str(), "<<Shared>> Aye.");
}

TEST(TopicInfos, AnInfoHoldsItsEditorPanelsCountedAndReleasesThemWhenItGoes) {
  // The panel only counts and never deletes itself, because the test keeps it on the stack and
  // reads the count after the info has gone.
  struct CountedPanel : TopicInfoPanel {
    int m_references = 1;
    void AddRef() override { ++m_references; }
    void Release() override { --m_references; }
  };
  CountedPanel begin;
  CountedPanel scripts;
  {
    QRNTopicInfo info;
    info.SetPanel(QRNTopicInfo::kBeginFragmentPanel, &begin);
    info.SetPanel(QRNTopicInfo::kScriptPanel, &scripts);
    // Setting the same panel again must not add up: the count stays at 2, one for the panel's
    // creator and one for the info.
    info.SetPanel(QRNTopicInfo::kScriptPanel, &scripts);
    EXPECT_EQ(info.GetPanel(QRNTopicInfo::kBeginFragmentPanel), &begin);
    EXPECT_EQ(info.GetPanel(QRNTopicInfo::kEndFragmentPanel), nullptr);
    EXPECT_EQ(scripts.m_references, 2);
  }
  EXPECT_EQ(begin.m_references, 1);
  EXPECT_EQ(scripts.m_references, 1);
}

namespace {

// One file object serves all tests and is never destroyed, so forms that still point to it stay
// valid. InMaster also relies on there being just one, as it compares addresses.
QRNFile& DialogueMaster() {
  static QRNFile* file = [] {
    auto* f = new QRNFile("DialogueMaster.qdm", "NoSuchFolder\\");
    f->SetStateFlag0(true);
    return f;
  }();
  return *file;
}

// A topic of five infos in a master, under version control with user 3 ("Ada") current.
struct CheckedOutTopic {
  // Members are destroyed in reverse order, so the capture, declared first, is still in place
  // while the handler and the version control object go.
  AskCapture capture;
  HandlerTestScope handler{0x1000};
  FakeVersionControl versionControl;
  // This is read before the constructor's body runs, so it holds the value from before the fixture
  // switches the setting.
  bool previousSetting = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNTopic* topic = new QRNTopic();
  std::vector<QRNTopicInfo*> infos;

  // Version control is off while the forms are made, so creating the infos does not involve
  // check-outs. It goes on once every info is in the master with nobody holding it. The topic
  // itself is not put in the master here.
  CheckedOutTopic() {
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    handler->AddForm(topic);
    for (uint32_t i = 0; i < 5; ++i) infos.push_back(topic->CreateInfoAt(i));
    for (QRNTopicInfo* info : infos) InMaster(*info, 0);
    QRNLoadSettings::bUseVersionControl.SetBool(true);
  }
  ~CheckedOutTopic() {
    QRNLoadSettings::bUseVersionControl.SetBool(previousSetting);
    handler->ClearData();
  }
  // The holder goes into the top byte of the stamp, so user 5 gives 0x05059A0C and 0 means that
  // nobody holds the form. The file is added only once, and the altered flag is cleared last so
  // that a test sees only its own changes.
  void InMaster(QRNForm& form, uint8_t holder) {
    if (form.GetFile(0) != &DialogueMaster()) form.AddFile(&DialogueMaster());
    form.SetStamp(uint32_t(holder) << 24 | 0x00050000 | 0x9A0C);
    form.SetAltered(false);
  }
  bool CheckedOutByAda(const QRNForm& form) const { return (form.GetStamp() >> 24) == 3; }
};

}  // namespace

TEST(TopicInfos, MovingAnInfoChecksOutTheThreeInfosItChangesOrShowsWhoHoldsOne) {
  for (const bool held : {false, true}) {
    CheckedOutTopic f;
    // The held info is neither the one moved nor the one it is dropped on, but the move would
    // change it as the info before them. That is enough to refuse the whole move.
    if (held) f.InMaster(*f.infos[1], 5);
    EXPECT_EQ(f.topic->MoveInfoTo(f.infos[2], f.infos[3]), !held);
    if (!held) {
      // The infos checked out are the same three that a move marks as altered.
      for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(f.CheckedOutByAda(*f.infos[i]), i >= 1 && i <= 3) << i;
      EXPECT_EQ(f.topic->GetInfoAt(3), f.infos[2]);
      EXPECT_TRUE(f.capture.Boxes().empty());
      continue;
    }
    EXPECT_EQ(f.topic->GetInfoAt(2), f.infos[2]);  // nothing moved
    ASSERT_EQ(f.capture.Boxes().size(), 1u);
    char expected[160];
    // The message names the info that blocks the move by its form ID and shows the name of the
    // user holding it.
    std::snprintf(expected, sizeof expected, "Operation cannot be completed because:\n\tInfo (%08X) is checked out by 'Bryn'",
                  f.infos[1]->GetFormID());
    EXPECT_EQ(f.capture.Boxes()[0].m_text, expected);
    EXPECT_EQ(f.capture.Boxes()[0].m_caption, "Operation Failure");
  }
}

TEST(TopicInfos, AnInfoMovedToAnotherTopicTakesItsVoiceFilesAlongWithoutOverwritingAny) {
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  // The name of the info's file is also the name of the voice folder, so the paths below contain
  // "Base.qdm" as a folder.
  QRNFile file{"Base.qdm"};
  auto* voice = new VLTVoiceType();
  voice->SetEditorID("FemaleEven");
  handler->AddForm(voice);
  QRNTopic quest;
  quest.SetEditorID("MQ");
  QRNTopic from;
  from.SetEditorID("Old");
  from.SetQuest(&quest);
  QRNTopic to;
  to.SetEditorID("New");
  to.SetQuest(&quest);
  QRNTopicInfo* info = from.CreateInfoAt(0);
  info->SetFormID(0x0100ABCD, false);
  info->AddFile(&file);
  for (uint8_t number : {1, 2}) {
    info->GetResponses().emplace_back();
    info->GetResponses().back().m_responseNumber = number;
  }
  const std::string folderPath = "Data/Sound/Voice/Base.qdm/FemaleEven/";
  folder.Write(folderPath + "MQ_Old_0000ABCD_1.wav", "one");
  folder.Write(folderPath + "MQ_Old_0000ABCD_1.LIP", "lip");
  folder.Write(folderPath + "MQ_Old_0000ABCD_2.wav", "two");
  // The new name for response 2 is already taken. That file must survive, so the old "_2" file
  // stays where it is, while both files of response 1 are renamed.
  folder.Write(folderPath + "MQ_New_0000ABCD_2.wav", "there already");
  ASSERT_TRUE(from.MoveInfoToTopic(info, &to, true));
  EXPECT_EQ(from.GetInfoCount(), 0u);
  EXPECT_EQ(to.GetInfoAt(0), info);
  EXPECT_EQ(info->GetOwnerTopic(), &to);
  // The owner changes with the move, but the record topic still refers to the topic the info came
  // from.
  EXPECT_EQ(info->GetRecordTopic().m_form, &from);
  EXPECT_EQ(folder.Read(folderPath + "MQ_New_0000ABCD_1.wav"), "one");
  EXPECT_EQ(folder.Read(folderPath + "MQ_New_0000ABCD_1.LIP"), "lip");
  EXPECT_FALSE(std::filesystem::exists(folder.GetPath() / (folderPath + "MQ_Old_0000ABCD_1.wav")));
  EXPECT_EQ(folder.Read(folderPath + "MQ_New_0000ABCD_2.wav"), "there already");
  EXPECT_EQ(folder.Read(folderPath + "MQ_Old_0000ABCD_2.wav"), "two");
  info->AddFile(nullptr);
  handler->ClearData();
}

// A link is refused when the info already has it, when the index has no info (1 here), and when an
// info flagged for a single link already has one. Each refusal returns false and leaves the links
// as they were.
TEST(TopicInfos, LinksAreAddedOnceAndASingleLinkInfoTakesOnlyOne) {
  QRNTopic topic;
  QRNTopic first;
  QRNTopic second;
  QRNTopicInfo* info = topic.CreateInfoAt(0);
  EXPECT_TRUE(topic.AddInfoLinkTopic(0, &first));
  EXPECT_FALSE(topic.AddInfoLinkTopic(0, &first));
  EXPECT_FALSE(topic.AddInfoLinkTopic(1, &first));
  info->SetInfoFlags(QRNTopicInfo::kFlagSingleLinkTo);
  EXPECT_FALSE(topic.AddInfoLinkTopic(0, &second));
  ASSERT_EQ(info->GetLinkToTopics().size(), 1u);
  // A shared info's user says its responses under copies of its conditions.
  QRNTopic sharedTopic;
  QRNTopicInfo* shared = sharedTopic.CreateInfoAt(0);
  shared->GetConditions()->AppendItem(QRNConditionItem());
  // The new user goes to the end of the topic. It points to the shared info for its responses but
  // gets conditions of its own, copied from it.
  QRNTopicInfo* user = topic.AddSharedInfoUser(shared);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->GetSharedInfo(), shared);
  EXPECT_EQ(user->GetConditions()->GetCount(), 1u);
  EXPECT_EQ(topic.GetInfoAt(1), user);
}

TEST(TopicInfos, ADuplicatedInfoFollowsItsOriginalWithItsResponsesAndPrompt) {
  QRNTopic topic;
  QRNTopicInfo* original = topic.CreateInfoAt(0);
  QRNTopicInfo* last = topic.CreateInfoAt(1);
  original->SetPrompt("Ask");
  original->GetResponses().emplace_back();
  original->GetResponses().back().m_text.SetText("Hello there.");
  std::vector<QRNTopicInfo*> copies;
  // The copy takes index 1, directly after its original, and the info that stood there moves on to
  // 2.
  EXPECT_EQ(topic.DuplicateInfos({original}, &copies), 1u);
  ASSERT_EQ(copies.size(), 1u);
  QRNTopicInfo* copy = copies[0];
  ASSERT_EQ(topic.GetInfoCount(), 3u);
  EXPECT_EQ(topic.GetInfoAt(1), copy);
  EXPECT_EQ(topic.GetInfoAt(2), last);
  EXPECT_EQ(copy->GetInfoIndex(), 1);
  EXPECT_EQ(copy->GetOwnerTopic(), &topic);
  EXPECT_STREQ(copy->GetPrompt(), "Ask");
  ASSERT_EQ(copy->GetResponses().size(), 1u);
  EXPECT_STREQ(copy->GetResponses()[0].GetText(), "Hello there.");
  EXPECT_TRUE(copy->IsAltered());
  // Into another topic, at its end.
  QRNTopic other;
  // An index of -1 means the end of the target topic, which is slot 0 here because that topic is
  // still empty.
  QRNTopicInfo* moved = topic.DuplicateInfo(original, &other, -1);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(other.GetInfoAt(0), moved);
  EXPECT_EQ(moved->GetOwnerTopic(), &other);
}

TEST(TopicInfos, AMasterTopicAnotherUserHoldsIsSavedAsAStub) {
  for (const bool held : {false, true}) {
    CheckedOutTopic f;
    f.topic->SetEditorID("Held");
    // The fixture puts only the infos in the master, so the topic is added here, held by user 5 or
    // by nobody.
    f.InMaster(*f.topic, held ? 5 : 0);
    f.topic->SetFlags(f.topic->GetFlags() | QRNForm::kFlagMasterFile);
    f.topic->SaveData();
    // The record is read from a buffer that all saves share, so the header and length are taken
    // before it is freed.
    const QRNRecordHeader header = QRNRecordHeader::Decode(QRNRecordBuffer::GetData(), false);
    const uint32_t length = QRNRecordBuffer::GetLength();
    QRNRecordBuffer::Free();
    EXPECT_EQ((header.m_flags & 0x4000) != 0, held);
    // The stub holds the editor ID alone.
    const uint32_t stub = QRNRecordBuffer::kHeaderSize + uint32_t(Layout().Chunk("EDID", Z("Held")).Size());
    // This checks both ways: a held topic is exactly as long as the stub, and a free one is not.
    EXPECT_EQ(length == stub, held) << length;
  }
}

namespace {

// Topics.qdm, a master file: topic 0x820 "T" with three infos 0x821..0x823 in dialogue order,
// each with an editor ID ("Info0".."Info2") and a TPIC naming the topic.
std::string MasterWithThreeInfos() {
  FixtureBuilder master(false);
  std::string infos;
  for (uint32_t i = 0; i < 3; ++i) {
    const std::string named = Layout().Chunk("EDID", Z(("Info" + std::to_string(i)).c_str()))
                                  .Chunk("TPIC", Layout().U32(0x820).Get()).Get();
    // The previous info runs in a chain: 0 for the first, then 0x821 and 0x822, so the infos load
    // in the order of their IDs.
    infos += master.Record("INFO", 0x821 + i,
                           dialogue_test::Info(false, 0, i == 0 ? 0 : 0x820 + i,
                                               dialogue_test::Response(false, 0, 50, 1, "Hi."), named));
  }
  std::string file = master.File(master.Group(
      0, CodeOf("DIAL"), master.Record("DIAL", 0x820, dialogue_test::Topic(false, "T", "", 50, 0, 0, 0, "CUST", 0, 3)) +
                             master.Group(7, 0x820, infos)));
  file[8] = 1;  // the header record's master-file flag
  return file;
}

// A plugin whose header names Topics.qdm, so that its records override the master's.
std::string PluginOfTopicsMaster(const std::string& body) {
  const std::string header = Layout()
                                 .Sig("HEDR").U16(12).U32(QRNFile::kHeaderVersionBits).U32(5).U32(0x900)
                                 .Chunk("MAST", Z("Topics.qdm")).Chunk("DATA", std::string(8, '\0'))
                                 .Sig("INTV").U16(4).U32(1)
                                 .Get();
  // The size field leaves out the record header itself, which is 24 bytes: five 4-byte fields and
  // two 2-byte ones.
  return Layout().Sig("QRN4").U32(uint32_t(header.size())).U32(0).U32(0).U32(0).U16(40).U16(0).Get() + header + body;
}

// The record of that type and form ID in a saved little-endian file: its
// header flags and its sub-records ("" and flags 0 when there is none).
struct SavedRecord {
  bool found = false;
  uint32_t flags = 0;
  std::string subRecords;
};
SavedRecord FindSavedRecord(const std::string& file, const char (&type)[5], uint32_t formID) {
  // Each byte goes through uint8_t first, because char may be signed and a byte of 0x80 or more
  // would then spill ones into the upper bits.
  const auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(file[at])) | uint32_t(uint8_t(file[at + 1])) << 8 | uint32_t(uint8_t(file[at + 2])) << 16 |
           uint32_t(uint8_t(file[at + 3])) << 24;
  };
  // The search looks for the four letters anywhere in the file, so it also meets group labels such
  // as "DIAL". The form ID at offset 12 sorts those out; the size is at 4, the flags at 8 and the
  // data at 24.
  for (size_t at = file.find(type); at != std::string::npos && at + 24 <= file.size(); at = file.find(type, at + 1)) {
    if (u32(at + 12) != formID) continue;
    const uint32_t size = u32(at + 4);
    if (at + 24 + size > file.size()) break;
    return SavedRecord{true, u32(at + 8), file.substr(at + 24, size)};
  }
  return {};
}

// Loads Topics.qdm with Delete.qdp as the active plugin.
bool LoadTopicsAndPlugin(DataFolderScope& data) {
  data.Select({"Topics.qdm"}, "Delete.qdp");
  return data->LoadFiles(false);
}

// Writes Topics.qdm and an empty Delete.qdp naming it, and loads them.
bool LoadTopicsAndEmptyPlugin(DataFolderScope& data) {
  // The plugin starts without records, so whatever a test finds in it after saving comes from its
  // own edits.
  data.WriteFile("Topics.qdm", MasterWithThreeInfos());
  data.WriteFile("Delete.qdp", PluginOfTopicsMaster(""));
  return LoadTopicsAndPlugin(data);
}

}  // namespace

TEST(TopicInfos, AnInfoDeletedByAPluginKeepsItsPlaceInItsTopic) {
  ReportCapture capture;
  DataFolderScope data;
  data.WriteFile("Topics.qdm", MasterWithThreeInfos());
  FixtureBuilder plugin(false);
  // The middle info deleted, its record naming no previous info.
  const std::string deleted = Layout().Chunk("ENAM", Layout().U32(0).Get()).Chunk("PNAM", Layout().U32(0).Get()).Get();
  const std::string body = plugin.Group(
      0, CodeOf("DIAL"), plugin.Record("DIAL", 0x820, dialogue_test::Topic(false, "T", "", 50, 0, 0, 0, "CUST", 0, 3)) +
                             plugin.Group(7, 0x820, plugin.Record("INFO", 0x822, deleted, QRNForm::kFlagDeleted)));
  data.WriteFile("Delete.qdp", PluginOfTopicsMaster(body));
  data.Select({"Topics.qdm"}, "Delete.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* topic = dynamic_cast<QRNTopic*>(QRNForm::LookupByID(0x820));
  ASSERT_NE(topic, nullptr);
  ASSERT_EQ(topic->GetInfoCount(), 3u);
  EXPECT_EQ(topic->GetInfoAt(1)->GetFormID(), 0x822u);
  EXPECT_TRUE(topic->GetInfoAt(1)->IsDeleted());
  EXPECT_EQ(topic->GetInfoAt(2)->GetFormID(), 0x823u);
  data->ClearData();
}

TEST(TopicInfos, AMasterInfoDeletedInTheEditorIsSavedWithItsPlacementAndLoadsBackDeleted) {
  ReportCapture capture;
  DataFolderScope data;
  ASSERT_TRUE(LoadTopicsAndEmptyPlugin(data));
  auto* info = dynamic_cast<QRNTopicInfo*>(QRNForm::LookupByID(0x822));
  ASSERT_NE(info, nullptr);
  // As the topic panel's Delete does.
  info->TryCheckOut();
  info->SetDeleted(true);
  ASSERT_TRUE(info->IsDeleted());
  ASSERT_TRUE(data->Save(nullptr));

  const SavedRecord saved = FindSavedRecord(data.ReadFile("Delete.qdp"), "INFO", 0x822);
  ASSERT_TRUE(saved.found);
  EXPECT_NE(saved.flags & QRNForm::kFlagDeleted, 0u);
  // The deleted info is cut short after its placement: the responses are gone, but TPIC and PNAM
  // still say which topic it belongs to and that it follows 0x821.
  const std::string expected = Layout().Chunk("EDID", Z("Info1")).Chunk("ENAM", Layout().U32(0).Get())
                                   .Chunk("TPIC", Layout().U32(0x820).Get()).Chunk("PNAM", Layout().U32(0x821).Get()).Get();
  EXPECT_TRUE(saved.subRecords == expected) << FirstDifference(saved.subRecords, expected);

  data->ClearData();
  // The plain loader is used here, because the other one would write an empty plugin over the file
  // just saved. The forms were cleared, so the topic has to be looked up again.
  ASSERT_TRUE(LoadTopicsAndPlugin(data));
  auto* topic = dynamic_cast<QRNTopic*>(QRNForm::LookupByID(0x820));
  ASSERT_NE(topic, nullptr);
  ASSERT_EQ(topic->GetInfoCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(topic->GetInfoAt(i)->GetFormID(), 0x821u + i) << i;
    EXPECT_EQ(topic->GetInfoAt(i)->IsDeleted(), i == 1) << i;
  }
  data->ClearData();
}

// Only the topic is deleted by hand. Its infos must follow, and each needs a deleted record of its
// own that names the topic, or the reload could not show them deleted as well.
TEST(TopicInfos, AMasterTopicDeletedInTheEditorSavesItsInfosDeletedAndLoadsBackDeletedWithThem) {
  ReportCapture capture;
  DataFolderScope data;
  ASSERT_TRUE(LoadTopicsAndEmptyPlugin(data));
  auto* topic = dynamic_cast<QRNTopic*>(QRNForm::LookupByID(0x820));
  ASSERT_NE(topic, nullptr);
  topic->SetDeleted(true);
  ASSERT_TRUE(topic->IsDeleted());
  ASSERT_TRUE(data->Save(nullptr));

  const std::string file = data.ReadFile("Delete.qdp");
  const SavedRecord savedTopic = FindSavedRecord(file, "DIAL", 0x820);
  ASSERT_TRUE(savedTopic.found);
  EXPECT_NE(savedTopic.flags & QRNForm::kFlagDeleted, 0u);
  for (uint32_t i = 0; i < 3; ++i) {
    const SavedRecord savedInfo = FindSavedRecord(file, "INFO", 0x821 + i);
    ASSERT_TRUE(savedInfo.found) << i;
    EXPECT_NE(savedInfo.flags & QRNForm::kFlagDeleted, 0u) << i;
    EXPECT_NE(savedInfo.subRecords.find(Layout().Chunk("TPIC", Layout().U32(0x820).Get()).Get()), std::string::npos) << i;
  }

  data->ClearData();
  ASSERT_TRUE(LoadTopicsAndPlugin(data));
  topic = dynamic_cast<QRNTopic*>(QRNForm::LookupByID(0x820));
  ASSERT_NE(topic, nullptr);
  EXPECT_TRUE(topic->IsDeleted());
  ASSERT_EQ(topic->GetInfoCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(topic->GetInfoAt(i)->GetFormID(), 0x821u + i) << i;
    EXPECT_TRUE(topic->GetInfoAt(i)->IsDeleted()) << i;
  }
  data->ClearData();
}

TEST(TopicInfos, AResponseSoundNamingASoundMarkerTakesItsDescriptorAndAMarkerWithoutOneKeepsItsID) {
  HandlerTestScope handler(0x5000);
  auto* descriptor = new VLTSoundDescriptorForm();
  descriptor->SetFormID(0x5001, false);
  handler->AddForm(descriptor);
  auto* marker = new QRNSound();
  marker->SetFormID(0x5002, false);
  handler->AddForm(marker);
  marker->SetDescriptor(descriptor);
  auto* bare = new QRNSound();
  bare->SetFormID(0x5003, false);
  handler->AddForm(bare);
  {
    // The block ends the topic and its responses before the handler's forms are cleared, while the
    // descriptor they point to still exists.
    QRNTopic topic;
    QRNTopicInfo* info = topic.CreateInfoAt(0);
    info->SetFormID(0x5004, false);
    info->GetResponses().resize(3);
    std::vector<QRNResponse>& responses = info->GetResponses();
    responses[0].m_sound.SetID(0x5002);
    responses[1].m_sound.SetID(0x5003);
    responses[2].m_sound.SetID(0x5999);  // names nothing
    // InitItem turns the ID into a form. A marker is replaced by its descriptor, a marker without
    // one keeps its ID but gives no form, and an ID that names nothing is reset to 0.
    for (QRNResponse& response : responses) response.InitItem(info);
    EXPECT_EQ(responses[0].m_sound.m_form, descriptor);
    EXPECT_EQ(responses[1].m_sound.m_form, nullptr);
    EXPECT_EQ(responses[1].m_sound.m_id, 0x5003u);
    EXPECT_EQ(responses[2].m_sound.m_form, nullptr);
    EXPECT_EQ(responses[2].m_sound.m_id, 0u);
  }
  handler->ClearData();
}

TEST(TopicInfos, ASubtypeSetInTheEditorSavesItsCodeAndLoadsBackFromIt) {
  for (const auto& [subtype, code] : std::vector<std::pair<uint16_t, std::string>>{{0, "CUST"}, {14, "SCEN"}, {73, "HELO"}}) {
    QRNTopic topic;
    topic.SetEditorID("T");
    topic.SetSubtype(subtype);
    // The category is set by hand to match the subtype, since loading takes both from the code and
    // the two topics are compared below.
    topic.SetCategory(DialogueSubtypeTable::GetSubtype(subtype)->m_category);
    const std::string saved = world_record_test::SavedSubRecords(topic);
    EXPECT_NE(saved.find(Layout().Chunk("SNAM", code).Get()), std::string::npos) << code;
    QRNTopic loaded;
    ASSERT_TRUE(world_record_test::LoadOneRecord("DIAL", saved, loaded));
    EXPECT_EQ(loaded.GetSubtype(), subtype) << code;
    EXPECT_EQ(loaded.GetCategory(), topic.GetCategory()) << code;
    // This test does not use the fixture that resets the pointer, so it does so itself before the
    // loaded topic goes out of scope.
    QRNLoadContext::s_currentTopic = nullptr;
  }
}

TEST(TopicInfos, TheTopicStoreSortsByPriorityThenEditorIDOrByEditorIDAlone) {
  HandlerTestScope handler;
  const std::pair<const char*, float> topics[] = {{"beta", 50}, {"Alpha", 20}, {"gamma", 90}, {"alpha2", 50}};
  for (const auto& [name, priority] : topics) {
    auto* topic = new QRNTopic();
    topic->SetEditorID(name);
    topic->SetPriority(priority);
    handler->AddForm(topic);
  }
  const auto order = [&] {
    std::string names;
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeDIAL); ++i) {
      names += std::string(handler->GetFormAt(kFormTypeDIAL, i)->GetFormEditorID()) + " ";
    }
    return names;
  };
  // Higher priorities come first, so gamma with 90 leads and Alpha with 20 is last. The two topics
  // with 50 are ordered by editor ID, which puts alpha2 before beta.
  SortTopicList(true);
  EXPECT_EQ(order(), "gamma alpha2 beta Alpha ");
  SortTopicList(false);
  EXPECT_EQ(order(), "Alpha alpha2 beta gamma ");
  handler->ClearData();
}

// Subtype 73 is enough by itself, whatever the number of lines. For subtype 0 all three must hold:
// the topic is 0xC8, the info is a goodbye and it has exactly one response. With a shared info the
// shared responses are counted, and an info without a topic gives false.
TEST(TopicInfos, NonMenuInfosAreThoseOfNonMenuSubtypesAndSingleLineGoodbyesOfTopicC8) {
  struct Case {
    const char* name;
    uint16_t subtype;
    uint32_t topicID;
    uint16_t flags;
    uint32_t responses;
    bool shared;  // the responses are a shared info's
    bool nonMenu;
  };
  const Case cases[] = {
      {"a menu topic's line", 0, 0x900, 0, 1, false, false},
      {"a greeting", 73, 0x900, 0, 2, false, true},
      {"a single-line goodbye of C8", 0, 0xC8, QRNTopicInfo::kFlagGoodbye, 1, false, true},
      {"a two-line goodbye of C8", 0, 0xC8, QRNTopicInfo::kFlagGoodbye, 2, false, false},
      {"a single-line goodbye elsewhere", 0, 0x900, QRNTopicInfo::kFlagGoodbye, 1, false, false},
      {"a goodbye of C8 sharing one line", 0, 0xC8, QRNTopicInfo::kFlagGoodbye, 1, true, true},
  };
  for (const Case& c : cases) {
    QRNTopic topic;
    topic.SetFormID(c.topicID, false);
    topic.SetSubtype(c.subtype);
    QRNTopicInfo* info = topic.CreateInfoAt(0);
    info->SetInfoFlags(c.flags);
    QRNTopicInfo shared;
    QRNTopicInfo* speaking = c.shared ? &shared : info;
    if (c.shared) info->SetSharedInfo(&shared);
    speaking->GetResponses().resize(c.responses);
    EXPECT_EQ(info->IsNonMenuInfo(), c.nonMenu) << c.name;
  }
  EXPECT_FALSE(QRNTopicInfo().IsNonMenuInfo());
}

TEST(TopicInfos, CopyingToAnInfoChecksItOutAndCopiesOnlyWhenItDiffers) {
  struct Case {
    const char* name;
    bool firstOnly;
    bool same;
    bool held;
    bool copied;
  };
  const Case cases[] = {
      {"whole, different", false, false, false, true},  {"whole, the same", false, true, false, false},
      {"whole, held", false, false, true, false},       {"first line, different", true, false, false, true},
      {"first line, the same", true, true, false, false}, {"first line, held", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckedOutTopic f;
    QRNTopicInfo* source = f.infos[0];
    QRNTopicInfo* target = f.infos[1];
    // Both infos start with two empty responses, so they differ only in what is set below.
    for (QRNTopicInfo* info : {source, target}) info->GetResponses().resize(2);
    source->GetResponses()[0].m_text.SetText("Hello there.");
    source->GetResponses()[1].m_text.SetText("Farewell.");
    source->SetInfoFlags(QRNTopicInfo::kFlagRandom);
    if (c.same) {
      target->GetResponses()[0].m_text.SetText("Hello there.");
      // When only the first line is copied, the second line and the flags are left different,
      // which shows that they do not count as a difference there.
      if (!c.firstOnly) {
        target->GetResponses()[1].m_text.SetText("Farewell.");
        target->SetInfoFlags(QRNTopicInfo::kFlagRandom);
      }
    }
    if (c.held) f.InMaster(*target, 5);
    EXPECT_EQ(c.firstOnly ? source->CopyFirstResponseToInfo(target) : source->CopyToInfo(target), c.copied);
    // An info that already matches is neither checked out nor marked as altered, and no box
    // appears. A held one is left alone too, but one box tells the user.
    EXPECT_EQ(f.CheckedOutByAda(*target), c.copied);
    EXPECT_EQ(target->IsAltered(), c.copied);
    EXPECT_EQ(f.capture.Boxes().size(), c.held ? 1u : 0u);
    if (!c.copied) continue;
    EXPECT_STREQ(target->GetResponses()[0].GetText(), "Hello there.");
    // The first line alone leaves the rest of the info as it was.
    EXPECT_STREQ(target->GetResponses()[1].GetText(), c.firstOnly ? "" : "Farewell.");
    EXPECT_EQ(target->GetInfoFlags(), c.firstOnly ? 0 : QRNTopicInfo::kFlagRandom);
    // The copy stays in its own slot.
    EXPECT_EQ(target->GetOwnerTopic(), f.topic);
    EXPECT_EQ(target->GetInfoIndex(), 1);
    EXPECT_EQ(f.topic->GetInfoAt(1), target);
  }
  QRNTopicInfo empty;
  QRNTopicInfo other;
  other.GetResponses().resize(1);
  // Copying a first line needs one on both sides, so an info without responses is refused as
  // source and as target.
  EXPECT_FALSE(empty.CopyFirstResponseToInfo(&other));
  EXPECT_FALSE(other.CopyFirstResponseToInfo(&empty));
  EXPECT_FALSE(other.CopyToInfo(nullptr));
}
