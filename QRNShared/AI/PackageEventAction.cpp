/*
 * Holds an idle and a topic for one package event and carries them through load, resolve, edit and
 * save. After loading, the idle is just a form ID; InitItem looks it up and sets the pointer,
 * which from then on takes precedence over the ID. ReadIdleOrTopic is the shared reader of both
 * load paths, and its result tells the loops when the action is complete. Form uses are registered
 * in a separate step, AddFormUses.
 */
#include "QRNShared/AI/PackageEventAction.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t kActionTNAM = MakeChunkID("TNAM");
constexpr uint32_t kActionPDTO = MakeChunkID("PDTO");

bool IsIdleOrTopicChunk(uint32_t code) { return code == kINAM || code == kActionTNAM || code == kActionPDTO; }
}  // namespace

// The index stays, so Load can clear an action without losing which event it belongs to.
void PackageEventAction::Clear() {
  m_idle = nullptr;
  m_idleID = 0;
  m_topic.Clear();
}

void PackageEventAction::CopyFrom(const PackageEventAction& other) {
  m_idle = other.m_idle;
  m_idleID = other.m_idleID;
  m_index = other.m_index;
  m_topic = other.m_topic;
}

// Raw IDs are compared when neither side has a resolved idle. The index is left out of the
// comparison.
bool PackageEventAction::IsDifferent(const PackageEventAction& other) const {
  if (m_idle != other.m_idle || (m_idle == nullptr && m_idleID != other.m_idleID)) return true;
  return m_topic.IsDifferent(other.m_topic);
}

void PackageEventAction::SetIdle(QRNForm* idle) {
  m_idle = idle;
  m_idleID = idle != nullptr ? idle->GetFormID() : 0;
}

// INAM does not end the loop, so a repeated INAM replaces the earlier idle. The markers below are
// peeked at and left unread, so that the owner can start the next action from them.
void PackageEventAction::Load(QRNFile* file) {
  Clear();
  if (file == nullptr) return;
  // The action's sub-records follow its marker; anything else in between is passed over.
  while (file->PeekNextChunkType() != 0) {
    const uint32_t next = file->PeekNextChunkType();
    if (next != kINAM && next != kActionTNAM && next != kActionPDTO) {
      // Another event's marker or the package's own sub-record: the action ends here.
      if (next == MakeChunkID("POBA") || next == MakeChunkID("POEA") || next == MakeChunkID("POCA")) return;
      file->NextChunk();
      continue;
    }
    file->NextChunk();
    if (ReadIdleOrTopic(file)) return;
  }
}

// Expects INAM, TNAM or PDTO to be current; whatever is not INAM or TNAM goes to the topic's own
// loader.
bool PackageEventAction::ReadIdleOrTopic(QRNFile* file) {
  const uint32_t code = file->GetChunkType();
  if (code == kINAM) {
    uint32_t id = 0;
    file->GetChunkDataUInt32(&id);
    // The old pointer must go, or SaveIdleAndTopic would write its form ID instead of the one just
    // read.
    m_idle = nullptr;
    m_idleID = id;
    return false;
  }
  if (code == kActionTNAM) {
    uint32_t id = 0;
    file->GetChunkDataUInt32(&id);
    m_topic.Clear();
    m_topic.m_value = id;
    return true;
  }
  m_topic.Load(file);
  return true;
}

void PackageEventAction::LoadIdleAndTopic(QRNFile* file) {
  if (file == nullptr || !IsIdleOrTopicChunk(file->GetChunkType())) return;
  // The order of the tests matters: NextChunk runs after the peek has accepted the next
  // sub-record.
  while (!ReadIdleOrTopic(file) && IsIdleOrTopicChunk(file->PeekNextChunkType()) && file->NextChunk()) {
  }
}

void PackageEventAction::Save(uint32_t marker) const {
  QRNForm::AddChunk(marker, nullptr, 0);
  SaveIdleAndTopic();
}

void PackageEventAction::SaveIdleAndTopic() const {
  QRNForm::AddUInt32Chunk(kINAM, m_idle != nullptr ? m_idle->GetFormID() : m_idleID, false);
  m_topic.Save();
}

void PackageEventAction::InitItem(QRNForm* owner) {
  if (m_idle == nullptr && m_idleID != 0) {
    // The lookup works on a copy, so a warning shows the ID as it was stored; m_idleID takes the
    // resolved ID on success.
    uint32_t id = m_idleID;
    if (owner != nullptr) ResolveFormIDLoadOrder(id, owner->GetLastFile());
    QRNForm* found = QRNForm::LookupByID(id);
    if (found != nullptr && found->GetFormType() == kFormTypeIDLE) {
      m_idle = found;
      m_idleID = id;
    } else {
      const char* editorID = owner != nullptr ? owner->GetFormEditorID() : "";
      if (editorID != nullptr && editorID[0] != '\0') {
        ReportWarning(WarningCategory::MasterFile, "Unable to find Idle (%08X) on owner object \"%s\".", m_idleID, editorID);
      } else {
        ReportWarning(WarningCategory::MasterFile, "Unable to find Idle (%08X) on owner object (%08X).", m_idleID,
                      owner != nullptr ? owner->GetFormID() : 0u);
      }
      // A failed lookup is final: later calls skip the idle, and a save writes 0.
      m_idleID = 0;
    }
  }
  m_topic.InitItem(owner);
}

void PackageEventAction::AddFormUses(QRNForm* owner) const {
  // A temporary owner is not registered as a user.
  if (owner == nullptr || owner->IsTemporary()) return;
  if (m_idle != nullptr) m_idle->AddFormUser(owner);
  m_topic.AddUserToTopic(owner);
}

void PackageEventAction::RemoveFormUses(QRNForm* owner) const {
  if (owner == nullptr) return;
  if (m_idle != nullptr) m_idle->RemoveFormUser(owner);
  m_topic.RemoveUserFromTopic(owner);
}

void PackageEventAction::ClearForm(const QRNForm* form) {
  if (form == nullptr) return;
  if (m_idle == form) {
    m_idle = nullptr;
    m_idleID = 0;
  }
  m_topic.RemoveFormReference(form);
}

// Covers the idle alone; an action without one passes.
bool PackageEventAction::CheckFormsValid(QRNForm* owner, const QRNFormList* list) const {
  return m_idle == nullptr || QRNForm::CanCheckInReference(m_idle, owner, list);
}

void PackageEventAction::DescribeInvalidForms(QRNForm* owner, const QRNFormList* list, QXString& text) const {
  if (m_idle == nullptr || QRNForm::CanCheckInReference(m_idle, owner, list)) return;
  // snprintf cuts a long editor ID to fit. The trailing comma and space let the owner append
  // further entries.
  char line[300];
  std::snprintf(line, sizeof line, "Idle (%08X) '%s', ", m_idle->GetFormID(), m_idle->GetFormEditorID());
  text.Append(line);
}
