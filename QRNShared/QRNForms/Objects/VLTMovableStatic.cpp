/*
 * Adds a looping sound, a flag byte, a full name and destruction data to the static form, and
 * moves them between the MSTT record and memory. The sound is held as a raw file ID after Load and
 * as a form pointer after InitItem, and GetLoopingSoundID answers from whichever is set. Chunks
 * common to statics are left to the inherited LoadSharedChunk. The form pointed to has this object
 * as a user, so the pointer is changed through Replace or ResolveSlot, and is simply nulled only
 * when that form is deleted.
 */
#include "QRNShared/QRNForms/Objects/VLTMovableStatic.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXMain/MessageHandler.h"

VLTMovableStatic::VLTMovableStatic() {
  // Set in the body, after the base constructors have run, so this type is the one that stays.
  SetFormType(kFormTypeMSTT);
  QRNFullName::InitComponent();
  InitFormData();
}

// The forms named may be gone already when the data is freed: no user records are touched.
VLTMovableStatic::~VLTMovableStatic() = default;

void VLTMovableStatic::InitFormData() {
  QRNObjectSTAT::InitFormData();
  SetLoopingSound(nullptr);
  m_loopingSoundID = 0;
  m_movableFlags = 0;
}

bool VLTMovableStatic::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    // The shared handler sees each chunk first; only those it declines reach the tests below.
    if (LoadSharedChunk(file, code)) continue;
    if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kDEST || code == kDSTD) {
      VLTDestructibleObjectForm::LoadChunk(file);
    } else if (code == kDATA) {
      LoadDataChunk(file, &m_movableFlags, sizeof m_movableFlags);
    } else if (code == kSNAM) {
      uint32_t id = 0;
      // If the ID cannot be read, the sound already set is kept.
      if (file->GetChunkDataUInt32(&id)) {
        // Releases the old sound and zeroes the stored ID, so the new ID has to be assigned after
        // it.
        SetLoopingSound(nullptr);
        m_loopingSoundID = id;
      }
    }
  }
  return true;
}

void VLTMovableStatic::SaveData() {
  BeginRecord();
  SaveFullName();
  SaveModelChunks(kMODL, kMODT, MakeChunkID("MODS"));
  SaveChunks();
  SaveDataChunk(&m_movableFlags, sizeof m_movableFlags);
  const uint32_t sound = GetLoopingSoundID();
  // Works before InitItem too, when the raw file ID is written. No sound means no SNAM at all.
  if (sound != 0) AddUInt32Chunk(kSNAM, sound, false);
  EndRecord();
}

void VLTMovableStatic::InitItem() {
  if (IsInitialized()) return;
  VLTDestructibleObjectForm::InitItem(this);
  InitSwaps(this);
  ObjectFormLinks::ResolveSlot(this, m_loopingSound, m_loopingSoundID, kFormTypeSNDR,
      "Could not find looping sound (%08X) for movable static '%s' (%08X).");
  SetInitialized(true);
}

void VLTMovableStatic::SetLoopingSound(QRNForm* sound) {
  ObjectFormLinks::Replace(m_loopingSound, sound, this);
  m_loopingSoundID = 0;
}

void VLTMovableStatic::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTMovableStatic*>(source);
  if (other == nullptr || other == this) return;
  ObjectFormLinks::Replace(m_loopingSound, other->m_loopingSound, this);
  // Both halves of the pair are copied, so a source that is not yet resolved hands on its raw ID.
  m_loopingSoundID = other->m_loopingSoundID;
  m_movableFlags = other->m_movableFlags;
  CopyComponents(other);
}

bool VLTMovableStatic::IsDifferentForm(QRNForm* other) {
  auto* movable = dynamic_cast<VLTMovableStatic*>(other);
  if (movable == nullptr || CompareComponents(movable)) return true;
  return GetLoopingSoundID() != movable->GetLoopingSoundID() || m_movableFlags != movable->m_movableFlags;
}

void VLTMovableStatic::RemoveFormReferences(QRNForm* deletedForm) {
  // The pointer is dropped without RemoveFormUser, as the form that holds the user record is going
  // away.
  if (deletedForm != nullptr && m_loopingSound == deletedForm) m_loopingSound = nullptr;
  QRNForm::RemoveFormReferences(deletedForm);
}

bool VLTMovableStatic::CheckFormReferences(const QRNFormList* list) {
  // An empty slot passes, and so does a sound still known only by its ID.
  return QRNForm::CheckFormReferences(list) &&
         (m_loopingSound == nullptr || CanCheckInReference(m_loopingSound, this, list));
}

void VLTMovableStatic::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_loopingSound, this, list, "LoopingSound (%08X) '%s', ", message);
}
