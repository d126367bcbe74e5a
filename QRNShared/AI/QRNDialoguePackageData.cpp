#include "QRNShared/AI/QRNDialoguePackageData.h"

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/MessageHandler.h"

#include <cstring>

QRNDialoguePackageData::QRNDialoguePackageData() = default;

QRNDialoguePackageData::QRNDialoguePackageData(const uint8_t* data, uint32_t size, bool swapped) {
  uint8_t record[kRecordSize] = {};
  QRNRecordBuffer::PutUInt32(record, QRNRecordBuffer::FloatBits(m_fieldOfView), swapped);
  if (data != nullptr) std::memcpy(record, data, size < kRecordSize ? size : kRecordSize);
  m_fieldOfView = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(record, swapped));
  m_topicID = QRNRecordBuffer::GetUInt32(record + 4, swapped);
  m_noHeadshot = record[8];
  m_noTargetControl = record[9];
  m_secondFloat = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(record + 12, swapped));
  // Tell is written as one byte and three zeros, and is never swapped.
  std::memcpy(&m_tell, record + 16, 4);
  m_kind = QRNRecordBuffer::GetUInt32(record + 20, swapped);
}

QRNDialoguePackageData::~QRNDialoguePackageData() = default;

void QRNDialoguePackageData::SetTopic(QRNForm* topic) {
  m_topic = topic;
  m_topicID = topic != nullptr ? topic->GetFormID() : 0;
}

void QRNDialoguePackageData::CopyData(const QRNPackageData* source, QRNForm* /*owner*/) {
  const auto* other = dynamic_cast<const QRNDialoguePackageData*>(source);
  if (other == nullptr || other == this) return;
  m_fieldOfView = other->m_fieldOfView;
  m_topic = other->m_topic;
  m_topicID = other->m_topicID;
  CopyLocation(m_location, other->m_location.get());
  m_noHeadshot = other->m_noHeadshot;
  m_noTargetControl = other->m_noTargetControl;
  m_secondFloat = other->m_secondFloat;
  m_tell = other->m_tell;
  m_kind = other->m_kind;
}

bool QRNDialoguePackageData::IsDifferent(const QRNPackageData* other) const {
  const auto* data = dynamic_cast<const QRNDialoguePackageData*>(other);
  return data == nullptr || m_fieldOfView != data->m_fieldOfView || m_secondFloat != data->m_secondFloat ||
         m_noHeadshot != data->m_noHeadshot || m_topic != data->m_topic || m_topicID != data->m_topicID ||
         LocationsDiffer(m_location.get(), data->m_location.get()) || m_noTargetControl != data->m_noTargetControl ||
         m_tell != data->m_tell || m_kind != data->m_kind;
}

void QRNDialoguePackageData::InitItem(QRNForm* owner) {
  if (m_topic != nullptr || m_topicID == 0) return;
  uint32_t id = m_topicID;
  if (owner != nullptr) ResolveFormIDLoadOrder(id, owner->GetLastFile());
  QRNForm* found = QRNForm::LookupByID(id);
  if (found != nullptr && found->GetFormType() == kFormTypeDIAL) {
    m_topic = found;
    m_topicID = id;
    return;
  }
  ReportWarning(WarningCategory::Forms, "Failed to find topic (%08X) in init for dialogue package data on package '%s' (%08X).",
                id, owner != nullptr ? owner->GetFormEditorID() : "", owner != nullptr ? owner->GetFormID() : 0u);
  m_topic = nullptr;
  m_topicID = 0;
}

void QRNDialoguePackageData::Save() const {
  const bool swapped = IsByteSwappedSave();
  uint8_t record[kRecordSize] = {};
  QRNRecordBuffer::PutUInt32(record, QRNRecordBuffer::FloatBits(m_fieldOfView), swapped);
  QRNRecordBuffer::PutUInt32(record + 4, GetTopicID(), swapped);
  record[8] = m_noHeadshot;
  record[9] = m_noTargetControl;
  QRNRecordBuffer::PutUInt32(record + 12, QRNRecordBuffer::FloatBits(m_secondFloat), swapped);
  record[16] = uint8_t(m_tell);
  QRNRecordBuffer::PutUInt32(record + 20, m_kind, swapped);
  QRNForm::AddChunk(MakeChunkID("PKDD"), record, sizeof record);
  SaveLocation(m_location.get());
}

void QRNDialoguePackageData::AddFormUsers(QRNForm* owner) {
  QRNPackageData::AddFormUsers(owner);
  if (m_topic != nullptr) m_topic->AddFormUser(owner);
}

void QRNDialoguePackageData::RemoveFormUsers(QRNForm* owner) {
  QRNPackageData::RemoveFormUsers(owner);
  if (m_topic != nullptr) m_topic->RemoveFormUser(owner);
}

void QRNDialoguePackageData::RemoveFormReferences(QRNForm* form) {
  QRNPackageData::RemoveFormReferences(form);
  if (form != nullptr && m_topic == form) SetTopic(nullptr);
}
