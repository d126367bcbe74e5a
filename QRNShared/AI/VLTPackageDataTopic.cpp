/*
 * Wraps a TopicOrSubtype as package data and passes most of the work on to it. What is added here
 * is the choice between the two chunk types on load and the registration of the owner as a user of
 * the topic. A topic read from file is only an ID until InitItem finds the form; a subtype needs
 * no such step.
 */
#include "QRNShared/AI/VLTPackageDataTopic.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include <cstring>

namespace {

constexpr uint32_t kTopicTPIC = MakeChunkID("TPIC");

}  // namespace

void VLTPackageDataTopic::SetTopic(QRNForm* topic) { m_value.SetTopic(topic); }

void VLTPackageDataTopic::SetSubtypeCode(uint32_t code) {
  // Clearing comes first so that no earlier topic remains beside the code; kind and code are set
  // after it.
  m_value.Clear();
  m_value.m_kind = TopicOrSubtype::kSubtype;
  m_value.m_value = code;
}

uint32_t VLTPackageDataTopic::GetFileValue() const { return m_value.GetFileValue(); }

void VLTPackageDataTopic::InitItem(QRNForm* owner) {
  // Noted before InitItem fills the pointer, since afterwards a topic just found looks the same as
  // one set earlier. The owner is thus added only when this call finds the topic, and repeated
  // calls do not add it again. Temporary owners are not added.
  const bool resolving = m_value.m_kind == TopicOrSubtype::kTopic && m_value.m_topic == nullptr;
  m_value.InitItem(owner);
  if (resolving && m_value.m_topic != nullptr && owner != nullptr && !owner->IsTemporary()) {
    m_value.m_topic->AddFormUser(owner);
  }
}

void VLTPackageDataTopic::CopyFrom(const IPackageData* other) {
  if (const auto* same = dynamic_cast<const VLTPackageDataTopic*>(other)) m_value = same->m_value;
}

// A subtype is valid whatever its code. A topic counts only once its pointer is set, so a loaded
// ID is not yet valid before InitItem.
bool VLTPackageDataTopic::IsValid() const {
  return m_value.m_kind == TopicOrSubtype::kSubtype || m_value.m_topic != nullptr;
}

void VLTPackageDataTopic::AddFormUsers(QRNForm* package) { m_value.AddUserToTopic(package); }

void VLTPackageDataTopic::RemoveFormUsers(QRNForm* form) { m_value.RemoveUserFromTopic(form); }

void VLTPackageDataTopic::RemoveFormReferences(QRNForm* form) { m_value.RemoveFormReference(form); }

bool VLTPackageDataTopic::CheckFormReferences(QRNForm* form, const QRNFormList* list) {
  return m_value.CheckFormReferences(form, list);
}

void VLTPackageDataTopic::ReportFormReferences(QRNForm* form, const QRNFormList* list, QXString& text) {
  m_value.ReportFormReferences(form, list, text);
}

void VLTPackageDataTopic::GetValueText(QXString& text, const QRNForm*) const { m_value.GetText(text); }

const QXFixedString& VLTPackageDataTopic::GetTypeName() const {
  static const QXFixedString name(kTypeName);
  return name;
}

void VLTPackageDataTopic::SaveValue() const { m_value.Save(); }

void VLTPackageDataTopic::LoadValue(QRNFile* file) {
  if (file == nullptr) return;
  // The older chunk holds just a topic ID. It is parked in the value word, as with 0x00012345, and
  // stays there until InitItem looks it up.
  if (AdvanceToPackageDataChunk(file, kTopicTPIC)) {
    uint32_t id = 0;
    file->GetChunkDataUInt32(&id);
    m_value.Clear();
    m_value.m_value = id;
    return;
  }
  if (AdvanceToPackageDataChunk(file, kPDTO)) {
    m_value.Load(file);
    return;
  }
  // Reached when neither type comes next; the value is unchanged and the warning shows the type
  // found.
  ReportWarning(WarningCategory::MasterFile, "VLTPackageDataTopic::Load: unsupported chunk type (%08X).",
                file->PeekNextChunkType());
}

// The caller must pass another topic datum, as the cast is not checked.
bool VLTPackageDataTopic::IsValueDifferent(const IPackageData* other) const {
  const auto* same = static_cast<const VLTPackageDataTopic*>(other);
  return m_value.IsDifferent(same->m_value);
}
