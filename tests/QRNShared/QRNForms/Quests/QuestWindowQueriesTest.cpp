// The quest's answers to other windows: the alias names of the Object
// Window's column, whether two dialogue branches are linked, the topic
// picker's filter and the unused reference aliases.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

TEST(QuestWindowQueries, TheAliasNamesAreJoinedAndNoAliasesReadNone) {
  QRNQuest quest;
  std::string text;
  quest.GetAliasNamesText(text);
  EXPECT_EQ(text, "-NONE-");
  for (const char* name : {"A", "", "B"}) {
    auto* alias = new VLTLocAlias;
    alias->SetName(name);
    quest.AddAlias(alias);
  }
  quest.GetAliasNamesText(text);
  EXPECT_EQ(text, "A, , B");
}

TEST(QuestWindowQueries, BranchesLinkedInACycleAreFoundInEitherOrderAndTheSearchEnds) {
  QRNQuest quest;
  VLTDialogueBranch a, b, c, lone;
  QRNTopic ta, tb, tc, tl;
  QRNTopicInfo ia, ib;
  ta.SetBranch(&a);
  tb.SetBranch(&b);
  tc.SetBranch(&c);
  tl.SetBranch(&lone);
  for (QRNTopic* topic : {&ta, &tb, &tc, &tl}) quest.AddTopic(topic);
  // a -> b -> a, and b -> c.
  ia.AddLinkToTopic(&tb);
  ib.AddLinkToTopic(&ta);
  ib.AddLinkToTopic(&tc);
  ta.InsertInfoAt(0, &ia);
  tb.InsertInfoAt(0, &ib);
  struct Case {
    const QRNForm* first;
    const QRNForm* second;
    bool linked;
  };
  for (const Case& k : {Case{&a, &b, true}, Case{&b, &a, true}, Case{&a, &c, true}, Case{&c, &a, true},
                        Case{&a, &a, true}, Case{&lone, &lone, true}, Case{&a, &lone, false},
                        Case{&lone, &c, false}}) {
    EXPECT_EQ(quest.AreBranchesLinked(k.first, k.second), k.linked);
  }
  ta.ForgetInfo(&ia);
  tb.ForgetInfo(&ib);
  for (QRNTopic* topic : {&ta, &tb, &tc, &tl}) quest.RemoveTopic(topic);
}

TEST(QuestWindowQueries, ThePickerFilterKeepsTopicsByModeAndAnInfoLessFilterRejectsNothingOnTheInfo) {
  VLTDialogueBranch top, inner;
  inner.SetBranchFlags(0);
  QRNTopic player, combat, linked, nested;
  combat.SetSubtype(73);  // a category 7 topic
  linked.SetBranch(&top);
  nested.SetBranch(&inner);
  QRNTopicInfo info;
  info.AddLinkToTopic(&linked);
  ASSERT_TRUE(linked.AddInfo(&info));
  using Filter = QRNQuest::TopicPickerFilter;
  auto filter = [](uint32_t mode, const QRNTopicInfo* edited, uint8_t topLevel, uint8_t sameCategory) {
    Filter f;
    f.m_mode = mode;
    f.m_info = edited;
    f.m_topLevelOnly = topLevel;
    f.m_sameCategory = sameCategory;
    return f;
  };
  struct Case {
    Filter filter;
    const QRNTopic* topic;
    bool kept;
  };
  const Case cases[] = {
      {filter(QRNQuest::kPickLinkTopic, &info, 0, 0), &player, true},
      {filter(QRNQuest::kPickLinkTopic, &info, 0, 0), &linked, false},   // already linked
      {filter(QRNQuest::kPickLinkTopic, nullptr, 0, 0), &linked, true},  // no info: nothing to test against
      {filter(QRNQuest::kPickLinkTopic, nullptr, 0, 0), &combat, false},
      {filter(QRNQuest::kPickInfoTopic, &info, 0, 1), &combat, false},
      {filter(QRNQuest::kPickInfoTopic, &info, 0, 1), &linked, false},  // the info's own topic
      {filter(QRNQuest::kPickInfoTopic, nullptr, 0, 1), &combat, true},
      {filter(QRNQuest::kPickInfoTopic, &info, 1, 0), &nested, false},
      {filter(QRNQuest::kPickInfoTopic, &info, 1, 0), &player, true},  // no branch stays
      {filter(QRNQuest::kPickViewTopic, &info, 0, 0), &player, false},  // no view
      {filter(1, &info, 0, 0), &player, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(QRNQuest::PickerKeepsTopic(cases[i].filter, cases[i].topic), cases[i].kept) << i;
  }
  // Without a picker window the topic is only tested.
  EXPECT_TRUE(QRNQuest::FilterPickerTopic(filter(QRNQuest::kPickLinkTopic, nullptr, 0, 0), &player));
  linked.ForgetInfo(&info);
}

TEST(QuestWindowQueries, UnusedReferenceAliasesAreListedAndLocationAliasesNever) {
  QRNQuest quest;
  for (int32_t id : {1, 2, 3}) {
    VLTBaseAlias* alias = id == 2 ? static_cast<VLTBaseAlias*>(new VLTLocAlias) : new VLTRefAlias;
    alias->SetAliasID(id);
    quest.AddAlias(alias);
  }
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_POPUP | LVS_REPORT, 0, 0, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  quest.ListUnusedRefAliases(list, {1});
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  LVITEMA row{};
  row.mask = LVIF_PARAM;
  SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&row));
  EXPECT_EQ(reinterpret_cast<VLTBaseAlias*>(row.lParam), quest.GetAliasByID(3));
  DestroyWindow(list);
}
