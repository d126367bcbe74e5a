/*
 * Reads, links, saves and compares container records; name, model, weight and item list are held
 * by component base classes, while this class adds two sounds and a flags byte. A sound passes
 * through two states: Load stores the file's raw ID in m_soundIDs, and InitItem later turns it
 * into a pointer in m_sounds and zeroes the ID. Load also clears the initialized mark, so InitItem
 * has to run again after each record read. GetSoundID covers both states, which lets SaveData and
 * IsDifferentForm work before or after linking.
 */
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

// Indexed by Sound, like the two text tables below: SNAM at 0 is the open sound, QNAM at 1 the
// close sound. Reordering the enum means reordering all three.
constexpr uint32_t kContainerSoundCodes[QRNObjectCONT::kSoundCount] = {kSNAM, MakeChunkID("QNAM")};
// InitItem passes the arguments in this order: sound ID, editor ID, form ID.
constexpr const char* kContainerSoundMissing[QRNObjectCONT::kSoundCount] = {
    "Could not find open-sound (%08X) for container '%s' (%08X).",
    "Could not find close-sound (%08X) for container '%s' (%08X)."};
constexpr const char* kContainerSoundReport[QRNObjectCONT::kSoundCount] = {"OpenSound (%08X) '%s', ",
                                                                           "CloseSound (%08X) '%s', "};

}  // namespace

// The member initializers have already nulled the sounds, so the SetSound calls in InitFormData
// start from valid values. Called from a constructor, InitFormData runs this class's version, even
// for a derived object.
QRNObjectCONT::QRNObjectCONT() : QRNBoundAnimObject(kFormTypeCONT) {
  QRNFullName::InitComponent();
  QRNModelTextureSwap::InitComponent();
  QRNWeightForm::InitComponent();
  InitFormData();
}

// The forms named may be gone already when the data is freed: no user records are touched.
QRNObjectCONT::~QRNObjectCONT() = default;

void QRNObjectCONT::InitFormData() {
  for (uint32_t i = 0; i < kSoundCount; ++i) SetSound(Sound(i), nullptr);
  m_containerFlags = 0;
  ClearEntries();
  QRNContainer::BeginRecord();
}

// Rejects a null file or another record type before changing anything. Chunks not matched here go
// to QRNContainer::LoadChunk, whose result is ignored, so an unknown chunk does not fail the load.
bool QRNObjectCONT::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeCONT) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // A COED never reaches an entry of the record read before.
  QRNContainer::BeginRecord();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (QRNModel::IsModelChunk(code) || code == MakeChunkID("MODS")) {
      QRNModelTextureSwap::LoadChunk(file);
    } else if (code == kDEST || code == kDSTD) {
      VLTDestructibleObjectForm::LoadChunk(file);
    } else if (code == kSNAM || code == kContainerSoundCodes[kCloseSound]) {
      uint32_t id = 0;
      if (file->GetChunkDataUInt32(&id)) {
        const Sound which = code == kSNAM ? kOpenSound : kCloseSound;
        // SetSound drops the old pointer and zeroes the raw ID, so it must come before the new ID
        // is stored. A pointer left in place would make InitItem skip the new ID.
        SetSound(which, nullptr);
        m_soundIDs[which] = id;
      }
    } else if (code == kDATA) {
      // A short DATA replaces only the bytes it has.
      const uint8_t* data = file->GetChunkPointer();
      const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
      if (size >= 1) m_containerFlags = data[0];
      // The weight is taken whole or not at all: a DATA of 3 bytes sets the flags and leaves the
      // weight as it was.
      if (size >= kDataSize) {
        SetWeight(QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 1, file->NeedsByteSwap())));
      }
    } else {
      (void)QRNContainer::LoadChunk(file);
    }
  }
  return true;
}

void QRNObjectCONT::SaveData() {
  QRNForm::BeginRecord();
  SaveFullName();
  SaveModelChunks(kMODL, kMODT, MakeChunkID("MODS"));
  QRNContainer::Save();
  SaveChunks();
  // Byte 0 holds the flags and bytes 1 to 4 the bits of the weight. Flags 0x02 with weight 1.0
  // give 02 followed by 0x3F800000, in the byte order chosen by IsByteSwappedSave.
  uint8_t data[kDataSize] = {m_containerFlags};
  QRNRecordBuffer::PutUInt32(data + 1, QRNRecordBuffer::FloatBits(GetWeight()), IsByteSwappedSave());
  AddChunk(kDATA, data, kDataSize);
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    const uint32_t id = GetSoundID(Sound(i));
    if (id != 0) AddUInt32Chunk(kContainerSoundCodes[i], id, false);
  }
  QRNForm::EndRecord();
}

