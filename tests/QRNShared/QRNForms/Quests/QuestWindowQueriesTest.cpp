// The quest's answers to other windows: the alias names of the Object
// Window's column and whether two dialogue branches are linked.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"

// Asks a quest the questions other windows put to it, on quests built in memory: the joined alias
// names, and whether a chain of topic links connects two branches. The second runs from a branch's
// topics through their infos to the linked topics and their branches.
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
  // The unnamed alias keeps its place, so two separators stand side by side.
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
  // c has no link of its own, so the pair c, a is found only from a, by way of b. A branch counts
  // as linked to itself even with no links at all.
  for (const Case& k : {Case{&a, &b, true}, Case{&b, &a, true}, Case{&a, &c, true}, Case{&c, &a, true},
                        Case{&a, &a, true}, Case{&lone, &lone, true}, Case{&a, &lone, false},
                        Case{&lone, &c, false}}) {
    EXPECT_EQ(quest.AreBranchesLinked(k.first, k.second), k.linked);
  }
  // The infos are locals destroyed before the topics, so the topics drop them first.
  ta.ForgetInfo(&ia);
  tb.ForgetInfo(&ib);
  for (QRNTopic* topic : {&ta, &tb, &tc, &tl}) quest.RemoveTopic(topic);
}
