/*
 * Holds what the action kinds share: creating an action from its kind number, reading and writing
 * the common sub-records, checking its alias, and copying and comparing the common fields. The
 * scene reads the opening ANAM and calls Create; LoadBase then reads up to ENAM, and
 * ReadUpToClosingANAM hands the rest to a function the caller supplies. SaveBase and
 * SaveClosingANAM write the matching parts.
 */
#include "QRNShared/QRNForms/Quests/VLTSceneAction.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QuestChunkIDs.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionPackage.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionTimer.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

std::unique_ptr<VLTSceneAction> VLTSceneAction::Create(uint32_t kind) {
  switch (kind) {
    case kDialogue: return std::make_unique<VLTSceneActionDialogue>();
    case kPackage: return std::make_unique<VLTSceneActionPackage>();
    case kTimer: return std::make_unique<VLTSceneActionTimer>();
    // Null tells the scene that the kind is unknown; LoadActions then skips the action's
    // sub-records and CopyForm leaves it out.
    default: return nullptr;
  }
}

bool VLTSceneAction::LoadBase(QRNFile* file) {
  // The code is peeked at and tested before the file advances, so a sub-record that is not the
  // action's own remains unread.
  for (uint32_t code = file->PeekNextChunkType(); code != 0; code = file->PeekNextChunkType()) {
    uint32_t value = 0;
    switch (code) {
      case kNAM0:
      case QuestChunk::kALID:
      case kFNAM:
      case kINAM:
      case kSNAM:
      case kENAM: break;
      default: return false;  // a foreign sub-record stays for the scene
    }
    file->NextChunk();
    switch (code) {
      case kNAM0: m_name = ReadSceneName(file); break;
      case QuestChunk::kALID:
        file->GetChunkDataUInt32(&value);
        m_actorAlias = int32_t(value);
        break;
      case kFNAM: file->GetChunkDataUInt32(&m_flags); break;
      case kINAM:
        file->GetChunkDataUInt32(&value);
        SetIndex(value);
        break;
      case kSNAM:
        file->GetChunkDataUInt32(&value);
        // Stored as 32 bits but kept in 16, so a value of 65537 would become 1.
        m_startPhase = uint16_t(value);
        break;
      default:  // ENAM ends the base part
        const bool read = file->GetChunkDataUInt32(&value);
        m_endPhase = uint16_t(value);
        return read;
    }
  }
  // The record ended before an ENAM, so the base part is incomplete and the action counts as
  // unread.
  return false;
}

void VLTSceneAction::SaveBase() const {
  QRNRecordBuffer::AddStringChunk(kNAM0, m_name.c_str(), true, false);
  QRNRecordBuffer::AddUInt32Chunk(QuestChunk::kALID, uint32_t(m_actorAlias), false);
  QRNRecordBuffer::AddUInt32Chunk(kINAM, GetIndex(), false);
  // Flags of 0 are not written at all; reading then leaves the member at its starting value.
  if (m_flags != 0) QRNRecordBuffer::AddUInt32Chunk(kFNAM, m_flags, false);
  QRNRecordBuffer::AddUInt32Chunk(kSNAM, m_startPhase, false);
  // ENAM must come last, because LoadBase returns as soon as it has read it.
  QRNRecordBuffer::AddUInt32Chunk(kENAM, m_endPhase, false);
}

bool VLTSceneAction::ReadUpToClosingANAM(QRNFile* file, const std::function<void(uint32_t code)>& read) {
  // On success the closing ANAM is the current sub-record, and Load's own NextChunk moves past it.
  // False means the record ran out first.
  while (file->NextChunk()) {
    const uint32_t code = file->GetChunkType();
    if (code == 0) return false;
    if (code == kANAM) return true;
    read(code);
  }
  return false;
}

void VLTSceneAction::SaveClosingANAM() { QRNRecordBuffer::AddEmptyChunk(kANAM, false); }

void VLTSceneAction::InitItem(VLTScene* scene) {
  const QRNQuest* quest = scene != nullptr ? scene->GetParentQuest() : nullptr;
  if (quest != nullptr && quest->GetAliasByID(m_actorAlias) != nullptr) return;
  ReportWarning(WarningCategory::MasterFile, "Could not find alias %i on scene action for scene '%s' (%08X).",
                m_actorAlias, scene != nullptr ? scene->GetFormEditorID() : "", scene != nullptr ? scene->GetFormID() : 0u);
  // The dead alias ID is dropped after the warning has printed it.
  m_actorAlias = -1;
}

void VLTSceneAction::CopyFrom(const VLTSceneAction& other) {
  m_scene = other.m_scene;
  m_name = other.m_name;
  // The index is copied as well, so AddAction gives a new one only if the source had none.
  SetIndex(other.GetIndex());
  m_actorAlias = other.m_actorAlias;
  m_startPhase = other.m_startPhase;
  m_endPhase = other.m_endPhase;
  m_flags = other.m_flags;
}

bool VLTSceneAction::IsDifferent(const VLTSceneAction& other) const {
  // The owning scene is left out, so equal actions of two scenes compare as equal.
  return m_name != other.m_name || m_actorAlias != other.m_actorAlias || m_startPhase != other.m_startPhase ||
         m_endPhase != other.m_endPhase || m_flags != other.m_flags || GetIndex() != other.GetIndex();
}

void VLTSceneAction::GetDescription(QXString& text) const {
  // Index 3 with the name Greet gives "Action 3: Greet"; without a name the colon goes too.
  text.Format("Action %d%s%s", int(GetIndex()), m_name.empty() ? "" : ": ", m_name.c_str());
}

bool SceneActionHasIndex(const VLTSceneAction* action, uint32_t index) {
  return action != nullptr && action->GetIndex() == index;
}
