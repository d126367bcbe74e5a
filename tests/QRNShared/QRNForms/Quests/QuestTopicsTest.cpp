// The quest's registry of its topics: per branch for player and favor
// dialogue, per category for the others; orphaned topics joining a branch
// (a new container branch when the quest has none) with their reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/RecordsTestSupport.h"

// Runs a quest's topic registry through AddTopic and RemoveTopic and reads the result back from
// the topic lists, the subtype query and the branch rows. The subtype picks the category (0 here
// gives 0, 3 and 4 give 1, 73 gives 7), and in categories 0 and 1 the topic's branch picks the
// list. A topic without a branch in those two is an orphan: it joins an existing branch's list, or
// a new branch is made and the topic is left without a quest. Forms here are mostly locals, so
// several tests take them out of the quest before they go out of scope.
TEST(QuestTopics, ABranchKeepsItsEntryWhenItsLastTopicLeavesAndGetsANewListForTheNext) {
  QRNQuest quest;
  VLTDialogueBranch branch;
  QRNTopic first;
  QRNTopic second;
  for (QRNTopic* topic : {&first, &second}) {
    topic->SetBranch(&branch);
    quest.AddTopic(topic);
  }
  const std::vector<QRNTopic*>* list = quest.GetTopicList(0, &branch);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(first.GetQuest(), &quest);
  EXPECT_TRUE(quest.HasTopicOfSubtype(0, nullptr));
  EXPECT_FALSE(quest.HasTopicOfSubtype(72, nullptr));
  quest.RemoveTopic(&first);
  quest.RemoveTopic(&second);
  EXPECT_EQ(quest.GetTopicList(0, &branch), nullptr);
  quest.AddTopic(&first);
  ASSERT_NE(quest.GetTopicList(0, &branch), nullptr);
  EXPECT_EQ(quest.GetTopicList(0, &branch)->size(), 1u);
  // Other categories have one list each.
  QRNTopic hello;
  hello.SetSubtype(73);
  quest.AddTopic(&hello);
  EXPECT_EQ(quest.GetTopicList(7, nullptr)->size(), 1u);
  EXPECT_TRUE(quest.HasTopicOfSubtype(73, nullptr));
  EXPECT_FALSE(quest.HasTopicOfSubtype(73, &branch));
  // Every topic once: the branches' lists first, then the categories'.
  EXPECT_EQ(quest.GetAllTopics(), (std::vector<QRNTopic*>{&first, &hello}));
}

// The quest has no branch to offer, so AddTopic makes a DLBR form in the data handler, named from
// the quest's editor ID plus a number: "MQ01" gives "MQ01NewBranch0". The orphan still ends
// without a quest, which is why two reports mention it and one of them tells of the new branch.
TEST(QuestTopics, AnOrphanInAQuestWithoutBranchesGetsANewContainerAndLosesItsQuest) {
  HandlerTestScope handler;
  ReportCapture capture;
  QRNQuest quest;
  quest.SetEditorID("MQ01");
  QRNTopic orphan;
  quest.AddTopic(&orphan);
  EXPECT_EQ(orphan.GetQuest(), nullptr);
  EXPECT_EQ(capture.Count("Orphaned topic"), 2);
  EXPECT_EQ(capture.Count(". Created new container branch."), 1);
  ASSERT_EQ(handler->GetFormCount(kFormTypeDLBR), 1u);
  QRNForm* created = handler->GetFormAt(kFormTypeDLBR, 0);
  EXPECT_STREQ(created->GetFormEditorID(), "MQ01NewBranch0");
  EXPECT_TRUE(created->IsAltered());
  // ClearData on the next line empties the handler while the quest still lives, so the quest has
  // to let go of the created branch first.
  quest.RemoveBranch(0, created);
  handler->ClearData();
}

// Subtypes 3 and 4 both fall in category 1. The member is added first so that a branch is already
// known there; the orphan then lands in that branch's list, keeps the quest and causes a single
// report.
TEST(QuestTopics, AnOrphanFavorTopicJoinsTheListOfTheFirstBranch) {
  ReportCapture capture;
  QRNQuest quest;
  VLTDialogueBranch branch;
  QRNTopic member;
  member.SetSubtype(3);
  member.SetBranch(&branch);
  quest.AddTopic(&member);
  QRNTopic orphan;
  orphan.SetSubtype(4);
  quest.AddTopic(&orphan);
  EXPECT_EQ(orphan.GetQuest(), &quest);
  EXPECT_EQ(quest.GetTopicList(1, &branch)->size(), 2u);
  EXPECT_EQ(capture.Count("Orphaned topic"), 1);
}

