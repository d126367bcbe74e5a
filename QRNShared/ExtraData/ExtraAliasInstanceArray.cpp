/*
 * Keeps a reference's alias entries sorted by quest priority and answers keyword tests over them,
 * under one lock shared by all arrays. Priorities and keywords come through two installed
 * functions, which should be in place before the first Add: nothing here sorts existing entries
 * again.
 */
#include "QRNShared/ExtraData/ExtraAliasInstanceArray.h"

#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QXCore/QXReadWriteLock.h"

namespace {
QXReadWriteLock s_aliasInstanceLock;
ExtraAliasInstanceArray::QuestPriorityFunction s_questPriority = nullptr;
ExtraAliasInstanceArray::AliasKeywordsFunction s_aliasKeywords = nullptr;

}  // namespace

QXReadWriteLock& ExtraAliasInstanceArray::GetLock() { return s_aliasInstanceLock; }

void ExtraAliasInstanceArray::SetQuestPriorityFunction(QuestPriorityFunction function) { s_questPriority = function; }

void ExtraAliasInstanceArray::SetAliasKeywordsFunction(AliasKeywordsFunction function) { s_aliasKeywords = function; }

uint8_t ExtraAliasInstanceArray::GetQuestPriority(const QRNForm* quest) {
  return s_questPriority != nullptr && quest != nullptr ? s_questPriority(quest) : 0;
}

// Takes no lock, so no other thread may still be using this array.
ExtraAliasInstanceArray::~ExtraAliasInstanceArray() {
  for (AliasInstanceEntry* entry : m_entries) delete entry;
  m_entries.Clear(true);
}

void ExtraAliasInstanceArray::Add(QRNForm* quest, const VLTBaseAlias* alias, uint32_t value) {
  auto* entry = new AliasInstanceEntry{quest, alias, value};
  const uint8_t priority = GetQuestPriority(quest);
  QXWriteLockHold lock(s_aliasInstanceLock);
  uint32_t low = 0;
  uint32_t high = m_entries.GetSize();
  uint32_t index = high;
  for (;;) {
    // The search ran out without an equal priority, and low is the slot that keeps the order.
    // Adding 40 to 50, 30, 10: middle 1 (30) sets high to 1, middle 0 (50) sets low to 1, giving
    // 50, 40, 30, 10.
    if (low >= high) {
      index = low;
      break;
    }
    const uint32_t middle = low + (high - low) / 2;
    const uint8_t other = GetQuestPriority(m_entries[middle]->m_quest);
    if (other == priority) {
      // The new entry goes in front of the equal one the search met, so entries of equal priority
      // are not in order of arrival.
      index = middle;
      break;
    }
    if (priority > other) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  if (!m_entries.InsertAt(index, entry)) {
    delete entry;
  }
}

bool ExtraAliasInstanceArray::HasKeyword(const QRNForm* keyword) const {
  QXReadLockHold lock(s_aliasInstanceLock);
  for (const AliasInstanceEntry* entry : m_entries) {
    if (entry->m_alias == nullptr || s_aliasKeywords == nullptr) {
      continue;
    }
    const VLTKeywordForm* keywords = s_aliasKeywords(entry->m_alias);
    if (keywords != nullptr && keywords->HasKeyword(keyword)) {
      return true;
    }
  }
  return false;
}
