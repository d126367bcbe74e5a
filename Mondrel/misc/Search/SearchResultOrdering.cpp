/*
 * Turns the two row pointers a list view passes to its sort callback into an order, with column
 * and direction packed in the key. The four search-list callbacks shift the key right by one to
 * pick a column, then hand a single "a goes first" test to Ordered, which flips the sign for an
 * odd key. The leveled actor callback takes a signed key instead and can answer 0.
 */
#include "Mondrel/misc/Search/SearchResultOrdering.h"

#include "Mondrel/misc/Reports/LvlActorUsage.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include <cstring>

namespace {

constexpr uint8_t kFormTypeGameSetting = 3;

// The base result (a before b: -1, otherwise 1), swapped for an odd key.
int Ordered(bool aFirst, LPARAM key) {
  // Key 3 is column 1 descending: 3 >> 1 is 1 and the low bit is set, so a row that would give -1
  // gives 1.
  const int result = aFirst ? -1 : 1;
  return (key & 1) ? -result : result;
}

int PastColumns(LPARAM key) { return (key & 1) ? -1 : 1; }

// Null text counts as empty and so sorts ahead of longer text; equal texts give false.
bool LessNoCase(const char* a, const char* b) { return _stricmp(a ? a : "", b ? b : "") < 0; }

const char* EditorIDOf(const QRNForm* form) { return form != nullptr ? form->GetFormEditorID() : ""; }

const char* SearchNameOf(const QRNForm* form) {
  if (form == nullptr) return "";
  if (form->GetFormTypeByte() == kFormTypeGameSetting) {
    const char* name = static_cast<const GameSetting*>(form)->GetName();
    // A game setting without a name is compared as empty text.
    return name != nullptr ? name : "";
  }
  return form->GetFormEditorID();
}

// -1, 0 or 1 from a three-way result.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

int CALLBACK CompareTopicSearchRows(LPARAM a, LPARAM b, LPARAM key) {
  const auto* rowA = reinterpret_cast<const TopicSearchRow*>(a);
  const auto* rowB = reinterpret_cast<const TopicSearchRow*>(b);
  if (rowA == nullptr || rowB == nullptr) return PastColumns(key);
  switch (key >> 1) {
    case 0: return Ordered(LessNoCase(rowA->m_categoryName, rowB->m_categoryName), key);
    // Byte order puts capitals first, so "Zeta" comes before "alpha" (0x5A against 0x61).
    case 1: return Ordered(std::strcmp(EditorIDOf(rowA->m_topic), EditorIDOf(rowB->m_topic)) < 0, key);
    default: return PastColumns(key);
  }
}

int CALLBACK CompareLeveledActorRows(LPARAM a, LPARAM b, LPARAM key) {
  const auto* rowA = reinterpret_cast<const LvlActorUsage*>(a);
  const auto* rowB = reinterpret_cast<const LvlActorUsage*>(b);
  if (rowA == nullptr || rowB == nullptr) return 0;
  // The sign only carries the direction. Key -4 selects column 4, which compares m_counts[1], and
  // the result is negated at the end.
  const LPARAM column = key < 0 ? -key : key;
  int result = 0;
  if (column == 1) {
    result = Sign(_stricmp(EditorIDOf(rowA->m_actor), EditorIDOf(rowB->m_actor)));
  } else if (column == 2) {
    result = Sign(_stricmp(EditorIDOf(rowA->m_zone), EditorIDOf(rowB->m_zone)));
  } else if (column >= 3 && column < 3 + static_cast<LPARAM>(LvlActorUsage::kCounterCount)) {
    const int32_t countA = rowA->m_counts[column - 3];
    const int32_t countB = rowB->m_counts[column - 3];
    // Counts 5 and 2 give -1, so the larger comes first; a negative key turns that into 1.
    result = countA > countB ? -1 : (countA < countB ? 1 : 0);
  }
  return key < 0 ? -result : result;
}

int CALLBACK CompareFormSearchRows(LPARAM a, LPARAM b, LPARAM key) {
  const auto* formA = reinterpret_cast<const QRNForm*>(a);
  const auto* formB = reinterpret_cast<const QRNForm*>(b);
  switch (key >> 1) {
    case 0:
      return Ordered(LessNoCase(formA ? formA->GetTypeName() : "", formB ? formB->GetTypeName() : ""), key);
    case 1:
      return Ordered(LessNoCase(SearchNameOf(formA), SearchNameOf(formB)), key);
    default:
      return PastColumns(key);
  }
}

int CALLBACK CompareStageSearchRows(LPARAM a, LPARAM b, LPARAM key) {
  const auto* rowA = reinterpret_cast<const QuestStageSearchRow*>(a);
  const auto* rowB = reinterpret_cast<const QuestStageSearchRow*>(b);
  if (rowA == nullptr || rowB == nullptr) return PastColumns(key);
  switch (key >> 1) {
    case 0: return Ordered(LessNoCase(EditorIDOf(rowA->m_quest), EditorIDOf(rowB->m_quest)), key);
    // The test is "greater than", so with key 2 stage 30 is listed before stage 10.
    case 1: return Ordered(rowA->m_index > rowB->m_index, key);
    default: return PastColumns(key);
  }
}

int CALLBACK CompareObjectiveSearchRows(LPARAM a, LPARAM b, LPARAM key) {
  const auto* rowA = reinterpret_cast<const QuestObjectiveSearchRow*>(a);
  const auto* rowB = reinterpret_cast<const QuestObjectiveSearchRow*>(b);
  if (rowA == nullptr || rowB == nullptr) return PastColumns(key);
  switch (key >> 1) {
    case 0: return Ordered(LessNoCase(EditorIDOf(rowA->m_quest), EditorIDOf(rowB->m_quest)), key);
    case 1: return Ordered(rowA->m_index > rowB->m_index, key);
    case 2: return Ordered(LessNoCase(rowA->m_text, rowB->m_text), key);
    default: return PastColumns(key);
  }
}
