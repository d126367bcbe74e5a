#pragma once
// ExtraAliasInstanceArray (extra type 136): the quest aliases a reference
// fills, as owned entries {quest, alias of that quest, 32-bit value} kept in
// the order of their quests' priorities, highest first. One read-write lock,
// apart from the extra-data lock, guards the entries of every such array:
// Add holds it for writing across its search and insertion, HasKeyword for
// reading across its walk, so keyword tests of several threads run together
// and never see a half-inserted entry.
//
// The quest and alias classes install how a quest's priority (8-bit) and an
// alias's keyword component are read; without them every priority is 0 and
// no alias has keywords.

#include <cstdint>

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTArray.h"

class QRNForm;
class VLTBaseAlias;
class VLTKeywordForm;

struct AliasInstanceEntry {
  QRNForm* m_quest = nullptr;
  const VLTBaseAlias* m_alias = nullptr;
  uint32_t m_value = 0;
};

class ExtraAliasInstanceArray : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraAliasInstanceArray;
  using QuestPriorityFunction = uint8_t (*)(const QRNForm* quest);
  using AliasKeywordsFunction = const VLTKeywordForm* (*)(const VLTBaseAlias* alias);

  ExtraAliasInstanceArray() : QXExtraData(kExtraAliasInstanceArray) {}
  // Frees every entry, then the array's buffer.
  ~ExtraAliasInstanceArray() override;

  // A new entry, inserted where a binary search by quest priority meets an
  // entry of equal priority, else where it keeps the order.
  void Add(QRNForm* quest, const VLTBaseAlias* alias, uint32_t value);
  // The first entry (in array order) whose alias has a keyword component
  // holding keyword; false for an empty array.
  bool HasKeyword(const QRNForm* keyword) const;

  uint32_t GetCount() const { return m_entries.GetSize(); }
  // Entry index (below GetCount); read it under GetLock when other threads may add.
  const AliasInstanceEntry* GetEntry(uint32_t index) const { return m_entries[index]; }

  static QXReadWriteLock& GetLock();
  static void SetQuestPriorityFunction(QuestPriorityFunction function);
  static void SetAliasKeywordsFunction(AliasKeywordsFunction function);
  static uint8_t GetQuestPriority(const QRNForm* quest);

 private:
  QXTArray<AliasInstanceEntry*> m_entries;
};
