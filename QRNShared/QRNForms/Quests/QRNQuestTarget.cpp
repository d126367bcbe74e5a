/*
 * Loads, checks and saves one target of a quest objective. LoadChunk takes the alias number
 * unchecked; InitItem later tests it against the quest's reference aliases and resets an unknown
 * one to kNoAlias. Save skips a target in that state, so the aliases must be loaded before
 * InitItem runs, or valid targets would be lost on the next save.
 */
#include "QRNShared/QRNForms/Quests/QRNQuestTarget.h"

#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr uint32_t kQSTA = MakeChunkID("QSTA");
constexpr uint32_t kQSTASize = 8;
}  // namespace

void QRNQuestTarget::LoadChunk(QRNFile* file) {
  if (file == nullptr) return;
  const bool swapped = file->NeedsByteSwap();
  // A short chunk fills its leading bytes over zeros.
  uint8_t bytes[kQSTASize] = {};
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  std::memcpy(bytes, data, size < kQSTASize ? size : kQSTASize);
  // The cast keeps the bit pattern, so a stored FFFFFFFF becomes -1, which is kNoAlias.
  m_alias = int32_t(QRNRecordBuffer::GetUInt32(bytes, swapped));
  m_flags = bytes[4];
}

void QRNQuestTarget::Save() const {
  // The conditions are skipped as well, since they would have no QSTA to follow.
  if (m_alias == kNoAlias) return;
  // Zeroed so that the three bytes after the flags are written as 0.
  uint8_t bytes[kQSTASize] = {};
  QRNRecordBuffer::PutUInt32(bytes, uint32_t(m_alias), IsByteSwappedSave());
  bytes[4] = m_flags;
  QRNForm::AddChunk(kQSTA, bytes, kQSTASize);
  m_conditions.SaveItems();
}

void QRNQuestTarget::CopyFrom(const QRNQuestTarget& other, QRNQuest* quest) {
  m_flags = other.m_flags;
  m_alias = other.m_alias;
  m_conditions.CopyFrom(other.m_conditions, quest);
  m_conditions.SetOwner(quest);
}

bool QRNQuestTarget::IsDifferent(const QRNQuestTarget& other) const {
  return m_alias != other.m_alias || m_flags != other.m_flags || m_conditions.IsDifferent(other.m_conditions);
}

// The result reports a problem, not success. A second call returns false, because the unknown
// alias has been replaced by then.
bool QRNQuestTarget::InitItem(QRNQuest* quest) {
  bool warned = false;
  if (m_alias != kNoAlias && (quest == nullptr || quest->GetRefAliasByID(m_alias) == nullptr)) {
    warned = true;
    ReportWarning(WarningCategory::Quests, "Unable to find alias %i for quest target.", int(m_alias));
    m_alias = kNoAlias;
  }
  // Runs for a target that has just lost its alias too, so its conditions are ready if an alias is
  // set again.
  m_conditions.SetOwner(quest);
  m_conditions.InitItems(quest);
  return warned;
}
