/*
 * Carries a scene's dialogue action through its life: read from the record, linked to its topic,
 * copied, compared, deleted along with the scene and written back. Load leaves the topic as a bare
 * form ID, and InitItem must run before it can be reached as a form. The methods that check,
 * report, track users or delete look at the linked form alone, so while there is only an ID they
 * do nothing or simply agree.
 */
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"

#include <cstdio>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QuestChunkIDs.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

bool IsTopicForm(const QRNForm* form) { return form->GetFormType() == kFormTypeDIAL; }

float ReadFloat(QRNFile* file) {
  uint32_t bits = 0;
  file->GetChunkDataUInt32(&bits);
  return QRNRecordBuffer::BitsFloat(bits);
}

}  // namespace

// SetTopic takes a form of any kind, so the cast gives null for a form that is no topic as well as
// for an empty or unlinked slot.
QRNTopic* VLTSceneActionDialogue::GetTopic() const { return dynamic_cast<QRNTopic*>(m_topic.m_form); }

bool VLTSceneActionDialogue::Load(QRNFile* file) {
  if (!LoadBase(file)) return false;
  // The order of these sub-records does not matter, and a missing one leaves its member as it was:
  // a new action read without DMAX and DMIN keeps the delays 10 and 1.
  return ReadUpToClosingANAM(file, [&](uint32_t code) {
    uint32_t value = 0;
    switch (code) {
      case kDATA:
        file->GetChunkDataUInt32(&value);
        m_topic.SetID(value);
        break;
      case QuestChunk::kHTID:
        file->GetChunkDataUInt32(&value);
        m_headTrackAlias = int32_t(value);
        break;
      case QuestChunk::kDMAX: m_loopMax = ReadFloat(file); break;
      case QuestChunk::kDMIN: m_loopMin = ReadFloat(file); break;
      case QuestChunk::kDEMO: file->GetChunkDataUInt32(&m_emotionType); break;
      case QuestChunk::kDEVA: file->GetChunkDataUInt32(&m_emotionValue); break;
      default: break;
    }
  });
}

void VLTSceneActionDialogue::SaveData() const {
  SaveBase();
  QRNRecordBuffer::AddUInt32Chunk(kDATA, m_topic.GetFormID(), false);
  QRNRecordBuffer::AddUInt32Chunk(QuestChunk::kHTID, uint32_t(m_headTrackAlias), false);
  QRNRecordBuffer::AddUInt32Chunk(QuestChunk::kDMAX, QRNRecordBuffer::FloatBits(m_loopMax), false);
  QRNRecordBuffer::AddUInt32Chunk(QuestChunk::kDMIN, QRNRecordBuffer::FloatBits(m_loopMin), false);
  QRNRecordBuffer::AddUInt32Chunk(QuestChunk::kDEMO, m_emotionType, false);
  QRNRecordBuffer::AddUInt32Chunk(QuestChunk::kDEVA, m_emotionValue, false);
  SaveClosingANAM();
}

void VLTSceneActionDialogue::InitItem(VLTScene* scene) {
  VLTSceneAction::InitItem(scene);
  if (scene == nullptr) return;
  // A slot that already has its form is left alone, so a repeated call neither looks the topic up
  // again nor sets its quest again.
  if (m_topic.m_form == nullptr && m_topic.m_id != 0) {
    uint32_t mapped = 0;
    if (m_topic.Resolve(scene, &IsTopicForm, &mapped)) {
      if (QRNTopic* topic = GetTopic()) topic->SetQuest(scene->GetParentQuest());
    } else {
      ReportWarning(WarningCategory::MasterFile, "Could not find topic %08X on dialogue action for scene %s (%08X).",
                    mapped, scene->GetFormEditorID(), scene->GetFormID());
    }
  }
  // 200 and -1 pass without a lookup. Another value, say 3, must be an alias of the scene's quest;
  // if it is not, or the scene has no quest, it is reported and becomes -1.
  const QRNQuest* quest = scene->GetParentQuest();
  if (m_headTrackAlias == kHeadTrackAnyAlias || m_headTrackAlias == -1 ||
      (quest != nullptr && quest->GetAliasByID(m_headTrackAlias) != nullptr)) {
    return;
  }
  ReportWarning(WarningCategory::MasterFile, "Could not find head track alias %08X on dialogue action for scene %s (%08X).",
                uint32_t(m_headTrackAlias), scene->GetFormEditorID(), scene->GetFormID());
  m_headTrackAlias = -1;
}

