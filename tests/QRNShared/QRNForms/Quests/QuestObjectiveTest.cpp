// Quest objectives' displayed test and index order, and the quest's
// start-game flag.

#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/Quests/QRNQuest.h"

// Checks the rules that work on an objective's state and index alone, then the quest calls that
// change a flag or the state of all its objectives at once. Everything is built in memory, with no
// record loaded.
TEST(QuestObjective, OnlyTheDisplayedStatesCountAsDisplayed) {
  // States 1, 3 and 5 count as displayed but 7 does not, so testing the lowest bit alone would be
  // wrong.
  const bool displayed[] = {false, true, false, true, false, true, false, false};
  for (uint8_t state = 0; state < 8; ++state) {
    QRNQuestObjective objective;
    objective.SetState(state);
    EXPECT_EQ(IsQuestObjectiveDisplayed(objective), displayed[state]) << int(state);
  }
}

TEST(QuestObjective, IndexesCompareUnsignedAndANullObjectIsEqual) {
  QRNQuestObjective low, high, same;
  low.SetIndex(1);
  // Read as a signed 16-bit number this would be -1 and sort before 1.
  high.SetIndex(0xFFFF);
  same.SetIndex(1);
  // The differing state must not affect the comparison, which still gives 0.
  same.SetState(5);
  EXPECT_EQ(CompareQuestObjectiveIndex(&high, &low), 1);
  EXPECT_EQ(CompareQuestObjectiveIndex(&low, &high), -1);
  EXPECT_EQ(CompareQuestObjectiveIndex(&low, &same), 0);
  EXPECT_EQ(CompareQuestObjectiveIndex(nullptr, &low), 0);
  EXPECT_EQ(CompareQuestObjectiveIndex(&low, nullptr), 0);
}

TEST(QuestObjective, StartGameEnabledChangesBitZeroOnly) {
  QRNQuest quest;
  quest.SetQuestFlags(0xA5A4);
  quest.SetStartGameEnabled(true);
  EXPECT_EQ(quest.GetQuestFlags(), 0xA5A5);
  quest.SetStartGameEnabled(false);
  EXPECT_EQ(quest.GetQuestFlags(), 0xA5A4);
}

// Bit 0 survives both calls: completing turns 0 and 4 into 2, and 1 and 5 into 3; failing turns 0
// into 4 and 1 into 5.
TEST(QuestObjective, CompletingOrFailingAllKeepsWhetherEachIsDisplayed) {
  const uint8_t states[] = {0, 1, 4, 5};
  const uint8_t completed[] = {2, 3, 2, 3};
  const uint8_t failed[] = {4, 5, 4, 5};
  for (bool complete : {true, false}) {
    QRNQuest quest;
    for (uint8_t i = 0; i < 4; ++i) {
      auto* objective = new QRNQuestObjective;
      // Ascending indexes keep the sorted list in the order of the tables.
      objective->SetIndex(i);
      objective->SetState(states[i]);
      quest.AddObjective(objective);
    }
    complete ? quest.CompleteAllObjectives() : quest.FailAllObjectives();
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(quest.GetObjectiveAt(i)->GetState(), complete ? completed[i] : failed[i]) << i;
    }
  }
}
