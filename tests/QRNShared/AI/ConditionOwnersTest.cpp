// What a condition list learns from its owner: the quest (a scene's parent,
// a topic info's topic's), the scene (a quest's first
// scene, through a topic or topic info to their quest, a working copy as its
// real form) and the story event (a quest's, or the nearest event node's up a
// story-manager node's parents, a loop of parents giving none).

#include "QRNShared/AI/QRNCondition.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Builds one sub-record with a four-letter code and a 32-bit value. The array reference of size 5
// accepts only a literal of four letters plus its terminator, so a code of the wrong length does
// not compile. Results can be joined with + when a record needs several sub-records.
std::string OwnerWord(const char (&code)[5], uint32_t value) {
  return Bytes().Chunk(code, Bytes().U32(value).Get()).Get();
}

}  // namespace

// The forms are loaded from a small data file first, because the owners refer to each other by
// form ID. PNAM holds a scene's quest or a node's parent, and ENAM a node's event. Scene 0x820
// names 0x911, which the file does not contain, so quest 0x811 stays without scenes.
TEST(ConditionOwners, ScenesAndEventsComeFromTheOwnersQuestOrNodes) {
  ReportCapture capture;
  DataFolderScope data;
  data.WriteFile("Owners.qdp",
                 BuildDataFile(false, {},
                               {{"QUST", 0x810, "MainQuest"},
                                {"QUST", 0x811, "EmptyQuest"},
                                {"SCEN", 0x820, "OtherScene", 0, OwnerWord("PNAM", 0x811 + 0x100)},
                                {"SCEN", 0x821, "FirstScene", 0, OwnerWord("PNAM", 0x810)},
                                {"SCEN", 0x822, "SecondScene", 0, OwnerWord("PNAM", 0x810)},
                                {"SMEN", 0x830, "", 0, OwnerWord("PNAM", 0x5B) + OwnerWord("ENAM", MakeChunkID("CLOC"))},
                                {"SMEN", 0x835, "", 0, OwnerWord("ENAM", 0)},
                                {"SMBN", 0x831, "Branch", 0, OwnerWord("PNAM", 0x830)},
                                {"SMBN", 0x833, "LoopA", 0, OwnerWord("PNAM", 0x834)},
                                {"SMBN", 0x834, "LoopB", 0, OwnerWord("PNAM", 0x833)},
                                {"SMQN", 0x832, "Quests", 0, OwnerWord("PNAM", 0x831)}}));
  data.Select({}, "Owners.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // The cast gives null both for a missing form and for one that is not a quest, so the single
  // assertion below covers both.
  auto* quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(0x810));
  ASSERT_NE(quest, nullptr);
  QRNForm* first = QRNForm::LookupByID(0x821);
  ASSERT_NE(first, nullptr);

  // These owners are built in memory and are not in the data file. They form the chain topic info,
  // topic, quest, while orphan stops at the first step because it has no topic.
  QRNTopic topic;
  topic.SetQuest(quest);
  QRNTopicInfo info;
  info.SetTopic(&topic);
  QRNTopicInfo orphan;
  // The working copy shares form ID 0x810 with the loaded quest but is another object. The scenes
  // point to the loaded one, so comparing addresses would find no scene for the copy.
  QRNQuest working;
  working.MakeTemporary();
  working.SetFormID(0x810, false);
  struct SceneCase {
    const char* name;
    const QRNForm* owner;
    const QRNForm* scene;
  };
  // A scene answers with itself: 0x822 gives 0x822, although the first scene of its quest is
  // 0x821. The other owners that lead to the quest give 0x821.
  for (const SceneCase& c : {SceneCase{"scene", QRNForm::LookupByID(0x822), QRNForm::LookupByID(0x822)},
                             SceneCase{"quest", quest, first},
                             SceneCase{"quest without scenes", QRNForm::LookupByID(0x811), nullptr},
                             SceneCase{"topic", &topic, first},
                             SceneCase{"topic info", &info, first},
                             SceneCase{"topic info without topic", &orphan, nullptr},
                             SceneCase{"working copy", &working, first},
                             SceneCase{"node", QRNForm::LookupByID(0x831), nullptr},
                             SceneCase{"none", nullptr, nullptr}}) {
    EXPECT_EQ(GetOwnerScene(c.owner), c.scene) << c.name;
  }

  const uint32_t cloc = MakeChunkID("CLOC");
  // Has to come before the event cases, since the quest, its scene and the topic info all take
  // their event from this object.
  quest->SetScopeEvent(MakeChunkID("KILL"));
  struct EventCase {
    const char* name;
    const QRNForm* owner;
    uint32_t event;
  };
  // The quest node climbs two steps, 0x832 to 0x831 to 0x830, before it meets CLOC. Nodes 0x833
  // and 0x834 are each other's parent and have no event, so a climb without an end condition would
  // never return.
  for (const EventCase& c : {EventCase{"quest", quest, MakeChunkID("KILL")},
                             EventCase{"quest without event", QRNForm::LookupByID(0x811), QRNQuest::kNoEvent},
                             EventCase{"event node", QRNForm::LookupByID(0x830), cloc},
                             EventCase{"branch node", QRNForm::LookupByID(0x831), cloc},
                             EventCase{"quest node", QRNForm::LookupByID(0x832), cloc},
                             EventCase{"loop of parents", QRNForm::LookupByID(0x833), QRNQuest::kNoEvent},
                             EventCase{"event node without event", QRNForm::LookupByID(0x835), QRNQuest::kNoEvent},
                             EventCase{"scene of the quest", first, MakeChunkID("KILL")},
                             EventCase{"topic info", &info, MakeChunkID("KILL")},
                             EventCase{"topic info without topic", &orphan, QRNQuest::kNoEvent},
                             EventCase{"none", nullptr, QRNQuest::kNoEvent}}) {
    EXPECT_EQ(GetOwnerEvent(c.owner), c.event) << c.name;
  }
  // The quest itself: a scene's parent quest, a topic info's topic's quest.
  EXPECT_EQ(GetOwnerQuest(first), quest);
  EXPECT_EQ(GetOwnerQuest(&info), quest);
  EXPECT_EQ(GetOwnerQuest(QRNForm::LookupByID(0x820)), nullptr);  // its parent is no loaded form
  // The capture has run since before the files were loaded, so this covers all the calls above:
  // owners that lead to no quest, such as orphan and scene 0x820, must give their empty answer
  // without this report.
  EXPECT_EQ(capture.Count("Failed to get owner quest for unowned conditions.", int(WarningCategory::Quests)), 0);
}
