// The walks over a quest's own forms (editable, deleted, listed, run) and the
// counts and alias tests of its dialogue.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QuestDialogueCounts.h"
#include "QRNShared/QRNForms/Quests/QuestFormWalks.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

// Runs the quest form walks and dialogue queries on a small world of two quests, three topics and
// a branch, rebuilt for each test. A walk takes a form type and a request, whose fields supply the
// quest, the list window, the form to leave out or the operation to run. Whether a form may be
// edited depends on its version control stamp, so the world turns that global setting on and puts
// the old value back at the end. The master file is created on first use and shared by all the
// worlds.
QRNFile& WalksMaster() {
  static QRNFile* file = [] {
    auto* f = new QRNFile("WalksMaster.qdm", "NoSuchFolder\\");
    f->SetStateFlag0(true);
    return f;
  }();
  return *file;
}

// Quests 0x810 (topics 0x830, 0x831 and branch 0x840) and 0x811 (topic 0x832),
// all of a master file under version control, free to check out.
struct WalksWorld {
  AskCapture capture;
  HandlerTestScope handler{0x1000};
  FakeVersionControl versionControl;
  // Initialised before the constructor body switches the setting on, so it holds the value the
  // destructor has to restore.
  bool previousSetting = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNQuest* quest = new QRNQuest();
  QRNQuest* other = new QRNQuest();
  QRNTopic* first = new QRNTopic();
  QRNTopic* second = new QRNTopic();
  QRNTopic* foreign = new QRNTopic();
  VLTDialogueBranch* branch = new VLTDialogueBranch();

  WalksWorld() {
    const struct {
      QRNForm* form;
      uint32_t id;
    } forms[] = {{quest, 0x810}, {other, 0x811}, {first, 0x830}, {second, 0x831}, {foreign, 0x832}, {branch, 0x840}};
    for (const auto& f : forms) {
      f.form->SetFormID(f.id, false);
      handler->AddForm(f.form);
      f.form->AddFile(&WalksMaster());
      // The top byte names the user who holds the form. It is zero here, so nobody holds it; user
      // 5 would make the whole value 0x05059A0C.
      f.form->SetStamp(0x00050000 | 0x9A0C);
      f.form->SetAltered(false);
    }
    // Ownership is set on the forms themselves; nothing here adds them to a quest's own lists.
    first->SetQuest(quest);
    second->SetQuest(quest);
    foreign->SetQuest(other);
    branch->SetQuest(quest);
    QRNLoadSettings::bUseVersionControl.SetBool(true);
  }
  ~WalksWorld() {
    QRNLoadSettings::bUseVersionControl.SetBool(previousSetting);
    // The handler deletes the forms added to it, which is why the world has no deletes of its own.
    handler->ClearData();
  }
};

// The list's rows in their item data's order (the walks keep the handler's order, which is not the test's).
std::vector<QRNForm*> Rows(HWND list) {
  std::vector<QRNForm*> rows;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    LVITEMA item{};
    // Only the item data is requested; it carries the form pointer that the walk stored with the
    // row.
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    rows.push_back(reinterpret_cast<QRNForm*>(item.lParam));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Puts expected forms into the same address order as Rows, so that a comparison tests which forms
// are listed, and how often, but not their order.
std::vector<QRNForm*> Sorted(std::vector<QRNForm*> forms) {
  std::sort(forms.begin(), forms.end());
  return forms;
}

}  // namespace

TEST(QuestFormWalks, OwnedFormsAreEditableUntilAnotherUserHoldsOneAndAreDeletedTogether) {
  WalksWorld w;
  QuestFormWalkRequest request;
  request.m_quest = w.quest;
  EXPECT_EQ(GetOwningQuest(w.branch), w.quest);
  EXPECT_EQ(GetOwningQuest(w.quest), nullptr);
  // The quest owns no scene: editable, and deleting them changes nothing.
  EXPECT_TRUE(AllOwnedFormsEditable(kFormTypeSCEN, request));
  EXPECT_TRUE(DeleteOwnedForms(kFormTypeSCEN, request));
  for (QRNForm* form : std::initializer_list<QRNForm*>{w.first, w.second, w.foreign, w.branch}) {
    EXPECT_FALSE(form->IsDeleted());
  }
  // Another quest's topic held by user 5 does not matter; one of the quest's own does.
  w.foreign->SetStamp(5u << 24 | 0x00050000 | 0x9A0C);
  EXPECT_TRUE(AllOwnedFormsEditable(kFormTypeDIAL, request));
  w.second->SetStamp(5u << 24 | 0x00050000 | 0x9A0C);
  EXPECT_FALSE(AllOwnedFormsEditable(kFormTypeDIAL, request));
  // One held topic makes the whole call fail. Once its stamp is reset below, the same request
  // succeeds.
  EXPECT_FALSE(DeleteOwnedForms(kFormTypeDIAL, request));
  EXPECT_FALSE(w.second->IsDeleted());
  w.second->SetStamp(0x00050000 | 0x9A0C);
  EXPECT_TRUE(DeleteOwnedForms(kFormTypeDIAL, request));
  EXPECT_TRUE(w.first->IsDeleted());
  EXPECT_TRUE(w.second->IsDeleted());
  // This topic is still held by user 5, but it belongs to the other quest, so it neither blocks
  // the deletion nor takes part in it. The branch is spared because it is of another type.
  EXPECT_FALSE(w.foreign->IsDeleted());
  EXPECT_FALSE(w.branch->IsDeleted());
}

