/*
 * Empties the results of a search: topic rows are deleted, each quest record's rows go before the
 * record itself, and the form arrays are cleared without deleting any form.
 */
#include "Mondrel/misc/Search/FindTextWorkingData.h"

void FindTextWorkingData::ClearResults() {
  m_scriptResults.Clear(false);
  m_formResults.Clear(false);
  for (TopicSearchRow* row : m_topicResults) delete row;
  m_topicResults.RemoveAll();
  for (QuestSearchRecord* record : m_questResults) {
    for (QuestStageSearchRow* stage : record->m_stages) delete stage;
    for (QuestObjectiveSearchRow* objective : record->m_objectives) delete objective;
    record->m_stages.RemoveAll();
    record->m_objectives.RemoveAll();
    delete record;
  }
  m_questResults.RemoveAll();
}