TEST(QuestTopics, AnOrphanLeavesTheBranchListItWasFiledInWhenRemovedOrMoved) {
  ReportCapture capture;
  QRNQuest quest;
  QRNQuest other;
  VLTDialogueBranch branch;
  VLTDialogueBranch otherBranch;
  QRNTopic member;
  member.SetBranch(&branch);
  quest.AddTopic(&member);
  QRNTopic kept;
  kept.SetBranch(&otherBranch);
  other.AddTopic(&kept);
  for (const char* step : {"removed", "moved"}) {
    SCOPED_TRACE(step);
    QRNTopic orphan;
    quest.AddTopic(&orphan);
    ASSERT_EQ(quest.GetTopicList(0, &branch)->size(), 2u);
    // The orphan has no branch that could lead to its list, so removal has to find it in the list
    // it was filed in. A leftover entry would point to a local that dies at the end of this pass.
    quest.RemoveTopic(&orphan);
    EXPECT_EQ(quest.GetTopicList(0, &branch)->size(), 1u);
    EXPECT_EQ(quest.GetAllTopics(), (std::vector<QRNTopic*>{&member}));
    if (std::string(step) == "moved") {
      // Filed anew, the orphan follows the other quest's branch, and nothing of it may reappear in
      // the first quest.
      other.AddTopic(&orphan);
      EXPECT_EQ(other.GetAllTopics(), (std::vector<QRNTopic*>{&kept, &orphan}));
      EXPECT_EQ(quest.GetAllTopics(), (std::vector<QRNTopic*>{&member}));
      other.RemoveTopic(&orphan);
      EXPECT_EQ(other.GetAllTopics(), (std::vector<QRNTopic*>{&kept}));
    }
  }
  // The member's own list is still its branch's.
  quest.RemoveTopic(&member);
  EXPECT_EQ(quest.GetTopicList(0, &branch), nullptr);
}

namespace {

// Accepts one topic.
class OneTopicFilter : public QRNQuest::ITopicFilterFunctor {
 public:
  explicit OneTopicFilter(const QRNTopic* topic) : m_topic(topic) {}
  bool operator()(const QRNTopic* topic) const override { return topic == m_topic; }

 private:
  const QRNTopic* m_topic;
};

}  // namespace

TEST(QuestTopics, TheBranchRowsStartWithOneNullRowAndSkipDeletedLowerAndFilteredBranches) {
  QRNQuest quest;
  VLTDialogueBranch top;
  VLTDialogueBranch lower;
  VLTDialogueBranch deleted;
  VLTDialogueBranch empty;
  // With its flags cleared this branch no longer counts as top level; the others keep the flags
  // they were constructed with.
  lower.SetBranchFlags(0);
  QRNTopic topics[3];
  VLTDialogueBranch* owners[3] = {&top, &lower, &deleted};
  for (int i = 0; i < 3; ++i) {
    topics[i].SetBranch(owners[i]);
    quest.AddTopic(&topics[i]);
  }
  // A branch can be registered without a topic. It gets a row when there is no filter, but a
  // filter drops it, since none of its topics can be accepted.
  quest.AddBranch(0, &empty);
  deleted.SetFlags(deleted.GetFlags() | QRNForm::kFlagDeleted);

  struct Case {
    bool topLevelOnly;
    const QRNQuest::ITopicFilterFunctor* filter;
    std::vector<QRNForm*> rows;
  };
  const OneTopicFilter second(&topics[1]);
  const Case cases[] = {
      {false, nullptr, {nullptr, &top, &lower, &empty}},
      {true, nullptr, {nullptr, &top, &empty}},
      {false, &second, {nullptr, &lower}},
  };
  for (const Case& c : cases) {
    std::vector<QRNForm*> rows;
    quest.ListDialogueBranches(rows, 0, c.topLevelOnly, c.filter);
    EXPECT_EQ(rows, c.rows);
  }
  // A second quest's rows join the same list without a second null row.
  std::vector<QRNForm*> rows;
  quest.ListDialogueBranches(rows, 0, true, nullptr);
  quest.ListDialogueBranches(rows, 1, false, nullptr);
  EXPECT_EQ(rows, (std::vector<QRNForm*>{nullptr, &top, &empty}));
  // Topics and branches are declared after the quest and so are destroyed before it; both are
  // taken out here so that it holds no pointer to a dead object.
  for (QRNTopic& topic : topics) quest.RemoveTopic(&topic);
  for (VLTDialogueBranch* branch : {&top, &lower, &deleted, &empty}) quest.RemoveBranch(0, branch);
}