TEST(QuestFormWalks, ListsTakeEveryFormOfTheTypeOrAllButTheRequestedAndDeletedOnesOrTheQuestsScenes) {
  WalksWorld w;
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_POPUP | LVS_REPORT, 0, 0, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  w.foreign->SetDeleted(true);
  QuestFormWalkRequest request;
  request.m_list = list;
  request.m_except = w.first;
  AddFormsToList(kFormTypeDIAL, request);
  // The plain list ignores both the exception and the deleted state, so all three topics appear,
  // whichever quest owns them.
  EXPECT_EQ(Rows(list), Sorted({w.first, w.second, w.foreign}));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  AddFormsToListExcept(kFormTypeDIAL, request);
  // The first topic is the exception and the foreign one is deleted, which leaves one row.
  EXPECT_EQ(Rows(list), (std::vector<QRNForm*>{w.second}));
  // The quest's scenes as rows.
  auto* scene = new VLTScene();
  scene->SetFormID(0x850, false);
  w.handler->AddForm(scene);
  w.quest->AddScene(scene);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  w.quest->AddScenesToList(list);
  // The other quest has no scenes, so its call must leave the single row alone.
  w.other->AddScenesToList(list);
  EXPECT_EQ(Rows(list), (std::vector<QRNForm*>{scene}));
  DestroyWindow(list);
  // The runs visit the quest's topics (branches) until the operation says stop.
  std::vector<QRNForm*> visited;
  request.m_quest = w.quest;
  // The operation answers true for the first form and false for the second. The branch run
  // therefore completes and returns true, while the topic run stops at its first topic and returns
  // false.
  request.m_run = [&visited](QRNForm* form) {
    visited.push_back(form);
    return visited.size() < 2;
  };
  EXPECT_TRUE(ForEachBranchRun(kFormTypeDLBR, request));
  EXPECT_FALSE(ForEachTopicRun(kFormTypeDIAL, request));
  ASSERT_EQ(visited.size(), 2u);
  EXPECT_EQ(visited[0], w.branch);
  // Either topic may come first, since the walk follows the handler's order.
  EXPECT_TRUE(visited[1] == w.first || visited[1] == w.second);
}

TEST(QuestFormWalks, ResponsesAreCountedAndAliasesFoundInTheQuestItsConditionsAndScenes) {
  WalksWorld w;
  auto* guard = new VLTRefAlias(w.quest, 4);
  w.quest->AddAlias(guard);
  w.quest->AddAlias(new VLTRefAlias(w.quest, 5));
  auto* info = new QRNTopicInfo();
  auto* plain = new QRNTopicInfo();
  for (QRNTopicInfo* i : {info, plain}) {
    i->GetResponses().resize(i == info ? 3 : 2);
    w.first->AddInfo(i);
  }
  // Constructed with the quest but never added to it, so HasAlias must go by the quest's list and
  // not by what the alias says.
  VLTRefAlias stray(w.quest, 9);
  EXPECT_TRUE(w.quest->HasAlias(guard));
  EXPECT_FALSE(w.quest->HasAlias(&stray));
  EXPECT_FALSE(w.quest->HasAlias(nullptr));
  // Starts at 1 to show that the count is added to: 1 + 3 + 2 gives 6, and a null topic adds
  // nothing.
  uint32_t total = 1;
  CountTopicResponses(w.first, total);
  CountTopicResponses(nullptr, total);
  EXPECT_EQ(total, 6u);
  // GetIsAliasRef naming alias 4 in the first topic's info.
  QRNConditionItem item;
  ASSERT_TRUE(item.SetFunction(ConditionFunctionTable::kGetIsAliasRef));
  item.m_parameters.Set(0, 4);
  info->GetOrCreateConditions().AppendItem(item);
  EXPECT_TRUE(TopicUsesAlias(w.first, guard));
  // Alias 5 exists in the quest, but no condition names it; the second topic has no infos to
  // search.
  EXPECT_FALSE(TopicUsesAlias(w.first, w.quest->GetRefAliasByID(5)));
  EXPECT_FALSE(TopicUsesAlias(w.second, guard));
  // A scene's dialogue action for alias 4 on the topic whose info has conditions; alias 5 speaks the other topic.
  VLTScene scene;
  for (const auto& line : {std::pair<int32_t, QRNTopic*>{4, w.first}, std::pair<int32_t, QRNTopic*>{5, w.second}}) {
    auto* action = new VLTSceneActionDialogue();
    action->SetActorAlias(line.first);
    // The index is asked for after the previous action has joined the scene, so the scene can take
    // that action into account.
    action->SetIndex(scene.NextActionIndex());
    action->SetTopic(line.second);
    scene.AddAction(action);
  }
  EXPECT_TRUE(SceneUsesAliasConditions(&scene, 4));
  // Alias 5 has an action, but its topic carries no conditions; alias 6 has no action at all. Both
  // therefore give false.
  EXPECT_FALSE(SceneUsesAliasConditions(&scene, 5));
  EXPECT_FALSE(SceneUsesAliasConditions(&scene, 6));
  // The owners of lists naming a form, each once.
  QXTHashMap<const QRNCondition*, QRNForm*> map;
  QRNCondition named, again, unnamed;
  QRNConditionItem isID;
  isID.m_parameters.SetForm(0, w.foreign);
  named.AppendItem(isID);
  again.AppendItem(isID);
  map.Insert(&named, w.first);
  // A second list with the same owner, so a walk that reported one owner for each matching list
  // would return the first topic twice.
  map.Insert(&again, w.first);
  map.Insert(&unnamed, w.second);
  std::vector<QRNForm*> owners;
  ConditionOwnersUsingForm(map, w.foreign, owners);
  EXPECT_EQ(owners, (std::vector<QRNForm*>{w.first}));
}