void VLTSceneActionDialogue::OnRemoved() {
  if (QRNTopic* topic = GetTopic()) topic->SetDeleted(true);
}

void VLTSceneActionDialogue::CopyFrom(const VLTSceneAction& other) {
  VLTSceneAction::CopyFrom(other);
  const auto* dialogue = dynamic_cast<const VLTSceneActionDialogue*>(&other);
  if (dialogue == nullptr) return;
  m_topic = dialogue->m_topic;
  m_headTrackAlias = dialogue->m_headTrackAlias;
  m_loopMax = dialogue->m_loopMax;
  m_loopMin = dialogue->m_loopMin;
  m_emotionType = dialogue->m_emotionType;
  m_emotionValue = dialogue->m_emotionValue;
}

bool VLTSceneActionDialogue::IsDifferent(const VLTSceneAction& other) const {
  const auto* dialogue = dynamic_cast<const VLTSceneActionDialogue*>(&other);
  // The null test has to come first, since the later terms use the cast pointer; an action of
  // another kind thus counts as different.
  return dialogue == nullptr || VLTSceneAction::IsDifferent(other) || m_topic != dialogue->m_topic ||
         m_headTrackAlias != dialogue->m_headTrackAlias || m_loopMax != dialogue->m_loopMax ||
         m_loopMin != dialogue->m_loopMin || m_emotionType != dialogue->m_emotionType ||
         m_emotionValue != dialogue->m_emotionValue;
}

void VLTSceneActionDialogue::RemoveFormReferences(const QRNForm* form) {
  // The whole slot is replaced, not just its pointer, so the old form ID is not kept beside a null
  // form.
  if (form != nullptr && m_topic.m_form == form) m_topic = AliasFormSlot();
}

bool VLTSceneActionDialogue::CheckFormReferences(const QRNFormList* list) {
  return m_topic.m_form == nullptr || QRNForm::CanCheckInReference(m_topic.m_form, GetScene(), list);
}

void VLTSceneActionDialogue::ReportFormReferences(const QRNFormList* list, QXString& text) {
  // Getting past this line means a topic is linked and was refused, because an empty slot passes
  // the check; the code below relies on that when it uses the pointer.
  if (CheckFormReferences(list)) return;
  char line[600];
  std::snprintf(line, sizeof line, "Topic (%08X) '%s', ", m_topic.m_form->GetFormID(), m_topic.m_form->GetFormEditorID());
  text.Append(line);
}

void VLTSceneActionDialogue::AddUserToReferences(QRNForm* form) {
  if (m_topic.m_form != nullptr && form != nullptr) m_topic.m_form->AddFormUser(form);
}

void VLTSceneActionDialogue::RemoveUserFromReferences(QRNForm* form) {
  if (m_topic.m_form != nullptr && form != nullptr) m_topic.m_form->RemoveFormUser(form);
}

bool VLTSceneActionDialogue::CanSetDeleted() {
  return m_topic.m_form == nullptr || m_topic.m_form->IsNotCheckedOutByOther();
}

bool VLTSceneActionDialogue::PropagateDeleted(bool deleted) {
  QRNForm* topic = m_topic.m_form;
  if (topic == nullptr || topic->IsDeleted() == deleted) return true;
  if (!topic->TryCheckOut()) return false;
  topic->SetDeleted(deleted);
  // The state is read back to learn whether the change took, and only then is the topic marked
  // altered.
  if (topic->IsDeleted() != deleted) return false;
  topic->SetAltered(true);
  return true;
}
