/*
 * Holds a region's music type and its list of sounds, and takes both from form IDs to form
 * pointers. LoadData stores only the IDs; InitData later looks the forms up, registers the region
 * as their user and clears the IDs. Saving works in either state, since the ID getters ask the
 * form when there is one and fall back on the stored ID. Cloning and blending carry over the music
 * type alone. The reference checks and RemoveForm look at pointers, so they pass over whatever is
 * still unresolved.
 */
#include "QRNShared/Regions/QRNRegionDataSound.h"

#include <cstdio>

#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionChunkIDs.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

uint32_t QRNRegionDataSound::Sound::GetDescriptorFormID() const {
  return m_descriptor != nullptr ? m_descriptor->GetFormID() : m_descriptorID;
}

uint32_t QRNRegionDataSound::GetMusicTypeFormID() const {
  return m_musicType != nullptr ? m_musicType->GetFormID() : m_musicTypeID;
}

bool QRNRegionDataSound::RemoveSoundAt(uint32_t index) {
  if (index >= m_sounds.size()) return false;
  m_sounds.erase(m_sounds.begin() + std::ptrdiff_t(index));
  return true;
}

bool QRNRegionDataSound::AddSound(std::unique_ptr<Sound> sound) {
  if (sound == nullptr) return false;
  for (const std::unique_ptr<Sound>& held : m_sounds) {
    if (held.get() != sound.get()) continue;
    // The list owns this entry already: it must not be freed twice.
    static_cast<void>(sound.release());
    // The caller's pointer was released above, so the entry stays alive in the list, which still
    // owns it.
    return false;
  }
  m_sounds.push_back(std::move(sound));
  return true;
}

bool QRNRegionDataSound::SetSound(std::unique_ptr<Sound> sound) {
  if (sound == nullptr) return false;
  for (const std::unique_ptr<Sound>& held : m_sounds) {
    if (held.get() == sound.get()) {
      static_cast<void>(sound.release());
      return false;
    }
    // Pointer and ID must both agree: two unresolved entries both have a null pointer, and only
    // their IDs tell them apart.
    if (held->m_descriptor != sound->m_descriptor || held->GetDescriptorFormID() != sound->GetDescriptorFormID()) continue;
    // Equal values count as no change; the given entry is freed on return here, as it is after the
    // copy below.
    if (held->m_conditions == sound->m_conditions && held->m_chance == sound->m_chance) return false;
    held->m_conditions = sound->m_conditions;
    held->m_chance = sound->m_chance;
    return true;
  }
  m_sounds.push_back(std::move(sound));
  return true;
}

void QRNRegionDataSound::SaveData() const {
  SaveHeader();
  // No RDMO is written for ID 0, so a block without music loads back without it.
  if (const uint32_t music = GetMusicTypeFormID(); music != 0) QRNForm::AddUInt32Chunk(kRDMO, music, false);
  if (m_sounds.empty()) return;
  const bool swapped = IsByteSwappedSave();
  std::vector<uint8_t> entries(m_sounds.size() * kEntrySize, 0);
  for (size_t i = 0; i < m_sounds.size(); ++i) {
    // Entries lie back to back: sound 2 fills bytes 24 to 35, with its descriptor at 24,
    // conditions at 28 and chance at 32.
    uint8_t* entry = &entries[i * kEntrySize];
    QRNRecordBuffer::PutUInt32(entry, m_sounds[i]->GetDescriptorFormID(), swapped);
    QRNRecordBuffer::PutUInt32(entry + 4, m_sounds[i]->m_conditions, swapped);
    QRNRecordBuffer::PutUInt32(entry + 8, QRNRecordBuffer::FloatBits(m_sounds[i]->m_chance), swapped);
  }
  QRNForm::AddChunk(kRDSA, entries.data(), uint32_t(entries.size()));
}

std::unique_ptr<QRNRegionData> QRNRegionDataSound::Clone() const {
  auto copy = std::make_unique<QRNRegionDataSound>();
  copy->CopyHeaderFrom(*this);
  copy->TakeContent(*this);
  return copy;
}

// The target's sounds stay as they are. Pointer and ID are copied together, so an unresolved music
// type stays unresolved in the copy.
void QRNRegionDataSound::TakeContent(const QRNRegionData& other) {
  const auto& source = static_cast<const QRNRegionDataSound&>(other);
  m_musicType = source.m_musicType;
  m_musicTypeID = source.m_musicTypeID;
}

void QRNRegionDataSound::CombineContent(const QRNRegionData& other, uint8_t priorityBefore) {
  // Only a strictly higher priority replaces the music type; on a tie the present one stays.
  if (other.GetPriority() > priorityBefore) TakeContent(other);
}

