// The unused reference aliases of a quest, its alias edits, and the two
// checks after loading: quests with an event outside the story manager and
// aliases that may speak with several voices.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerBranchNode.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerQuestNode.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"

#include "Platform/Win32/Win32.h"

namespace {

// An NPC that may speak with the voice types it is given (an NPC's own list holds one at most).
class SeveralVoicesNPC : public QRNNPC {
 public:
  // The constructor of AliasWorld puts two voices here; a case may cut the list down to one.
  std::vector<VLTVoiceType*> m_voices;
  // Appends to the caller's list and leaves what is already in it.
  void AddVoiceTypes(std::vector<VLTVoiceType*>& list) const override {
    for (VLTVoiceType* voice : m_voices) list.push_back(voice);
  }
};

// Makes a condition with its first parameter set either to a form or, when form is null, to a
// plain number such as an alias ID. A value passed together with a form is ignored.
QRNConditionItem Item(uint16_t function, QRNForm* form, uint32_t value = 0) {
  QRNConditionItem item;
  item.m_parameters.SetFunction(function);
  if (form != nullptr) item.m_parameters.SetForm(0, form);
  if (form == nullptr) item.m_parameters.Set(0, value);
  return item;
}

// A quest with one scene, an actor with two voices and a reference to that actor: the ground on
// which an alias can be reported. Members are built in this order and destroyed in reverse, so the
// handler exists before the forms are created, and the capture still listens while the handler
// goes away.
struct AliasWorld {
  ReportCapture capture;
  HandlerTestScope handler{0x1000};
  VLTVoiceType* first = new VLTVoiceType();
  VLTVoiceType* second = new VLTVoiceType();
  QRNQuest* quest = new QRNQuest();
  SeveralVoicesNPC* actor = new SeveralVoicesNPC();
  QRNObjectREFR* reference = new QRNObjectREFR();
  // Never added to the quest, so the quest reaches it only through a scene action made by Line().
  QRNTopic* spoken = new QRNTopic();   // a scene line's topic
  QRNTopic* listed = new QRNTopic();   // a topic of the quest
  VLTScene* scene = new VLTScene();

  AliasWorld() {
    quest->SetFormID(0x810, false);
    quest->SetEditorID("SampleQUST");
    actor->SetFormID(0x820, false);
    reference->SetFormID(0x821, false);
    reference->SetBaseObject(actor);
    spoken->SetFormID(0x830, false);
    listed->SetFormID(0x831, false);
    scene->SetFormID(0x840, false);
    first->SetFormID(0x850, false);
    second->SetFormID(0x851, false);
    // Registered after their IDs are set. Nothing in this struct deletes the forms; the destructor
    // leaves that to the handler's ClearData.
    for (QRNForm* form : std::initializer_list<QRNForm*>{quest, actor, reference, spoken, listed, scene, first, second}) {
      handler->AddForm(form);
    }
    actor->m_voices = {first, second};
    listed->SetSubtype(73);
    quest->AddTopic(listed);
    quest->AddScene(scene);
  }
  // Runs before the members are destroyed, so the handler is still there to be cleared.
  ~AliasWorld() {
    handler->ClearData();
    // Clearing the infos leaves their topic as the load's current one.
    QRNLoadContext::s_currentTopic = nullptr;
  }

