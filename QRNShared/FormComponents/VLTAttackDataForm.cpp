/*
 * Gives a race or an NPC its attack data through a reference-counted map that may be shared.
 * Loading creates the map on demand, and InitItem then resolves it or, where nothing was loaded,
 * supplies one: an empty map for a race, a copy of the race's map for an NPC. A null map is a
 * valid state meaning no attack data, so the other calls test for it before forwarding.
 */
#include "QRNShared/FormComponents/VLTAttackDataForm.h"

#include <string>

#include "QRNShared/AI/VLTAttackDataMap.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

VLTAttackDataForm::~VLTAttackDataForm() { ReleaseMap(); }

// The form and this component are separate bases of one object, so the dynamic cast goes across;
// it gives null when the object is not a form.
QRNForm* VLTAttackDataForm::GetOwningForm() { return dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(this)); }

void VLTAttackDataForm::ReleaseMap() {
  if (m_map != nullptr) {
    VLTAttackDataMap* map = m_map;
    // The member is cleared before the reference is dropped, so it never points at a map that
    // DecRef may have destroyed.
    m_map = nullptr;
    map->DecRef();
  }
}

void VLTAttackDataForm::ResetComponent() { ReleaseMap(); }

void VLTAttackDataForm::EnsureMap() {
  if (m_map == nullptr) {
    m_map = new VLTAttackDataMap();
    // The component holds one reference for as long as m_map is set, matched by the DecRef in
    // ReleaseMap.
    m_map->IncRef();
  }
}

void VLTAttackDataForm::SetMap(VLTAttackDataMap* map) {
  if (map == m_map) {
    return;
  }
  // The new map gets its reference before the old one is released, so it survives even if the old
  // map held the last other reference to it.
  if (map != nullptr) map->IncRef();
  ReleaseMap();
  m_map = map;
}

void VLTAttackDataForm::CopyComponent(BaseFormComponent* source) {
  const VLTAttackDataForm* other = dynamic_cast<VLTAttackDataForm*>(source);
  // Copying onto itself must stop here: the shared-map test below would otherwise release the
  // component's own map and lose its data.
  if (other == nullptr || other == this) {
    return;
  }
  if (other->m_map == nullptr) {
    ReleaseMap();
    return;
  }
  // A map shared with the source would see the copy's edits: take an own one.
  if (m_map == other->m_map) ReleaseMap();
  EnsureMap();
  m_map->CopyFrom(other->m_map);
}

bool VLTAttackDataForm::CompareComponent(BaseFormComponent* other) {
  const VLTAttackDataForm* theirs = dynamic_cast<VLTAttackDataForm*>(other);
  if (theirs == nullptr) {
    return true;
  }
  if (m_map != nullptr && theirs->m_map != nullptr) {
    // Compare's result is passed on as it is, so it must also mean true for different.
    return m_map->Compare(theirs->m_map);
  }
  return (m_map != nullptr) != (theirs->m_map != nullptr);
}

void VLTAttackDataForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (m_map != nullptr) m_map->RemoveReferences(GetOwningForm(), deletedForm);
}

bool VLTAttackDataForm::CheckComponentReferences(const QRNFormList* list) {
  return m_map == nullptr || m_map->CheckReferences(GetOwningForm(), list);
}

void VLTAttackDataForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  if (m_map != nullptr) m_map->ReportReferences(GetOwningForm(), list, message);
}

bool VLTAttackDataForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                     INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void VLTAttackDataForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void VLTAttackDataForm::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

void VLTAttackDataForm::LoadChunk(QRNForm* owner, QRNFile* file) {
  // Leaving before EnsureMap matters: an empty map created here would make InitItem take the early
  // return and skip the race's data for an NPC.
  if (file == nullptr) {
    return;
  }
  EnsureMap();
  m_map->LoadChunk(owner, file);
}

void VLTAttackDataForm::SaveChunks(QRNForm* owner) const {
  if (m_map != nullptr) m_map->SaveChunks(owner);
}

void VLTAttackDataForm::InitItem(QRNForm* owner) {
  if (m_map != nullptr) {
    m_map->InitItem(owner);
    return;
  }
  const uint8_t type = owner != nullptr ? owner->GetFormType() : 0;
  if (type == kFormTypeRACE) {
    EnsureMap();
  } else if (type == kFormTypeNPC_) {
    VLTAttackDataMap* map = new VLTAttackDataMap();
    // SetMap takes the reference that keeps the new map alive while the local pointer is still
    // used below.
    SetMap(map);
    // A race not initialised yet still holds raw form IDs: resolve it first so
    // that the copy holds forms.
    QRNForm* race = GetFormRace(owner);
    VLTAttackDataMap* raceMap = GetAttackDataMap(race);
    if (raceMap != nullptr && !raceMap->IsResolved()) raceMap->InitItem(race);
    map->CopyFrom(raceMap);
  } else {
    ReportWarning(WarningCategory::Forms, "Unsupported form type '%s' in VLTAttackDataForm::InitItem",
                  owner != nullptr ? owner->GetSignatureText() : "");
  }
}
