/*
 * Holds the settings of a Dialogue package and moves them between the 24-byte PKDD record, the
 * editor page and other copies. A loaded topic is just a stored ID until InitItem turns it into a
 * form pointer; from then on GetTopicID, and with it Save, answers from the pointer. The data
 * location is not part of PKDD: it comes in through SetLocation and goes out after the record.
 * LoadDialog and GetDialog handle the field of view, the two options and tell or talk, and leave
 * the topic, the second float and the kind alone.
 */
#include "QRNShared/AI/QRNDialoguePackageData.h"

#include "Platform/Win32/Win32.h"

#include <cstdio>
#include <cstdlib>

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
  // The default goes in first, in the record's own byte order, so an empty record reads back
  // 100.0. The other fields default to 0, which the cleared buffer supplies: a 12-byte record
  // leaves second float, tell and kind at 0.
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

// Pointer and ID change together. GetTopicID falls back on the ID when the pointer is null, so
// clearing the pointer alone would still save the old topic.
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

// Null or data of another type counts as different. Topic pointer and ID are both compared, so an
// unresolved topic differs from the same topic once resolved.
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
  // Works on a copy; the member takes the load-order ID once a DIAL form is found under it.
  if (owner != nullptr) ResolveFormIDLoadOrder(id, owner->GetLastFile());
  QRNForm* found = QRNForm::LookupByID(id);
  if (found != nullptr && found->GetFormType() == kFormTypeDIAL) {
    m_topic = found;
    m_topicID = id;
    return;
  }
  ReportWarning(WarningCategory::Forms, "Failed to find topic (%08X) in init for dialogue package data on package '%s' (%08X).",
                id, owner != nullptr ? owner->GetFormEditorID() : "", owner != nullptr ? owner->GetFormID() : 0u);
  // With the ID at 0 too, Save writes no topic and a second InitItem returns at once instead of
  // warning again.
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
  // Goes through SetTopic so that the ID of the removed form is not saved later.
  if (form != nullptr && m_topic == form) SetTopic(nullptr);
}

void QRNDialoguePackageData::LoadDialog(HWND page) {
  CheckDlgButton(page, 31080, m_noHeadshot != 0 ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInt(page, 31081, UINT(int(m_fieldOfView)), TRUE);
  CheckDlgButton(page, 31082, m_noTargetControl != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, 1035, m_tell != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, 1036, m_tell != 0 ? BST_UNCHECKED : BST_CHECKED);
}

void QRNDialoguePackageData::GetDialog(HWND page) {
  BOOL read = FALSE;
  const int fieldOfView = int(GetDlgItemInt(page, 31081, &read, TRUE));
  if (read) m_fieldOfView = float(fieldOfView);
  // A missing control would read as unchecked and clear the option, hence the test that it exists.
  if (GetDlgItem(page, 31080) != nullptr) m_noHeadshot = IsDlgButtonChecked(page, 31080) == BST_CHECKED ? 1 : 0;
  if (GetDlgItem(page, 31082) != nullptr) {
    m_noTargetControl = IsDlgButtonChecked(page, 31082) == BST_CHECKED ? 1 : 0;
  }
  if (GetDlgItem(page, 1035) != nullptr) m_tell = IsDlgButtonChecked(page, 1035) == BST_CHECKED ? 1 : 0;
}

bool QRNDialoguePackageData::HandlePageMessage(HWND page, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
  const int id = LOWORD(wParam);
  if (id != 1035 && id != 1036) return false;
  const bool checked = IsDlgButtonChecked(page, id) == BST_CHECKED;
  // The other box gets the opposite state, so clearing tell turns talk on. CheckDlgButton sends no
  // BN_CLICKED, so this does not call itself.
  CheckDlgButton(page, id == 1035 ? 1036 : 1035, checked ? BST_UNCHECKED : BST_CHECKED);
  return true;
}