  // The caller picks the ID instead of taking the quest's next one, so it must keep the IDs
  // distinct within a world.
  VLTRefAlias* Alias(int32_t id, const char* name) {
    auto* alias = new VLTRefAlias(quest, id);
    alias->SetName(name);
    quest->AddAlias(alias);
    return alias;
  }
  // Adds an info whose conditions keep the order of items, which matters where the first identity
  // test decides. An empty list leaves the info with no conditions, so nothing in it says who
  // speaks.
  QRNTopicInfo* Info(QRNTopic* topic, std::initializer_list<QRNConditionItem> items) {
    // The topic owns its infos.
    auto* info = new QRNTopicInfo();
    topic->AddInfo(info);
    for (const QRNConditionItem& item : items) info->GetOrCreateConditions().AppendItem(item);
    return info;
  }
  // Adds a dialogue action to the scene for the given alias. The ID is not checked against the
  // quest: one case passes 6 when alias 5 is the only one. The index is taken before the action is
  // added, while it is still the next free one.
  void Line(int32_t aliasID, QRNTopic* topic) {
    auto* action = new VLTSceneActionDialogue();
    action->SetActorAlias(aliasID);
    action->SetIndex(scene->NextActionIndex());
    action->SetTopic(topic);
    scene->AddAction(action);
  }
};

}  // namespace

// Aliases 0, 2 and 3 are references and 1 is a location. With 2 given as an ID to leave out, 0 and
// 3 remain, in the quest's order.
TEST(QuestAliasQueries, OnlyReferenceAliasesOutsideTheGivenIDsAreListed) {
  HandlerTestScope handler;
  QRNQuest quest;
  quest.AddAlias(new VLTRefAlias(&quest, 0));
  quest.AddAlias(new VLTLocAlias(&quest, 1));
  quest.AddAlias(new VLTRefAlias(&quest, 2));
  quest.AddAlias(new VLTRefAlias(&quest, 3));
  // A list view with no parent that is never shown; it just collects the rows. Creation fails if
  // the control class is not registered, which the assertion catches.
  HWND list = CreateWindowExA(0, "SysListView32", "", LVS_REPORT, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  quest.ListUnusedRefAliases(list, {2});
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  std::vector<LPARAM> rows;
  for (int row = 0; row < 2; ++row) {
    LVITEMA item = {};
    // Asks for the row's attached value alone, which is the alias pointer, so no text buffer is
    // needed.
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    rows.push_back(item.lParam);
  }
  // GetAliasAt takes a position, which here equals the alias ID because the aliases were added in
  // the order 0 to 3.
  EXPECT_EQ(rows, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(quest.GetAliasAt(0)),
                                       reinterpret_cast<LPARAM>(quest.GetAliasAt(3))}));
  DestroyWindow(list);
}

// Two quests have an event and one has none. The check is run while no story manager root exists,
// and the tree search behind it is then tried directly on a branch.
TEST(QuestChecks, AQuestWithAnEventOutsideTheStoryManagerIsReported) {
  ReportCapture capture;
  HandlerTestScope handler{0x1000};
  auto* listed = new QRNQuest();
  auto* missing = new QRNQuest();
  auto* noEvent = new QRNQuest();
  auto* node = new VLTStoryManagerQuestNode();
  auto* branch = new VLTStoryManagerBranchNode();
  const char* names[] = {"Listed", "Missing", "NoEvent"};
  QRNQuest* quests[] = {listed, missing, noEvent};
  // The names and quests arrays run in parallel; the IDs become 0x900, 0x901 and 0x902.
  for (int i = 0; i < 3; ++i) {
    quests[i]->SetFormID(0x900 + uint32_t(i), false);
    quests[i]->SetEditorID(names[i]);
    handler->AddForm(quests[i]);
  }
  listed->SetScopeEvent(0x54504353u);
  missing->SetScopeEvent(0x54504353u);
  node->SetFormID(0x910, false);
  branch->SetFormID(0x911, false);
  handler->AddForm(node);
  handler->AddForm(branch);
  // The node already holds the quest, but it hangs under no branch yet, so this alone does not
  // save the quest from being reported.
  node->AddQuest(listed, -1);
  // Without a root nothing is found; with the quest's node under a branch of
  // the root, only the quest outside it is reported.
  QRNQuest::ReportQuestsMissingFromStoryManager();
  // Builds the full expected message. The ID is padded to eight hex digits, so 0x900 reads
  // 00000900.
  auto line = [](const char* name, uint32_t id) {
    char text[128];
    std::snprintf(text, sizeof text, "Quest %s (%08X) has not been added to the story manager.", name, id);
    return std::string(text);
  };
  // Both quests with an event are reported, even the one in a node. A total of 2 also shows that
  // the quest without an event is passed over.
  EXPECT_EQ(capture.Count("has not been added to the story manager."), 2);
  EXPECT_EQ(capture.Count(line("Listed", 0x900), int(WarningCategory::Quests)), 1);
  EXPECT_EQ(capture.Count(line("Missing", 0x901), int(WarningCategory::Quests)), 1);
  // An empty branch contains nothing, and a null quest is answered with false.
  EXPECT_FALSE(TreeContainsQuest(branch, nullptr));
  ASSERT_TRUE(branch->InsertChild(node, 0, false));
  // The search has to go down two steps: from the branch to its child node, then to the quests of
  // that node.
  EXPECT_TRUE(TreeContainsQuest(branch, listed));
  EXPECT_FALSE(TreeContainsQuest(branch, missing));
  handler->ClearData();
}

