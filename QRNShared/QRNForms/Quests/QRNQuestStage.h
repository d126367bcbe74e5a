#pragma once
// QRNQuestStage: a numbered stage of a quest with its stage items (the log
// entries) in journal order. The index, flags and reserved byte are one
// 4-byte unit in the file and in comparisons. Owned by its quest. UI thread.
//
// Record (inside QUST): INDX 4 {u16 index, u8 flags, u8 reserved} (below
// form version 24: 2 bytes {index, flags}), then each item's sub-records.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"

class QRNFile;
class QRNForm;

class QRNQuest;

class QRNQuestStage {
 public:
  static constexpr uint8_t kFlagStartUpStage = 0x02;
  static constexpr uint8_t kFlagShutDownStage = 0x04;

  QRNQuestStage() = default;
  QRNQuestStage(const QRNQuestStage&) = delete;
  QRNQuestStage& operator=(const QRNQuestStage&) = delete;

  void LoadIndex(QRNFile* file);
  // INDX, then every item.
  void Save() const;
  void InitItem(QRNQuest* quest);
  // Index, flags, reserved byte and copies of the items (fragments are not copied).
  void CopyFrom(const QRNQuestStage& other, QRNQuest* quest);
  bool IsDifferent(const QRNQuestStage& other) const;
  // The items' conditions, item by item: the form uses of owner, the
  // references to a deleted form, and the check-in test (false at the first
  // failure) with the lines naming the forms that fail it.
  void AddFormUses(QRNForm* owner);
  void RemoveFormUses(QRNForm* owner);
  void RemoveFormReferences(QRNForm* form);
  bool CheckFormsValid(QRNForm* owner, const QRNFormList* list);
  void DescribeInvalidForms(QRNForm* owner, const QRNFormList* list, std::string& text);

  uint16_t GetIndex() const { return m_index; }
  void SetIndex(uint16_t index) { m_index = index; }
  uint8_t GetFlags() const { return m_flags; }
  void SetFlags(uint8_t flags) { m_flags = flags; }
  uint8_t GetReserved() const { return m_reserved; }
  QRNQuest* GetQuest() const { return m_quest; }
  void SetQuest(QRNQuest* quest) { m_quest = quest; }

  uint32_t GetItemCount() const { return uint32_t(m_items.size()); }
  QRNQuestStageItem* GetItem(uint32_t index) const { return index < m_items.size() ? m_items[index].get() : nullptr; }
  // Appends a new item (its conditions owned by the stage's quest).
  QRNQuestStageItem* AddItem();
  // Unlinks and destroys the item; nothing for one the stage does not hold.
  void RemoveItem(const QRNQuestStageItem* item);
  // Swaps with the neighbour towards the head (up) or the tail; false at that end or when not found.
  bool MoveItem(const QRNQuestStageItem* item, bool up);
  void ClearItems() { m_items.clear(); }

 private:
  QRNQuest* m_quest = nullptr;
  uint16_t m_index = 0;
  uint8_t m_flags = 0;
  uint8_t m_reserved = 0;
  std::vector<std::unique_ptr<QRNQuestStageItem>> m_items;
};
