#pragma once
// List-view sort callbacks (LVM_SORTITEMS) of the text search window's
// result lists. The key is 2 x column, plus 1 for descending order. Equal
// values compare as 1, so the result is never 0; an odd key swaps -1 and 1;
// a key past the list's columns gives 1 (-1 when odd). UI thread.

#include "Platform/Win32/Win32.h"

#include <cstdint>

#include "QXCore/QXSimpleList.h"

class QRNForm;

// A row of the quest-stage list: the quest and the stage index.
struct QuestStageSearchRow {
  QRNForm* m_quest = nullptr;
  int32_t m_index = 0;
};

// A row of the quest-objective list: the quest, the objective index and its text.
struct QuestObjectiveSearchRow {
  QRNForm* m_quest = nullptr;
  int32_t m_index = 0;
  const char* m_text = "";
};

// A row of the topic list: the topic, the name of its category as the list
// shows it (from the dialogue subtype table when the record is made), and
// the topic's infos that matched the search.
struct TopicSearchRow {
  QRNForm* m_topic = nullptr;
  const char* m_categoryName = "";
  QXSimpleList<QRNForm*> m_infos;
};

// Rows are TopicSearchRow: keys 0/1 by category name (no case), 2/3 by the
// topics' editor IDs by byte value (case counts).
int CALLBACK CompareTopicSearchRows(LPARAM a, LPARAM b, LPARAM key);
// Rows are forms: keys 0/1 by type name, 2/3 by editor ID (a game setting by
// its setting name), both without regard to case.
int CALLBACK CompareFormSearchRows(LPARAM a, LPARAM b, LPARAM key);
// Rows are QuestStageSearchRow: keys 0/1 by the quests' editor IDs (no
// case), 2/3 by stage index, the larger first.
int CALLBACK CompareStageSearchRows(LPARAM a, LPARAM b, LPARAM key);
// Rows are QuestObjectiveSearchRow: keys 0/1 quest editor IDs, 2/3 objective
// indexes (larger first), 4/5 objective texts (no case).
int CALLBACK CompareObjectiveSearchRows(LPARAM a, LPARAM b, LPARAM key);

// The leveled actor report's rows (LvlActorUsage), key +-(column + 1): |key|
// 1 the actors' editor IDs, 2 the zones' editor IDs (empty without zone),
// both without regard to case; |key| 3 to 7 counter |key| - 3 (Easy, Medium,
// Hard, Boss, None), the larger first. -1, 0 or 1; a negative key swaps -1
// and 1. A key naming no column (0 or past 7) compares equal.
int CALLBACK CompareLeveledActorRows(LPARAM a, LPARAM b, LPARAM key);