void QRNObjectCONT::InitItem() {
  if (IsInitialized()) return;
  InitScriptsPanel(this);
  QRNContainer::InitItem(this);
  VLTDestructibleObjectForm::InitItem(this);
  InitSwaps(this);
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    // A sound that already has a pointer is kept, and ID 0 means none was named.
    if (m_sounds[i] != nullptr || m_soundIDs[i] == 0) continue;
    uint32_t id = 0;
    m_sounds[i] = ObjectFormLinks::ResolveSound(this, m_soundIDs[i], id);
    if (m_sounds[i] == nullptr) {
      ReportWarning(WarningCategory::MasterFile, kContainerSoundMissing[i], id, GetFormEditorID(), GetFormID());
    }
    // Cleared even when the lookup failed, so a missing sound is reported once and its raw ID is
    // not kept.
    m_soundIDs[i] = 0;
  }
  SetInitialized(true);
}

uint32_t QRNObjectCONT::GetSoundID(Sound which) const {
  if (which >= kSoundCount) return 0;
  return ObjectFormLinks::IDOf(m_sounds[which], m_soundIDs[which]);
}

void QRNObjectCONT::SetSound(Sound which, QRNForm* sound) {
  if (which >= kSoundCount) return;
  ObjectFormLinks::Replace(m_sounds[which], sound, this);
  m_soundIDs[which] = 0;
}

void QRNObjectCONT::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectCONT*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_containerFlags = other->m_containerFlags;
  // Pointer and raw ID are both copied, so the copy is right whether or not the source has been
  // through InitItem.
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    ObjectFormLinks::Replace(m_sounds[i], other->m_sounds[i], this);
    m_soundIDs[i] = other->m_soundIDs[i];
  }
  CopyScriptsFrom(this, other);
}

bool QRNObjectCONT::IsDifferentForm(QRNForm* other) {
  auto* container = dynamic_cast<QRNObjectCONT*>(other);
  if (container == nullptr || CompareComponents(container) || ScriptsDiffer(this, container)) return true;
  if (m_containerFlags != container->m_containerFlags) return true;
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    if (GetSoundID(Sound(i)) != container->GetSoundID(Sound(i))) return true;
  }
  return false;
}

void QRNObjectCONT::AddToContainer(QRNContainer* collection, uint16_t level, const ContainerItemExtra*) {
  // Adding into its own list would change the entries being walked.
  if (collection == nullptr || collection == static_cast<QRNContainer*>(this)) return;
  for (uint32_t i = 0; i < GetCount(); ++i) {
    const ContainerObject* entry = GetEntry(i);
    // Entries without an item are skipped; they have nothing to add.
    if (entry == nullptr || entry->m_item == nullptr) continue;
    QRNBoundObject::AddToContainerOf(entry->m_item, collection, level, entry->m_extra.get());
  }
}

void QRNObjectCONT::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    for (QRNForm*& sound : m_sounds) {
      // The pointer is nulled directly instead of through SetSound, as the form it names is being
      // deleted.
      if (sound == deletedForm) sound = nullptr;
    }
  }
  QRNBoundAnimObject::RemoveFormReferences(deletedForm);
}

// Stops at the first failing reference, while ReportFormReferences goes on through both sounds to
// name them in the message. Neither looks at raw IDs, so sounds count only once InitItem has
// linked them.
bool QRNObjectCONT::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundAnimObject::CheckFormReferences(list)) return false;
  for (QRNForm* sound : m_sounds) {
    if (sound != nullptr && !CanCheckInReference(sound, this, list)) return false;
  }
  return true;
}

void QRNObjectCONT::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundAnimObject::ReportFormReferences(list, message);
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    ObjectFormLinks::AppendFailing(m_sounds[i], this, list, kContainerSoundReport[i], message);
  }
}
