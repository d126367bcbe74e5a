/*
 * Reads, resolves and writes a patrol marker's idle and topic. LoadIdleAndTopic stores raw IDs and
 * drops the form pointers, InitItem turns the IDs into forms and registers the owner as a user,
 * and from then on the getters and the save take the ID from the form. CopyFrom and the setters
 * leave user records alone, so a caller that keeps them pairs RemoveFormUsers before the change
 * with AddFormUsers after it.
 */
#include "QRNShared/AI/PatrolRefData.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include <cstring>

namespace {

uint32_t ReadWord(QRNFile* file, uint32_t offset, bool swap) {
  uint8_t bytes[8] = {};
  const uint32_t size = file->GetChunkSize();
  // At most 8 bytes are copied into a zeroed buffer, so a short sub-record reads as if
  // zero-filled: a 4-byte PDTO gives 0 for the word at offset 4.
  if (const uint8_t* data = file->GetChunkPointer()) std::memcpy(bytes, data, size < 8 ? size : 8);
  return offset + 4 <= 8 ? QRNRecordBuffer::GetUInt32(bytes + offset, swap) : 0;
}

bool IsGroupChunk(uint32_t code) { return code == kINAM || code == kPDTO || code == kTNAM; }
}  // namespace

void PatrolRefData::LoadIdleAndTopic(QRNFile* file) {
  if (file == nullptr) return;
  const bool swap = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); IsGroupChunk(code);) {
    if (code == kINAM) {
      m_idleID = ReadWord(file, 0, swap);
      m_idle = nullptr;
    } else if (code == kPDTO) {
      m_topicKind = file->GetChunkSize() >= 1 ? file->GetChunkPointer()[0] : 0;
      m_topicValue = ReadWord(file, 4, swap);
      m_topic = nullptr;
      return;
    } else {
      m_topicKind = 0;
      m_topicValue = ReadWord(file, 0, swap);
      m_topic = nullptr;
      return;
    }
    // The peek comes before the move. With INAM then PDTO the loop goes round once more and ends
    // at the PDTO; with INAM alone it stops while INAM is still current.
    if (!IsGroupChunk(file->PeekNextChunkType()) || !file->NextChunk()) return;
    code = file->GetChunkType();
  }
}

void PatrolRefData::SaveIdleAndTopic() const {
  const bool swapped = IsByteSwappedSave();
  uint8_t idle[4];
  QRNRecordBuffer::PutUInt32(idle, GetIdleID(), swapped);
  QRNForm::AddChunk(kINAM, idle, sizeof idle);
  uint8_t topic[8] = {};
  // The kind is a single byte and stays at offset 0 in both byte orders.
  topic[0] = m_topicKind;
  QRNRecordBuffer::PutUInt32(topic + 4, GetTopicValue(), swapped);
  QRNForm::AddChunk(kPDTO, topic, sizeof topic);
}

void PatrolRefData::InitItem(QRNForm* owner) {
  QRNFile* file = owner != nullptr ? owner->GetLastFile() : nullptr;
  // An idle already resolved is skipped, so a repeated call does not add owner as a user again.
  if (m_idle == nullptr && m_idleID != 0) {
    uint32_t id = m_idleID;
    ResolveFormIDLoadOrder(id, file);
    QRNForm* found = QRNForm::LookupByID(id);
    if (found == nullptr || found->GetFormType() != kFormTypeIDLE) {
      const char* editorID = owner != nullptr ? owner->GetFormEditorID() : "";
      if (editorID[0] != '\0') {
        ReportWarning(WarningCategory::MasterFile, "Unable to find Idle (%08X) on owner object \"%s\".", id, editorID);
      } else {
        ReportWarning(WarningCategory::MasterFile, "Unable to find Idle (%08X) on owner object (%08X).", id,
                      owner != nullptr ? owner->GetFormID() : 0u);
      }
      m_idleID = 0;
    } else {
      m_idle = found;
      if (owner != nullptr) found->AddFormUser(owner);
    }
  }
  // With another kind the value is a subtype code, and looking it up as a form ID could hit an
  // unrelated form.
  if (m_topicKind == 0 && m_topic == nullptr && m_topicValue != 0) {
    uint32_t id = m_topicValue;
    ResolveFormIDLoadOrder(id, file);
    QRNForm* found = QRNForm::LookupByID(id);
    if (found == nullptr || found->GetFormType() != kFormTypeDIAL) {
      ReportWarning(WarningCategory::Forms,
                    "Failed to find topic (%08X) in init for topic/subtype union on form '%s' (%08X).", id,
                    owner != nullptr ? owner->GetFormEditorID() : "", owner != nullptr ? owner->GetFormID() : 0u);
      m_topicValue = 0;
    } else {
      m_topic = found;
      if (owner != nullptr) found->AddFormUser(owner);
    }
  }
}

void PatrolRefData::CopyFrom(const PatrolRefData& other) {
  m_idleTime = other.m_idleTime;
  m_idleID = other.m_idleID;
  m_idle = other.m_idle;
  m_topicKind = other.m_topicKind;
  m_topicValue = other.m_topicValue;
  m_topic = other.m_topic;
}

bool PatrolRefData::IsNotEqual(const PatrolRefData& other) const {
  // IDs and pointers are both compared, so a resolved idle differs from an unresolved one with the
  // same ID.
  return !(m_idleTime == other.m_idleTime) || GetIdleID() != other.GetIdleID() || m_idle != other.m_idle ||
         m_topicKind != other.m_topicKind || GetTopicValue() != other.GetTopicValue() || m_topic != other.m_topic;
}

void PatrolRefData::AddFormUsers(QRNForm* owner) const {
  if (owner == nullptr) return;
  if (m_idle != nullptr) m_idle->AddFormUser(owner);
  if (m_topic != nullptr) m_topic->AddFormUser(owner);
}

void PatrolRefData::RemoveFormUsers(QRNForm* owner) const {
  if (owner == nullptr) return;
  if (m_idle != nullptr) m_idle->RemoveFormUser(owner);
  if (m_topic != nullptr) m_topic->RemoveFormUser(owner);
}

void PatrolRefData::SetIdle(QRNForm* idle) {
  m_idle = idle;
  m_idleID = idle != nullptr ? idle->GetFormID() : 0;
}

uint32_t PatrolRefData::GetIdleID() const { return m_idle != nullptr ? m_idle->GetFormID() : m_idleID; }

uint32_t PatrolRefData::GetTopicValue() const {
  return m_topicKind == 0 && m_topic != nullptr ? m_topic->GetFormID() : m_topicValue;
}

void PatrolRefData::SetTopic(QRNForm* topic) {
  m_topicKind = 0;
  m_topic = topic;
  m_topicValue = topic != nullptr ? topic->GetFormID() : 0;
}
