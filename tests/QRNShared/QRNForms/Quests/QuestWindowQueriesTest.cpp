// The quest's answers to other windows: the alias names of the Object
// Window's column and whether two dialogue branches are linked.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"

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
