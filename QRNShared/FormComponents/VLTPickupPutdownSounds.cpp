/*
 * Holds a pickup and a putdown sound as two form pointers that go through two stages. LoadChunk
 * recognises the sub-record of either sound and parks its raw form ID in the pointer; InitItem
 * then resolves both IDs to sound descriptors and registers the owner as their user. Saving and
 * the reference checks follow the pointers, so they need InitItem to have run. The dialog calls
 * are passed on to the installed dialog functions.
 */
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"

#include <cstdio>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

// Cross-casts to the form that inherits the component; null when the object is not a form.
QRNForm* ComponentOwner(BaseFormComponent* component) { return dynamic_cast<QRNForm*>(component); }

// The raw ID in slot resolved to a sound descriptor; a missing one is null
// and reported with format.
void ResolveSound(QRNForm*& slot, QRNForm* owner, const char* format) {
  const uint32_t raw = uint32_t(reinterpret_cast<uintptr_t>(slot));
  // An ID of 0 means no sound was set: the slot is already null and no warning is due.
  if (raw == 0) {
    return;
  }
  uint32_t id = raw;
  QRNForm* found = nullptr;
  // Without an owner there is no file to resolve against, so nothing is looked up: the slot ends
  // up null and the warning says "unknown owner".
  if (owner != nullptr) {
    ResolveFormIDLoadOrder(id, owner->GetLastFile());
    found = QRNForm::LookupByID(id);
    // A form of another type is treated as missing, so a resolved slot holds a sound descriptor or
    // null.
    if (found != nullptr && found->GetFormType() != kFormTypeSNDR) found = nullptr;
  }
  // Written on success and failure alike, so the raw ID cannot remain in the slot and be followed
  // as a pointer.
  slot = found;
  if (found != nullptr) {
    // A form is only found when there is an owner, so owner is not null here.
    found->AddFormUser(owner);
    return;
  }
  // Prints the ID as it was looked up, after the load-order adjustment.
  ReportWarning(WarningCategory::MasterFile, format, id, owner != nullptr ? owner->GetFormEditorID() : "unknown owner",
                owner != nullptr ? owner->GetFormID() : 0u);
}
}  // namespace

void VLTPickupPutdownSounds::InitComponent() {
  m_pickupSound = nullptr;
  m_putdownSound = nullptr;
}

void VLTPickupPutdownSounds::CopyComponent(BaseFormComponent* source) {
  if (const VLTPickupPutdownSounds* other = dynamic_cast<VLTPickupPutdownSounds*>(source)) {
    m_pickupSound = other->m_pickupSound;
    m_putdownSound = other->m_putdownSound;
  }
}

bool VLTPickupPutdownSounds::CompareComponent(BaseFormComponent* other) {
  const VLTPickupPutdownSounds* theirs = dynamic_cast<VLTPickupPutdownSounds*>(other);
  // True means different, which includes a null component or one of another class.
  return theirs == nullptr || theirs->m_pickupSound != m_pickupSound || theirs->m_putdownSound != m_putdownSound;
}

void VLTPickupPutdownSounds::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) {
    return;
  }
  // Both fields are tested because one descriptor may serve as both sounds.
  if (m_pickupSound == deletedForm) m_pickupSound = nullptr;
  if (m_putdownSound == deletedForm) m_putdownSound = nullptr;
}

bool VLTPickupPutdownSounds::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = ComponentOwner(this);
  for (QRNForm* sound : {m_pickupSound, m_putdownSound}) {
    if (sound != nullptr && !QRNForm::CanCheckInReference(sound, owner, list)) return false;
  }
  return true;
}

void VLTPickupPutdownSounds::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  QRNForm* owner = ComponentOwner(this);
  // The text does not say which field failed; the pickup sound comes first, and a failing sound
  // used in both fields is listed twice.
  for (QRNForm* sound : {m_pickupSound, m_putdownSound}) {
    if (sound != nullptr && !QRNForm::CanCheckInReference(sound, owner, list)) {
      char piece[300];
      std::snprintf(piece, sizeof piece, "(%08X) '%s', ", sound->GetFormID(), sound->GetFormEditorID());
      message.Append(piece);
    }
  }
}

bool VLTPickupPutdownSounds::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam,
                                                          LPARAM lParam, INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool VLTPickupPutdownSounds::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void VLTPickupPutdownSounds::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void VLTPickupPutdownSounds::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

// The result tells the caller whether the sub-record belonged to this component; on false both
// fields are unchanged.
bool VLTPickupPutdownSounds::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return false;
  }
  const uint32_t code = file->GetChunkType();
  if (code != kYNAM && code != kZNAM) {
    return false;
  }
  // Starts at 0, which InitItem takes as no sound, in case the read delivers no value.
  uint32_t id = 0;
  file->GetChunkDataUInt32(&id);
  (code == kYNAM ? m_pickupSound : m_putdownSound) = reinterpret_cast<QRNForm*>(uintptr_t(id));
  return true;
}

void VLTPickupPutdownSounds::SaveSounds() const {
  // The ID is read through the pointer, so a raw ID still parked there would be followed as an
  // address.
  if (m_pickupSound != nullptr) QRNRecordBuffer::AddUInt32Chunk(kYNAM, m_pickupSound->GetFormID(), false);
  if (m_putdownSound != nullptr) QRNRecordBuffer::AddUInt32Chunk(kZNAM, m_putdownSound->GetFormID(), false);
}

// Run this once after loading: a second call would take resolved pointers for raw IDs. Each format
// must accept the sound ID, the owner's editor ID and the owner's form ID in that order, as
// ResolveSound passes them.
void VLTPickupPutdownSounds::InitItem(QRNForm* owner) {
  ResolveSound(m_pickupSound, owner, "Unable to find pickup sound (%08X) for owner object \"%s\"(%08X).");
  ResolveSound(m_putdownSound, owner, "Unable to find putdown sound (%08X) for owner object \"%s\"(%08X).");
}
