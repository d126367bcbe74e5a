/*
 * Loads, resolves, edits and saves a sound marker that points at one sound descriptor. Load keeps
 * the raw file ID; InitItem later turns it into a pointer and registers the marker as a user of
 * the descriptor. SetDescriptor moves that user record when the descriptor changes, and CopyForm
 * goes through it for the same reason. Saving prefers the pointer and falls back on the raw ID.
 */
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"

#include <cstdio>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kSDSC = MakeChunkID("SDSC");
constexpr const char* kMarkerNodeName = "SoundMarker";

}  // namespace

QRNSound::QRNSound() : QRNBoundAnimObject(kFormTypeSOUN) { InitFormData(); }

void QRNSound::InitFormData() {
  m_descriptor = nullptr;
  m_descriptorID = 0;
}

bool QRNSound::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeSOUN) return false;
  ReadRecordHeader(file);
  // InitItem returns at once for an initialised form, so the flag has to fall here for the ID read
  // below to be resolved.
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // A chunk without data counts as size 0, so the SDSC test fails and the null pointer is not
    // read.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kSDSC && size >= 4) {
      m_descriptorID = QRNRecordBuffer::GetUInt32(data, swapped);
      m_descriptor = nullptr;
    }
  }
  return true;
}

void QRNSound::SaveData() {
  // Before InitItem only the raw ID is there, so a marker saved unresolved still writes its link.
  const uint32_t descriptorID = m_descriptor != nullptr ? m_descriptor->GetFormID() : m_descriptorID;
  BeginRecord();
  if (descriptorID != 0) {
    AddUInt32Chunk(kSDSC, descriptorID, false);
  } else {
    ReportWarning(WarningCategory::MasterFile,
                  "QRNSound '%s' (%08X) refers to no VLTSoundDescriptor and will not be saved.", GetFormEditorID(),
                  GetFormID());
  }
  EndRecord();
}

void QRNSound::InitItem() {
  if (IsInitialized()) return;
  if (m_descriptor == nullptr) {
    uint32_t id = m_descriptorID;
    ResolveFormIDLoadOrder(id, GetLastFile());
    auto* descriptor = dynamic_cast<VLTSoundDescriptorForm*>(QRNForm::LookupByID(id));
    if (descriptor != nullptr) {
      m_descriptor = descriptor;
      descriptor->AddFormUser(this);
    } else {
      ReportWarning(WarningCategory::MasterFile, "QRNSound '%s' (%08X) refers to invalid VLTSoundDescriptor (%08X).",
                    GetFormEditorID(), GetFormID(), id);
    }
    // Dropped even when the lookup failed: a bad link is reported here, and a later save finds no
    // ID and writes no SDSC.
    m_descriptorID = 0;
  }
  SetInitialized(true);
}

void QRNSound::SetDescriptor(VLTSoundDescriptorForm* descriptor) {
  // Cleared before the equality test: when the descriptor is null and stays null, a leftover raw
  // ID would still be resolved or saved.
  m_descriptorID = 0;
  if (m_descriptor == descriptor) return;
  if (m_descriptor != nullptr) m_descriptor->RemoveFormUser(this);
  m_descriptor = descriptor;
  if (m_descriptor != nullptr) m_descriptor->AddFormUser(this);
}

void QRNSound::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNSound*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  SetDescriptor(other->m_descriptor);
  // SetDescriptor has just zeroed the raw ID, so the ID of an unresolved source is copied after
  // it; in the other order it would be lost.
  if (other->m_descriptor == nullptr) m_descriptorID = other->m_descriptorID;
}

bool QRNSound::IsDifferentForm(QRNForm* other) {
  auto* sound = dynamic_cast<QRNSound*>(other);
  if (sound == nullptr) return true;
  // Pointer and raw ID both count, so a resolved and an unresolved marker differ even when they
  // mean the same descriptor.
  return sound->m_descriptor != m_descriptor || sound->m_descriptorID != m_descriptorID || CompareComponents(sound);
}

void QRNSound::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr && deletedForm == m_descriptor) SetDeleted(true);
}

bool QRNSound::CheckFormReferences(const QRNFormList* list) {
  return m_descriptor != nullptr && CanCheckInReference(m_descriptor, this, list);
}

void QRNSound::ReportFormReferences(const QRNFormList* list, QXString& message) {
  if (m_descriptor == nullptr || CanCheckInReference(m_descriptor, this, list)) return;
  char text[600];
  std::snprintf(text, sizeof(text), "Sound Descriptor %08X) '%s', ", m_descriptor->GetFormID(),
                m_descriptor->GetFormEditorID());
  message.Append(text);
}

NiPointer<NiAVObject> QRNSound::Create3D(QRNObjectREFR* reference) {
  // Without a reference the marker is built at scale 1.
  const float scale = reference != nullptr ? reference->GetScale() : 1.0f;
  return NiPointer<NiAVObject>(CreateMarker3D(kMarkerNodeName, kMarkerModel, scale));
}
