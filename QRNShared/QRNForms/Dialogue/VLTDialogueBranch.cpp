/*
 * Reads, writes and links up a dialogue branch. Load stores the form IDs of the quest and the
 * starting topic as they stand in the file; InitItem, which must come later, turns them into
 * pointers through SetQuest and SetStartingTopic, and these also tell the two forms that the
 * branch uses them. SaveData takes the IDs back from the pointers. The branch's topics are asked
 * from the quest under m_category, so GetTopics and the delete methods built on it find none until
 * the quest is resolved.
 */
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXMain/MessageHandler.h"

VLTDialogueBranch::VLTDialogueBranch() { SetFormType(kFormTypeDLBR); }

VLTDialogueBranch::~VLTDialogueBranch() {
  // The forms it names may be gone already: no user records are touched.
  m_quest = nullptr;
  m_startingTopic = nullptr;
}

void VLTDialogueBranch::InitFormData() {
  m_quest = nullptr;
  m_questID = 0;
  m_startingTopic = nullptr;
  m_startingTopicID = 0;
  m_branchFlags = kFlagTopLevel;
}

void VLTDialogueBranch::FreeFormData() { InitFormData(); }

bool VLTDialogueBranch::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeDLBR) return false;
  ReadRecordHeader(file);
  // Lets InitItem run for the data just read; it returns at once for a form marked as initialized.
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; code = file->GetChunkType()) {
    switch (code) {
      case kVMAD: LoadScriptData(file); break;
      case kEDID: LoadEditorIDChunk(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kDNAM: file->GetChunkDataUInt32(&m_branchFlags); break;
      case kQNAM: file->GetChunkDataUInt32(&m_questID); break;
      case kSNAM: file->GetChunkDataUInt32(&m_startingTopicID); break;
      case kTNAM: file->GetChunkDataUInt32(&m_category); break;
      default: break;
    }
    if (!file->NextChunk()) break;
  }
  return true;
}

void VLTDialogueBranch::SaveData() {
  BeginRecord();
  // A resolved quest gives its current form ID; the ID read by Load is written only while there is
  // no pointer. The starting topic below follows the same rule.
  AddUInt32Chunk(kQNAM, m_quest != nullptr ? m_quest->GetFormID() : m_questID, false);
  AddUInt32Chunk(kTNAM, m_category, false);
  AddUInt32Chunk(kDNAM, m_branchFlags, false);
  AddUInt32Chunk(kSNAM, m_startingTopic != nullptr ? m_startingTopic->GetFormID() : m_startingTopicID, false);
  EndRecord();
}

void VLTDialogueBranch::InitItem() {
  if (IsInitialized()) return;
  if (m_quest == nullptr) {
    uint32_t id = m_questID;
    // Works on a copy that is turned into an ID of the current load order; the lookup and the
    // warning both use the result, not the number from the file.
    ResolveFormIDLoadOrder(id, GetLastFile());
    QRNForm* found = id != 0 ? QRNForm::LookupByID(id) : nullptr;
    // An ID can belong to a form of another type, so the type is checked before the form is taken
    // as the quest.
    if (found != nullptr && found->GetFormType() == kFormTypeQUST) {
      SetQuest(found);
    } else {
      ReportWarning(WarningCategory::MasterFile, "Unable to find quest (%08X) on branch \"%s\" (%08X).", id,
                    GetFormEditorID(), GetFormID());
    }
  }
  if (m_startingTopic == nullptr) {
    uint32_t id = m_startingTopicID;
    ResolveFormIDLoadOrder(id, GetLastFile());
    QRNForm* found = id != 0 ? QRNForm::LookupByID(id) : nullptr;
    if (found != nullptr && found->GetFormType() == kFormTypeDIAL) {
      SetStartingTopic(found);
    } else {
      ReportWarning(WarningCategory::MasterFile, "Unable to find starting topic (%08X) on branch \"%s\" (%08X).", id,
                    GetFormEditorID(), GetFormID());
    }
  }
  // From here on the pointers alone carry the two references, and SaveData writes 0 for one that
  // is null.
  m_questID = 0;
  m_startingTopicID = 0;
  SetInitialized(true);
}

