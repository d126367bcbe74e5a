/*
 * Keeps one numbered quest stage and hands work on conditions down to its items in list order.
 * LoadIndex reads just the stage's own bytes, while items are appended through AddItem and written
 * by Save directly after the index. The quest pointer, set by InitItem, CopyFrom or SetQuest, is
 * what AddItem uses as the owner of a new item's conditions. Items are held by unique_ptr, so
 * growing or reordering the list does not move them in memory.
 */
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"

#include <utility>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QuestChunkIDs.h"

void QRNQuestStage::LoadIndex(QRNFile* file) {
  if (file == nullptr) return;
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  // The older layout has a single byte for the index, so it cannot exceed 255, and needs no byte
  // swap. Bytes that are missing here leave the members as they were.
  if (file->GetFormVersion() < 24) {
    // The older two bytes: the index and the flags.
    if (size >= 1) m_index = data[0];
    if (size >= 2) m_flags = data[1];
    return;
  }
  // Zeroed first, so a short chunk reads as zeros past its end: 3 bytes give the index and the
  // flags, with a reserved byte of 0. Bytes beyond the fourth are ignored.
  uint8_t bytes[4] = {};
  for (uint32_t i = 0; i < size && i < 4; ++i) bytes[i] = data[i];
  m_index = QRNRecordBuffer::GetUInt16(bytes, file->NeedsByteSwap());
  m_flags = bytes[2];
  m_reserved = bytes[3];
}

void QRNQuestStage::Save() const {
  uint8_t bytes[4] = {};
  QRNRecordBuffer::PutUInt16(bytes, m_index, IsByteSwappedSave());
  bytes[2] = m_flags;
  bytes[3] = m_reserved;
  QRNForm::AddChunk(QuestChunk::kINDX, bytes, 4);
  for (const auto& item : m_items) item->Save();
}

void QRNQuestStage::InitItem(QRNQuest* quest) {
  for (const auto& item : m_items) item->InitItem(quest);
  m_quest = quest;
}

void QRNQuestStage::CopyFrom(const QRNQuestStage& other, QRNQuest* quest) {
  // Copying a stage onto itself would destroy its items below before they were read.
  if (&other == this) return;
  m_index = other.m_index;
  m_flags = other.m_flags;
  m_reserved = other.m_reserved;
  m_items.clear();
  // Must be set before the loop, since AddItem takes the conditions' owner from it.
  m_quest = quest;
  for (const auto& item : other.m_items) AddItem()->CopyFrom(*item, quest);
}

bool QRNQuestStage::IsDifferent(const QRNQuestStage& other) const {
  if (m_index != other.m_index || m_flags != other.m_flags || m_reserved != other.m_reserved ||
      m_items.size() != other.m_items.size()) {
    return true;
  }
  // The counts are equal here, so the index is valid in both lists. Items are compared by
  // position: the same items in another order count as a difference.
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i]->IsDifferent(*other.m_items[i])) return true;
  }
  return false;
}

void QRNQuestStage::AddFormUses(QRNForm* owner) {
  for (const auto& item : m_items) item->GetConditions().AddFormUses(owner);
}

void QRNQuestStage::RemoveFormUses(QRNForm* owner) {
  for (const auto& item : m_items) item->GetConditions().RemoveFormUses(owner);
}

void QRNQuestStage::RemoveFormReferences(QRNForm* form) {
  for (const auto& item : m_items) item->GetConditions().RemoveFormReferences(form);
}

// A stage without items is valid. DescribeInvalidForms, in contrast, does not stop at a failure,
// so its text covers all items.
bool QRNQuestStage::CheckFormsValid(QRNForm* owner, const QRNFormList* list) {
  for (const auto& item : m_items) {
    if (!item->GetConditions().CheckFormsValid(owner, list)) return false;
  }
  return true;
}

void QRNQuestStage::DescribeInvalidForms(QRNForm* owner, const QRNFormList* list, std::string& text) {
  for (const auto& item : m_items) item->GetConditions().DescribeInvalidForms(owner, list, text);
}

// The stage keeps ownership; the returned pointer lasts until the item is removed or the list is
// cleared. While the stage has no quest the owner stays unset, and InitItem supplies it later.
QRNQuestStageItem* QRNQuestStage::AddItem() {
  m_items.push_back(std::make_unique<QRNQuestStageItem>());
  QRNQuestStageItem* item = m_items.back().get();
  if (m_quest != nullptr) item->GetConditions().SetOwner(m_quest);
  return item;
}

void QRNQuestStage::RemoveItem(const QRNQuestStageItem* item) {
  for (auto it = m_items.begin(); it != m_items.end(); ++it) {
    if (it->get() == item) {
      // The erase invalidates the iterator, so the loop must be left at once.
      m_items.erase(it);
      return;
    }
  }
}

bool QRNQuestStage::MoveItem(const QRNQuestStageItem* item, bool up) {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].get() != item) continue;
    // The first item cannot go up nor the last one down. With 3 items, index 2 moving down gives 2
    // + 1 == 3 and is refused.
    if (up ? i == 0 : i + 1 == m_items.size()) return false;
    std::swap(m_items[i], m_items[up ? i - 1 : i + 1]);
    return true;
  }
  return false;
}