// An alias is reported when its actor may use several voices, no voice types override settles the
// matter, and there is a line it may speak that does not say who speaks. Each case starts from a
// forced alias and changes one part of this.
TEST(QuestChecks, AnAliasThatMaySpeakWithSeveralVoicesIsReported) {
  struct Case {
    const char* name;
    // Called after the loop has made the alias forced to the actor's reference, so a case may
    // replace that fill.
    std::function<void(AliasWorld&, VLTRefAlias*)> setUp;
    bool reported;
  };
  const uint16_t isID = ConditionFunctionTable::kGetIsID;
  const uint16_t isRace = ConditionFunctionTable::kGetIsRace;
  const uint16_t aliasRef = ConditionFunctionTable::kGetIsAliasRef;
  const Case cases[] = {
      {"forced to the actor's reference, speaking a scene line of an open topic",
       [](AliasWorld& w, VLTRefAlias* a) {
         // An info without conditions makes the topic open: nothing limits who says it.
         w.Info(w.spoken, {});
         w.Line(a->GetAliasID(), w.spoken);
       },
       true},
      {"one voice type: never",
       [](AliasWorld& w, VLTRefAlias* a) {
         // Cutting the list to one voice leaves no doubt about the voice, although the topic is
         // open.
         w.actor->m_voices = {w.first};
         w.Info(w.spoken, {});
         w.Line(a->GetAliasID(), w.spoken);
       },
       false},
      {"a voice-type override: never",
       [](AliasWorld& w, VLTRefAlias* a) {
         // The override fixes the voice, so the actor's two voices no longer count.
         a->GetVoiceTypes().SetForm(w.first);
         w.Info(w.spoken, {});
         w.Line(a->GetAliasID(), w.spoken);
       },
       false},
      {"every info of the line's topic says who speaks it",
       [isRace](AliasWorld& w, VLTRefAlias* a) {
         // The parameter is the actor and not a race. What counts here is that the info has an
         // identity test at all.
         w.Info(w.spoken, {Item(isRace, w.actor)});
         w.Line(a->GetAliasID(), w.spoken);
       },
       false},
      {"another alias speaks the line",
       [](AliasWorld& w, VLTRefAlias* a) {
         w.Info(w.spoken, {});
         // The line goes to alias 6, so alias 5 has nothing to say.
         w.Line(a->GetAliasID() + 1, w.spoken);
       },
       false},
      {"the actor from the alias's single GetIsID, not forced",
       [isID](AliasWorld& w, VLTRefAlias* a) {
         // Replaces the forced fill set by the loop, so the actor must now come from the
         // conditions.
         a->SetFillType(VLTRefAlias::kFindMatching);
         a->GetConditions()->AppendItem(Item(isID, w.actor));
         w.Info(w.spoken, {});
         w.Line(a->GetAliasID(), w.spoken);
       },
       true},
      {"two identity tests and not forced: safe",
       [isID, isRace](AliasWorld& w, VLTRefAlias* a) {
         // With two identity tests there is no single one to take the actor from, so the alias is
         // not reported.
         a->SetFillType(VLTRefAlias::kFindMatching);
         a->GetConditions()->AppendItem(Item(isID, w.actor));
         a->GetConditions()->AppendItem(Item(isRace, w.actor));
         w.Info(w.spoken, {});
         w.Line(a->GetAliasID(), w.spoken);
       },
       false},
      {"an info of the quest whose first identity test is GetIsAliasRef of the alias",
       [aliasRef, isID](AliasWorld& w, VLTRefAlias* a) {
         // No scene line here: the alias gets its line from an info in one of the quest's topics.
         // The first identity test names alias 5 itself, and the one after it does not change
         // that.
         w.Info(w.listed, {Item(aliasRef, nullptr, uint32_t(a->GetAliasID())), Item(isID, w.actor)});
       },
       true},
      {"GetIsAliasRef after another identity test",
       [aliasRef, isID](AliasWorld& w, VLTRefAlias* a) {
         // The same two conditions in the other order. The first identity test now names the
         // actor, so the info is not counted as a line of the alias.
         w.Info(w.listed, {Item(isID, w.actor), Item(aliasRef, nullptr, uint32_t(a->GetAliasID()))});
       },
       false},
  };
  // Each case gets a fresh world, so neither infos, scene lines nor captured reports carry over to
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AliasWorld w;
    VLTRefAlias* alias = w.Alias(5, "Speaker");
    alias->SetFillType(VLTRefAlias::kForced);
    alias->SetForcedReference(w.reference);
    c.setUp(w, alias);
    QRNQuest::ReportUnsafeAliases();
    EXPECT_EQ(w.capture.Count("Unsafe alias Speaker in quest SampleQUST (00000810)"), c.reported ? 1 : 0);
    // The shorter text would also match a report about any other alias, so this shows that the one
    // above stands alone.
    EXPECT_EQ(w.capture.Count("Unsafe alias"), c.reported ? 1 : 0);
  }
}