bool QRNRegionDataSound::LoadData(QRNFile* file) {
  if (file == nullptr) return true;
  const uint32_t code = file->GetChunkType();
  const uint8_t* data = file->GetChunkPointer();
  const bool swapped = file->NeedsByteSwap();
  if (code == kRDSA) {
    // The division drops a partial entry: 30 bytes give two sounds and the last 6 are ignored. A
    // second RDSA adds to the first.
    const uint32_t count = file->GetChunkSize() / kEntrySize;
    for (uint32_t i = 0; i < count && data != nullptr; ++i) {
      const uint8_t* entry = data + i * kEntrySize;
      auto sound = std::make_unique<Sound>();
      sound->m_descriptorID = QRNRecordBuffer::GetUInt32(entry, swapped);
      sound->m_conditions = QRNRecordBuffer::GetUInt32(entry + 4, swapped);
      sound->m_chance = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(entry + 8, swapped));
      m_sounds.push_back(std::move(sound));
    }
  } else if (code == kRDMO) {
    if (data != nullptr && file->GetChunkSize() >= 4) {
      // An old pointer would win over the new ID in GetMusicTypeFormID and make InitData skip the
      // lookup.
      m_musicType = nullptr;
      m_musicTypeID = QRNRecordBuffer::GetUInt32(data, swapped);
    }
  } else {
    // RDSD and RDMD are routed here by the region data manager too, and end in this warning.
    ReportWarning(WarningCategory::MasterFile, "Unknown Region Sound chunk ID encountered (%08X).", code);
  }
  return true;
}

// A repeated call leaves resolved forms alone, so the region is not registered with them a second
// time.
void QRNRegionDataSound::InitData(QRNRegion* region) {
  if (region == nullptr) return;
  if (m_musicType == nullptr && m_musicTypeID != 0) {
    uint32_t id = m_musicTypeID;
    ResolveFormIDLoadOrder(id, region->GetLastFile());
    QRNForm* form = QRNForm::LookupByID(id);
    // A form of another type is treated like a missing one.
    if (form != nullptr && form->GetFormType() == kFormTypeMUSC) {
      m_musicType = form;
      m_musicTypeID = 0;
      form->AddFormUser(region);
    } else {
      // With the ID cleared, the missing music type is neither looked up again nor saved.
      m_musicTypeID = 0;
      ReportWarning(WarningCategory::MasterFile, "Unable to find music type (%08X) for region (%08x) '%s'", id,
                    region->GetFormID(), region->GetFormEditorID());
    }
  }
  for (size_t i = 0; i < m_sounds.size();) {
    Sound& sound = *m_sounds[i];
    // Sounds already resolved, and those with no ID to look up, are kept as they are.
    if (sound.m_descriptor != nullptr || sound.m_descriptorID == 0) {
      ++i;
      continue;
    }
    // The lookup works on a copy, which the warning below can still print.
    uint32_t id = sound.m_descriptorID;
    ResolveFormIDLoadOrder(id, region->GetLastFile());
    if (QRNForm* descriptor = GetSoundDescriptorByFormID(id)) {
      descriptor->AddFormUser(region);
      sound.m_descriptor = descriptor;
      sound.m_descriptorID = 0;
      ++i;
      continue;
    }
    ReportWarning(WarningCategory::MasterFile, "Unable to find region sound (%08X) for region \"%s\"(%08X).", id,
                  region->GetFormEditorID(), region->GetFormID());
    // No step forward after the erase: if sound 1 of 0, 1, 2 fails, the old sound 2 becomes 1 and
    // is tried next.
    m_sounds.erase(m_sounds.begin() + std::ptrdiff_t(i));
  }
}

void QRNRegionDataSound::RemoveForm(QRNForm* form) {
  if (form == nullptr) return;
  if (m_musicType == form) {
    // The stored ID is 0 whenever the pointer is set, so this leaves no music type at all.
    m_musicType = nullptr;
    return;
  }
  // One form may be the descriptor of several sounds, and all of them go.
  std::erase_if(m_sounds, [form](const std::unique_ptr<Sound>& sound) { return sound->m_descriptor == form; });
}

bool QRNRegionDataSound::CheckReferences(const QRNFormList* list, QRNForm* user) {
  if (m_musicType != nullptr && !QRNForm::CanCheckInReference(m_musicType, user, list)) return false;
  for (const std::unique_ptr<Sound>& sound : m_sounds) {
    // Stops at the first form that cannot be checked in; ReportReferences makes the same tests but
    // goes on to list each one.
    if (sound->m_descriptor != nullptr && !QRNForm::CanCheckInReference(sound->m_descriptor, user, list)) return false;
  }
  return true;
}

void QRNRegionDataSound::ReportReferences(const QRNFormList* list, QXString& text, QRNForm* user) {
  char line[600];
  if (m_musicType != nullptr && !QRNForm::CanCheckInReference(m_musicType, user, list)) {
    std::snprintf(line, sizeof line, "Region Music %08X) '%s', ", m_musicType->GetFormID(), m_musicType->GetFormEditorID());
    text.Append(line);
  }
  for (const std::unique_ptr<Sound>& sound : m_sounds) {
    if (sound->m_descriptor == nullptr || QRNForm::CanCheckInReference(sound->m_descriptor, user, list)) continue;
    // snprintf cuts a line with a very long editor ID to the buffer's size instead of writing past
    // it.
    std::snprintf(line, sizeof line, "RegionSoundObject (object) (%08X) '%s', ", sound->m_descriptor->GetFormID(),
                  sound->m_descriptor->GetFormEditorID());
    text.Append(line);
  }
}
