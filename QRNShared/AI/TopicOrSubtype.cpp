/*
 * Keeps one value that is either a topic form or a subtype code, and moves it between memory and
 * its eight-byte sub-record. Load stores only the raw word; InitItem later turns a topic's ID into
 * a form pointer, and until then the user and reference methods treat the value as having no
 * topic. Each setter, and Load, clears the old value first, so a topic pointer does not survive a
 * change to a subtype.
 */
#include "QRNShared/AI/TopicOrSubtype.h"

#include <cstring>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

void TopicOrSubtype::SetTopic(QRNForm* topic) {
  Clear();
  m_topic = topic;
  m_value = topic != nullptr ? topic->GetFormID() : 0;
}

void TopicOrSubtype::SetSubtype(uint16_t subtype) {
  Clear();
  m_kind = kSubtype;
  const TopicSubtype* entry = DialogueSubtypeTable::GetSubtype(subtype);
  // An index without a table entry gives a subtype with code 0, not an empty value.
  m_value = entry != nullptr ? entry->GetCode() : 0;
}

uint16_t TopicOrSubtype::GetSubtype() const {
  return m_kind == kTopic ? DialogueSubtypeTable::kSubtypeCount : SubtypeFromCode(m_value);
}

void TopicOrSubtype::Load(QRNFile* file) {
  uint8_t record[8] = {};
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  std::memcpy(record, data, size < sizeof record ? size : sizeof record);
  Clear();
  // A kind byte of 3, for instance, is stored as 1 and is saved back as 1.
  m_kind = record[0] == kTopic ? kTopic : kSubtype;
  m_value = QRNRecordBuffer::GetUInt32(record + 4, file->NeedsByteSwap());
}

void TopicOrSubtype::Save() const {
  uint8_t record[8] = {m_kind};
  QRNRecordBuffer::PutUInt32(record + 4, GetFileValue(), IsByteSwappedSave());
  QRNForm::AddChunk(kPDTO, record, sizeof record);
}

uint32_t TopicOrSubtype::GetFileValue() const {
  // A resolved topic is asked for its current ID, so the stored word matters only before
  // resolving.
  return m_kind == kTopic && m_topic != nullptr ? m_topic->GetFormID() : m_value;
}

void TopicOrSubtype::InitItem(QRNForm* owner) {
  // A value that is already resolved returns here, so a second call does not run its ID through
  // the load order again.
  if (m_kind != kTopic || m_topic != nullptr || m_value == 0) return;
  uint32_t id = m_value;
  ResolveFormIDLoadOrder(id, owner != nullptr ? owner->GetLastFile() : nullptr);
  QRNForm* found = QRNForm::LookupByID(id);
  if (found != nullptr && found->GetFormType() == kFormTypeDIAL) {
    m_topic = found;
    m_value = id;
    return;
  }
  ReportWarning(WarningCategory::Forms, "Failed to find topic (%08X) in init for topic/subtype union on form '%s' (%08X).",
                id, owner != nullptr ? owner->GetFormEditorID() : "", owner != nullptr ? owner->GetFormID() : 0u);
  Clear();
}

bool TopicOrSubtype::IsDifferent(const TopicOrSubtype& other) const {
  return m_kind != other.m_kind || GetFileValue() != other.GetFileValue();
}

void TopicOrSubtype::AddUserToTopic(QRNForm* user) const {
  if (m_kind == kTopic && m_topic != nullptr && user != nullptr) m_topic->AddFormUser(user);
}

// Clear and the setters do not unregister the user, so call this while the old topic is still
// held.
void TopicOrSubtype::RemoveUserFromTopic(QRNForm* user) const {
  if (m_kind == kTopic && m_topic != nullptr && user != nullptr) m_topic->RemoveFormUser(user);
}

void TopicOrSubtype::RemoveFormReference(const QRNForm* deletedForm) {
  if (m_kind == kTopic && m_topic != nullptr && m_topic == deletedForm) Clear();
}

bool TopicOrSubtype::CheckFormReferences(QRNForm* owner, const QRNFormList* list) const {
  if (m_kind != kTopic || m_topic == nullptr) return true;
  return QRNForm::CanCheckInReference(m_topic, owner, list);
}

void TopicOrSubtype::ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) const {
  if (CheckFormReferences(owner, list)) return;
  QXString part;
  // m_topic cannot be null here, because CheckFormReferences passes a value without a topic.
  part.Format("(%08X) '%s', ", m_topic->GetFormID(), m_topic->GetFormEditorID());
  text.Append(part.c_str());
}

void TopicOrSubtype::GetText(QXString& text) const {
  if (m_kind != kTopic) {
    if (const TopicSubtype* subtype = DialogueSubtypeTable::GetSubtype(GetSubtype())) {
      text.Format("(%s)", subtype->m_name);
      return;
    }
    // The code's four letters, first byte first as the file holds them.
    char letters[5] = {};
    for (int i = 0; i < 4; ++i) {
      const char letter = char((m_value >> (8 * i)) & 0xFF);
      // Bytes outside printable ASCII become question marks: 0x00434241 reads as "(ABC?)".
      letters[i] = letter >= 0x20 && letter < 0x7F ? letter : '?';
    }
    text.Format("(%s)", letters);
    return;
  }
  if (m_topic == nullptr) {
    text = "NONE";
    return;
  }
  const char* editorID = m_topic->GetFormEditorID();
  text = editorID != nullptr ? editorID : "";
}