// The quest's aliases are checked as one joined string after each edit, which shows their order
// and names together.
TEST(QuestAliasEdits, MovesStopAtTheEndsAndDuplicatesTakeTheNextFreeNumberedNameAfterTheirSource) {
  HandlerTestScope handler;
  QRNQuest quest;
  // Joins the names with commas in list order. An unnamed alias leaves an empty place, so
  // "Guard,Guard000," stands for three aliases.
  const auto names = [&quest] {
    std::string text;
    for (uint32_t i = 0; i < quest.GetAliasCount(); ++i) {
      // An empty name may give a null pointer here, which must not be added to a std::string.
      const char* name = quest.GetAliasAt(i)->GetName().c_str();
      text += std::string(i != 0 ? "," : "") + (name != nullptr ? name : "");
    }
    return text;
  };
  for (const char* name : {"Guard", "Guard000", ""}) {
    auto* alias = new VLTRefAlias(&quest, quest.TakeNextAliasID());
    alias->SetName(name);
    alias->SetFlags(VLTBaseAlias::kFlagOptional);
    quest.AddAlias(alias);
  }
  struct Move {
    uint32_t position;
    bool towardsEnd;
    bool moved;
  };
  // Three refused moves: the first alias towards the start, the last towards the end, and position
  // 3, which is past the end of three aliases. The order stays as it was.
  for (const Move& move : {Move{0, false, false}, Move{2, true, false}, Move{3, false, false}}) {
    EXPECT_EQ(quest.MoveAlias(move.position, move.towardsEnd), move.moved);
  }
  EXPECT_EQ(names(), "Guard,Guard000,");

  // Guard000 is taken, so the copy becomes Guard001. It is placed right after its source, not at
  // the end of the list.
  VLTBaseAlias* copy = quest.DuplicateAliasAt(0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(names(), "Guard,Guard001,Guard000,");
  // The three originals took IDs 0 to 2, so the copy gets 3 and the quest's next free ID moves on
  // to 4.
  EXPECT_EQ(copy->GetAliasID(), 3);
  EXPECT_EQ(quest.GetNextAliasID(), 4u);
  EXPECT_EQ(copy->GetQuest(), &quest);
  EXPECT_EQ(copy->GetFlags(), VLTBaseAlias::kFlagOptional);
  // Position 3 is now the unnamed alias, since the first copy pushed it back by one. A copy of an
  // alias without a name is numbered from UNNAMED.
  ASSERT_NE(quest.DuplicateAliasAt(3), nullptr);
  EXPECT_EQ(names(), "Guard,Guard001,Guard000,,UNNAMED000");
  // There are five aliases, so 5 is one past the last position.
  EXPECT_EQ(quest.DuplicateAliasAt(5), nullptr);

  // A move swaps the alias with its neighbour: position 1 goes to 2 here, and position 4 goes to 3
  // in the next move.
  EXPECT_TRUE(quest.MoveAlias(1, true));
  EXPECT_EQ(names(), "Guard,Guard000,Guard001,,UNNAMED000");
  EXPECT_TRUE(quest.MoveAlias(4, false));
  EXPECT_EQ(names(), "Guard,Guard000,Guard001,UNNAMED000,");
  quest.DeleteAliasAt(1);
  // Position 9 does not exist and is ignored; the deletion before it took Guard000 out.
  quest.DeleteAliasAt(9);
  EXPECT_EQ(names(), "Guard,Guard001,UNNAMED000,");
}

TEST(QuestAliasEdits, TheFirstSceneThatListsTheAliasAmongItsActorsIsFound) {
  HandlerTestScope handler{0x1000};
  auto* quest = new QRNQuest();
  auto* first = new VLTScene();
  auto* second = new VLTScene();
  for (QRNForm* form : std::initializer_list<QRNForm*>{quest, first, second}) handler->AddForm(form);
  quest->AddScene(first);
  quest->AddScene(second);
  // Alias 1 is an actor in both scenes, so the answer for it depends on the order in which the
  // scenes were added to the quest.
  first->AddActor(1);
  second->AddActor(2);
  second->AddActor(1);
  EXPECT_EQ(quest->FindSceneUsingAlias(1), first);
  EXPECT_EQ(quest->FindSceneUsingAlias(2), second);
  EXPECT_EQ(quest->FindSceneUsingAlias(3), nullptr);
  handler->ClearData();
}

// Runs the whole validation of the handler on a quest that fails both checks and compares the
// places of the two messages in the captured reports.
TEST(QuestChecks, TheValidationAfterLoadingReportsTheStoryManagerCheckBeforeTheUnsafeAliases) {
  AliasWorld w;
  VLTRefAlias* alias = w.Alias(5, "Speaker");
  alias->SetFillType(VLTRefAlias::kForced);
  alias->SetForcedReference(w.reference);
  w.Info(w.spoken, {});
  w.Line(alias->GetAliasID(), w.spoken);
  // An event on a quest that no story manager node holds is what brings the first message.
  w.quest->SetScopeEvent(0x54504353u);
  w.handler->ValidateForms();
  // The indices stay at -1 if their message never comes. As the first is required to be at least
  // 0, the second comparison also fails when the unsafe alias is not reported.
  int storyManager = -1;
  int unsafe = -1;
  for (size_t i = 0; i < w.capture.m_reports.size(); ++i) {
    const std::string& text = w.capture.m_reports[i].m_text;
    if (text == "Quest SampleQUST (00000810) has not been added to the story manager.") storyManager = int(i);
    if (text == "Unsafe alias Speaker in quest SampleQUST (00000810)") unsafe = int(i);
  }
  EXPECT_GE(storyManager, 0);
  EXPECT_GT(unsafe, storyManager);
}
