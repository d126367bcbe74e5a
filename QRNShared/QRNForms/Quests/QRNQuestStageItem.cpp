/*
 * Reads, resolves, compares and writes one log entry of a quest stage. The next quest is kept
 * either as the form ID from the file or, once InitItem has looked it up, as a pointer.
 * GetNextQuestID covers both states, so Save and IsDifferent work before and after InitItem.
 */
#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QuestChunkIDs.h"
#include "QXMain/MessageHandler.h"

bool QRNQuestStageItem::Load(QRNFile* file) {
  if (file == nullptr) return false;
  if (file->GetChunkType() == QuestChunk::kQSDT) {
    const uint8_t* data = file->GetChunkPointer();
    if (data != nullptr && file->GetChunkSize() >= 1) m_flags = data[0];
  }
  // Moves on whatever the current sub-record was, so one that is not QSDT is passed over with the
  // flags unchanged.
  if (!file->NextChunk()) return false;
  if (file->GetChunkType() == kNAM0) {
    LoadNextQuest(file);
    return file->NextChunk();
  }
  return true;
}

void QRNQuestStageItem::LoadNextQuest(QRNFile* file) {
  uint32_t id = 0;
  file->GetChunkDataUInt32(&id);
  // GetNextQuestID prefers the pointer, so an old one left here would hide the ID just read.
  m_nextQuest = nullptr;
  m_nextQuestID = id;
}

uint32_t QRNQuestStageItem::GetNextQuestID() const {
  return m_nextQuest != nullptr ? m_nextQuest->GetFormID() : m_nextQuestID;
}

void QRNQuestStageItem::Save() const {
  QRNForm::AddChunk(QuestChunk::kQSDT, &m_flags, 1);
  m_conditions.SaveItems();
  m_logText.Save(kCNAM, false, false);
  const uint32_t next = GetNextQuestID();
  // An ID of 0 means no next quest; leaving the sub-record out loads back as the same 0.
  if (next != 0) QRNForm::AddUInt32Chunk(kNAM0, next, false);
}

void QRNQuestStageItem::InitItem(QRNQuest* quest) {
  m_conditions.SetOwner(quest);
  m_conditions.InitItems(quest);
  // Nothing to look up: the quest is already resolved or was never set.
  if (m_nextQuest != nullptr || m_nextQuestID == 0) return;
  uint32_t id = m_nextQuestID;
  // The ID is mapped through the quest's last file before the lookup; without a quest it is looked
  // up as it stands.
  if (quest != nullptr) ResolveFormIDLoadOrder(id, quest->GetLastFile());
  QRNForm* next = QRNForm::LookupByID(id);
  // Cleared even when the lookup fails. A link that is not a quest is thus dropped after one
  // warning, and a later Save writes no NAM0 for it.
  m_nextQuestID = 0;
  if (next != nullptr && next->GetFormType() == kFormTypeQUST) {
    m_nextQuest = next;
  } else {
    ReportWarning(WarningCategory::MasterFile, "Unable to find next quest (%08X) on quest stage.", id);
  }
}

void QRNQuestStageItem::CopyFrom(const QRNQuestStageItem& other, QRNQuest* quest) {
  if (&other == this) return;
  m_flags = other.m_flags;
  m_logText.Assign(other.m_logText);
  m_conditions.CopyFrom(other.m_conditions, quest);
  m_conditions.SetOwner(quest);
  // Both states are copied, so an item that is not yet resolved can be copied and resolved later.
  m_nextQuest = other.m_nextQuest;
  m_nextQuestID = other.m_nextQuestID;
}

bool QRNQuestStageItem::IsDifferent(const QRNQuestStageItem& other) const {
  // IDs are compared instead of pointers, so a resolved item equals one that still holds the same
  // ID.
  return m_flags != other.m_flags || !m_logText.IsEqual(other.m_logText) || GetNextQuestID() != other.GetNextQuestID() ||
         m_conditions.IsDifferent(other.m_conditions);
}
