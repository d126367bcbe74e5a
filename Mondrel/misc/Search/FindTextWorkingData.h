#pragma once
// The text search window's working data (dialog extra data 8): the result
// containers of the last search, the tab shown, the sort key and the case
// flag of the last search. The window owns the records the lists point to.

#include <cstdint>

#include "Mondrel/misc/Search/SearchResultOrdering.h"
#include "QXCore/QXSimpleList.h"
#include "QXCore/QXTArray.h"

class QRNForm;

// A quest with matches: its stages with a matching log entry and its
// matching objectives, as the stage and objective lists show them.
struct QuestSearchRecord {
  QRNForm* m_quest = nullptr;
  QXSimpleList<QuestStageSearchRow*> m_stages;
  QXSimpleList<QuestObjectiveSearchRow*> m_objectives;
};

struct FindTextWorkingData {
  QXTArray<QRNForm*> m_scriptResults;
  QXSimpleList<TopicSearchRow*> m_topicResults;
  QXTArray<QRNForm*> m_formResults;
  QXSimpleList<QuestSearchRecord*> m_questResults;
  int32_t m_currentTab = 0;
  // Twice the column index, plus one for descending order.
  int32_t m_sortKey = 0;
  uint8_t m_caseSensitive = 0;

  FindTextWorkingData() = default;
  FindTextWorkingData(const FindTextWorkingData&) = delete;
  FindTextWorkingData& operator=(const FindTextWorkingData&) = delete;
  ~FindTextWorkingData() { ClearResults(); }

  // Empties every result container and frees the records in them.
  void ClearResults();
};
