/*
 * Reads, writes, copies and compares a form whose own data is one byte of flags, and leaves the
 * rest to QRNForm's shared code. The byte travels from DNAM into m_voiceFlags and back to DNAM on
 * saving. FindLipSyncRace stands apart: it searches the data handler's NPCs, so its answer depends
 * on the data loaded at the time of the call.
 */
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/FormEnumString.h"

VLTVoiceType::VLTVoiceType() { SetFormType(kFormTypeVTYP); }

bool VLTVoiceType::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeVTYP) return false;
  ReadRecordHeader(file);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kDNAM: {
        const uint8_t* data = file->GetChunkPointer();
        // Takes the first byte of a DNAM of any nonzero size. An empty chunk, like a record
        // without DNAM, leaves m_voiceFlags as it was.
        if (data != nullptr && file->GetChunkSize() >= 1) m_voiceFlags = data[0];
        break;
      }
      default: break;
    }
  }
  SetInitialized(true);
  return true;
}

void VLTVoiceType::SaveData() {
  BeginRecord();
  AddChunk(kDNAM, &m_voiceFlags, 1);
  EndRecord();
}

void VLTVoiceType::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTVoiceType*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_voiceFlags = other->m_voiceFlags;
}

bool VLTVoiceType::IsDifferentForm(QRNForm* other) {
  auto* voice = dynamic_cast<VLTVoiceType*>(other);
  // A form of another type counts as different. The cast is tested first because the later
  // operands dereference voice.
  return voice == nullptr || m_voiceFlags != voice->m_voiceFlags || CompareComponents(voice);
}

QRNForm* VLTVoiceType::FindLipSyncRace() const {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return nullptr;
  const uint32_t count = handler->GetFormCount(kFormTypeNPC_);
  for (uint32_t i = 0; i < count; ++i) {
    auto* npc = dynamic_cast<QRNNPC*>(handler->GetFormAt(kFormTypeNPC_, i));
    if (npc == nullptr || npc->TakesTraitsFromTemplate() || npc->GetVoiceType() != this) continue;
    auto* race = dynamic_cast<QRNRace*>(npc->GetRace());
    // A matching voice does not end the search: if the first NPC uses this voice type but its race
    // has 0 phoneme targets, the loop goes on to the next NPC.
    if (race != nullptr && race->GetPhonemeTargetCount() > 0) return race;
  }
  return nullptr;
}