void VLTDialogueBranch::SetQuest(QRNForm* quest) {
  // A temporary branch only notes the pointer: the quest does not list it, so there is nothing to
  // remove later either.
  if (IsTemporary()) {
    m_quest = quest;
    return;
  }
  // The quests keep their branches by category; they record the branch as their user.
  const auto category = uint8_t(m_category);
  // Removal uses the current m_category, which must still be the one the branch was added under.
  // To move a branch to another category, take it off its quest with SetQuest(nullptr), call
  // SetCategory, then set the quest again.
  if (auto* old = dynamic_cast<QRNQuest*>(m_quest)) old->RemoveBranch(category, this);
  m_quest = quest;
  m_questID = 0;
  if (auto* added = dynamic_cast<QRNQuest*>(quest)) added->AddBranch(category, this);
}

void VLTDialogueBranch::SetStartingTopic(QRNForm* topic) {
  // The old topic is released before the new one is recorded, so setting the same topic again
  // leaves the branch as its user.
  if (m_startingTopic != nullptr) m_startingTopic->RemoveFormUser(this);
  m_startingTopic = topic;
  m_startingTopicID = 0;
  if (topic != nullptr) topic->AddFormUser(this);
}

void VLTDialogueBranch::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTDialogueBranch*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_quest = other->m_quest;
  m_questID = other->m_questID;
  m_branchFlags = other->m_branchFlags;
  m_category = other->m_category;
  SetStartingTopic(other->m_startingTopic);
  // Must follow SetStartingTopic, which clears this ID; the other way round the ID of a source
  // that is not yet resolved would be lost.
  m_startingTopicID = other->m_startingTopicID;
}

bool VLTDialogueBranch::IsDifferentForm(QRNForm* other) {
  auto* theirs = dynamic_cast<VLTDialogueBranch*>(other);
  return theirs == nullptr || CompareComponents(theirs) || m_branchFlags != theirs->m_branchFlags ||
         m_quest != theirs->m_quest || m_category != theirs->m_category || m_startingTopic != theirs->m_startingTopic;
}

std::vector<QRNTopic*> VLTDialogueBranch::GetTopics() const {
  const auto* quest = dynamic_cast<const QRNQuest*>(m_quest);
  const std::vector<QRNTopic*>* topics = quest != nullptr ? quest->GetTopicList(uint8_t(m_category), this) : nullptr;
  // Returns a copy of the quest's list, so callers can loop over it while the quest's own list
  // changes. The topics still belong to the quest.
  return topics != nullptr ? *topics : std::vector<QRNTopic*>();
}

bool VLTDialogueBranch::CanDelete() {
  for (QRNTopic* topic : GetTopics()) {
    if (!topic->IsNotCheckedOutByOther() || !topic->CanDelete()) return false;
  }
  return true;
}

bool VLTDialogueBranch::SetChildFormsDeleted(bool deleted, QRNBitArrayFile*, QRNBitArrayFile*) {
  for (QRNTopic* topic : GetTopics()) {
    // Stops here with the earlier topics already in the new state. CanDelete asks the same
    // question of the topics without changing them.
    if (!topic->IsNotCheckedOutByOther()) return false;
    topic->SetDeleted(deleted);
  }
  return true;
}

void VLTDialogueBranch::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  // Goes through SetStartingTopic so that the branch's user record on the topic is dropped along
  // with the pointer.
  if (deletedForm != nullptr && deletedForm == m_startingTopic) SetStartingTopic(nullptr);
}

bool VLTDialogueBranch::CheckFormReferences(const QRNFormList* list) {
  if (m_quest != nullptr && !CanCheckInReference(m_quest, this, list)) return false;
  return m_startingTopic == nullptr || CanCheckInReference(m_startingTopic, this, list);
}

void VLTDialogueBranch::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  if (m_quest != nullptr) m_quest->ReportFormReferences(list, message);
  if (m_startingTopic != nullptr) m_startingTopic->ReportFormReferences(list, message);
}
