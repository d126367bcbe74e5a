#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

namespace {

QRNForm* ComponentOwner(BaseFormComponent* component) { return dynamic_cast<QRNForm*>(component); }

// The raw ID in slot resolved to a sound descriptor; a missing one is null
// and reported with format.
void ResolveSound(QRNForm*& slot, QRNForm* owner, const char* format) {
  const uint32_t raw = uint32_t(reinterpret_cast<uintptr_t>(slot));
  if (raw == 0) {
    return;
  }
  uint32_t id = raw;
  QRNForm* found = nullptr;
  if (owner != nullptr) {
    ResolveFormIDLoadOrder(id, owner->GetLastFile());
    found = QRNForm::LookupByID(id);
    if (found != nullptr && found->GetFormType() != kFormTypeSNDR) found = nullptr;
  }
  slot = found;
  if (found != nullptr) {
    found->AddFormUser(owner);
    return;
  }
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
  return theirs == nullptr || theirs->m_pickupSound != m_pickupSound || theirs->m_putdownSound != m_putdownSound;
}

void VLTPickupPutdownSounds::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) {
    return;
  }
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
  for (QRNForm* sound : {m_pickupSound, m_putdownSound}) {
    if (sound != nullptr && !QRNForm::CanCheckInReference(sound, owner, list)) {
      char piece[300];
      std::snprintf(piece, sizeof piece, "(%08X) '%s', ", sound->GetFormID(), sound->GetFormEditorID());
      message.Append(piece);
    }
  }
}

bool VLTPickupPutdownSounds::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, int(kPickupControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "DDialog box missing IDC_PICKUP control for VLTPickupPutdownSounds form component.");
    return false;
  }
  if (GetDlgItem(window, int(kPutdownControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "DDialog box missing IDC_PUTDOWN control for VLTPickupPutdownSounds form component.");
    return false;
  }
  return true;
}

bool VLTPickupPutdownSounds::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return false;
  }
  const uint32_t code = file->GetChunkType();
  if (code != kYNAM && code != kZNAM) {
    return false;
  }
  uint32_t id = 0;
  file->GetChunkDataUInt32(&id);
  (code == kYNAM ? m_pickupSound : m_putdownSound) = reinterpret_cast<QRNForm*>(uintptr_t(id));
  return true;
}

void VLTPickupPutdownSounds::SaveSounds() const {
  if (m_pickupSound != nullptr) QRNRecordBuffer::AddUInt32Chunk(kYNAM, m_pickupSound->GetFormID(), false);
  if (m_putdownSound != nullptr) QRNRecordBuffer::AddUInt32Chunk(kZNAM, m_putdownSound->GetFormID(), false);
}

void VLTPickupPutdownSounds::InitItem(QRNForm* owner) {
  ResolveSound(m_pickupSound, owner, "Unable to find pickup sound (%08X) for owner object \"%s\"(%08X).");
  ResolveSound(m_putdownSound, owner, "Unable to find putdown sound (%08X) for owner object \"%s\"(%08X).");
}

namespace {
constexpr const char* kNoSoundText = "NONE";

void SetButtonToSound(HWND window, uint32_t id, const QRNForm* sound) {
  SetDlgItemTextA(window, int(id), sound != nullptr ? sound->GetFormEditorID() : kNoSoundText);
}

// The sound named by the button's text; *exists says whether the button is there.
QRNForm* GetSoundFromButton(HWND window, uint32_t id, bool* exists) {
  *exists = GetDlgItem(window, int(id)) != nullptr;
  if (!*exists) {
    return nullptr;
  }
  char text[260] = {};
  GetDlgItemTextA(window, int(id), text, int(sizeof text));
  if (text[0] == '\0' || std::strcmp(text, kNoSoundText) == 0) {
    return nullptr;
  }
  QRNForm* form = QRNForm::LookupByEditorID(text);
  return form != nullptr && form->GetFormType() == kFormTypeSNDR ? form : nullptr;
}
}  // namespace

void VLTPickupPutdownSounds::LoadDialog(HWND window) {
  SetButtonToSound(window, kPickupControl, m_pickupSound);
  SetButtonToSound(window, kPutdownControl, m_putdownSound);
}

void VLTPickupPutdownSounds::GetComponentDialog(HWND window) {
  bool exists = false;
  QRNForm* sound = GetSoundFromButton(window, kPickupControl, &exists);
  if (exists) m_pickupSound = sound;
  sound = GetSoundFromButton(window, kPutdownControl, &exists);
  if (exists) m_putdownSound = sound;
}

bool VLTPickupPutdownSounds::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                                          INT_PTR* result) {
  const uint32_t id = LOWORD(wParam);
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || (id != kPickupControl && id != kPutdownControl)) {
    return false;
  }
  bool exists = false;
  QRNForm* current = GetSoundFromButton(window, id, &exists);
  const uint8_t types[] = {kFormTypeSNDR};
  if (QRNForm* chosen = SelectComponentForm(window, types, 1, current)) SetButtonToSound(window, id, chosen);
  if (result != nullptr) *result = 0;
  return true;
}
