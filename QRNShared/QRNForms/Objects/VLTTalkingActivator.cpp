/*
 * Loads, saves, copies and compares an activator that also has a voice type, leaving the rest of
 * the record to the activator base. The voice type is held as an ID and as a form pointer: Load
 * stores the ID, and InitItem later resolves it to the form. Saving and comparing go through
 * GetVoiceTypeID, which takes both into account.
 */
#include "QRNShared/QRNForms/Objects/VLTTalkingActivator.h"

#include <algorithm>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr uint32_t kTalkingActivatorVNAM = MakeChunkID("VNAM");
}  // namespace

VLTTalkingActivator::VLTTalkingActivator() {
  SetFormType(kFormTypeTACT);
  InitFormData();
}

void VLTTalkingActivator::InitFormData() {
  QRNObjectACTI::InitFormData();
  SetVoiceType(nullptr);
}

bool VLTTalkingActivator::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  // Lets InitItem run again after a reload; it returns at once on a form still marked initialized.
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kTalkingActivatorVNAM) {
      uint32_t id = 0;
      if (file->GetChunkDataUInt32(&id)) {
        // Has to come before the assignment, since SetVoiceType also clears the ID. With several
        // VNAM chunks the last one read counts.
        SetVoiceType(nullptr);
        m_voiceTypeID = id;
      }
    } else {
      LoadActivatorChunk(file, code);
    }
  }
  return true;
}

void VLTTalkingActivator::SaveData() {
  BeginRecord();
  SaveActivatorChunks();
  const uint32_t voice = GetVoiceTypeID();
  // Without a voice type no chunk is written, and a later Load then finds none.
  if (voice != 0) AddUInt32Chunk(kTalkingActivatorVNAM, voice, false);
  EndRecord();
}

void VLTTalkingActivator::InitItem() {
  if (IsInitialized()) return;
  InitActivatorReferences();
  m_runTimeValue = 0;
  ObjectFormLinks::ResolveSlot(this, m_voiceType, m_voiceTypeID, kFormTypeVTYP,
      "Could not find voice type (%08X) for activator '%s' (%08X).");
  SetInitialized(true);
}

uint32_t VLTTalkingActivator::GetVoiceTypeID() const { return ObjectFormLinks::IDOf(m_voiceType, m_voiceTypeID); }

void VLTTalkingActivator::SetVoiceType(QRNForm* voiceType) {
  ObjectFormLinks::Replace(m_voiceType, voiceType, this);
  m_voiceTypeID = 0;
}

void VLTTalkingActivator::AddVoiceTypes(std::vector<QRNForm*>& voiceTypes) const {
  if (m_voiceType == nullptr) return;
  // Keeps the caller's list free of duplicates when several activators share a voice type.
  if (std::find(voiceTypes.begin(), voiceTypes.end(), m_voiceType) == voiceTypes.end()) voiceTypes.push_back(m_voiceType);
}

void VLTTalkingActivator::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTTalkingActivator*>(source);
  if (other == nullptr || other == this) return;
  CopyActivator(other);
  ObjectFormLinks::Replace(m_voiceType, other->m_voiceType, this);
  // The ID is copied along with the pointer, so a source that InitItem has not resolved yet still
  // passes on its voice type.
  m_voiceTypeID = other->m_voiceTypeID;
}

bool VLTTalkingActivator::IsDifferentForm(QRNForm* other) {
  auto* talking = dynamic_cast<VLTTalkingActivator*>(other);
  return talking == nullptr || IsDifferentActivator(talking) || GetVoiceTypeID() != talking->GetVoiceTypeID();
}

void VLTTalkingActivator::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr && m_voiceType == deletedForm) m_voiceType = nullptr;
  QRNObjectACTI::RemoveFormReferences(deletedForm);
}

bool VLTTalkingActivator::CheckFormReferences(const QRNFormList* list) {
  if (!QRNObjectACTI::CheckFormReferences(list)) return false;
  return m_voiceType == nullptr || CanCheckInReference(m_voiceType, this, list);
}

void VLTTalkingActivator::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNObjectACTI::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_voiceType, this, list, "VoiceType (%08X) '%s', ", message);
}
