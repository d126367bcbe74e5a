// Quest objectives' displayed test and index order, and the quest's
// start-game flag.

#include "QRNShared/QRNForms/Quests/QuestObjective.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/Quests/QRNQuest.h"

TEST(QuestObjective, OnlyTheDisplayedStatesCountAsDisplayed) {
  const bool displayed[] = {false, true, false, true, false, true, false, false};
  for (uint8_t state = 0; state < 8; ++state) {
    QuestObjective objective;
    objective.m_state = state;
    EXPECT_EQ(IsQuestObjectiveDisplayed(objective), displayed[state]) << int(state);
  }
}

TEST(QuestObjective, IndexesCompareUnsignedAndANullObjectIsEqual) {
  QuestObjective low{1, 0}, high{0xFFFF, 0}, same{1, 5};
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
