#pragma once
// A quest objective's index and state, with the two tests the quest's
// objective list and the objective script commands use.

#include <cstdint>

struct QuestObjective {
  // States: 0 none, 1 displayed, 2 completed, 3 completed and displayed,
  // 4 failed, 5 failed and displayed.
  uint16_t m_index = 0;
  uint8_t m_state = 0;
};

// True for the displayed states 1, 3 and 5.
inline bool IsQuestObjectiveDisplayed(const QuestObjective& objective) {
  return objective.m_state == 1 || objective.m_state == 3 || objective.m_state == 5;
}

// -1, 0 or 1 by index (unsigned 16-bit); 0 when either is null.
inline int CompareQuestObjectiveIndex(const QuestObjective* a, const QuestObjective* b) {
  if (a == nullptr || b == nullptr) return 0;
  if (a->m_index < b->m_index) return -1;
  return a->m_index > b->m_index ? 1 : 0;
}
