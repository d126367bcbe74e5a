// Resolution of the reflector waters after loading (see ExtraReflectorRefs.h).

#include "QRNShared/ExtraData/ExtraReflectorRefs.h"

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QXMain/MessageHandler.h"

#include <vector>

void ExtraReflectorRefs::InitItem(QRNForm* owner) {
  if (owner == nullptr) return;
  // The same array holds form IDs before this call and handles after it, so the IDs are copied out
  // before FreeArray empties it for refilling.
  const std::vector<uint32_t> storedIDs = GetHandles();
  FreeArray();
  QRNObjectREFR* self = owner->AsReference();
  ExtraRefHandle ownHandle;
  if (self != nullptr) self->GetHandle(ownHandle);
  for (const uint32_t storedID : storedIDs) {
    // Resolution changes a copy, so the warning for a failed lookup still prints the ID as it was
    // stored.
    uint32_t formID = storedID;
    ResolveFormIDLoadOrder(formID, owner->GetLastFile());
    QRNForm* form = QRNForm::LookupByID(formID);
    QRNObjectREFR* water = form != nullptr ? form->AsReference() : nullptr;
    if (water == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find water reflector reference %08X.", storedID);
      continue;
    }
    if (!water->IsPersistent()) {
      ReportWarning(WarningCategory::MasterFile, "Reference %08X is not persistent so cannot reflect other references.",
                    water->GetFormID());
      continue;
    }
    ExtraRefHandle waterHandle;
    water->GetHandle(waterHandle);
    // A water named twice is registered once.
    if (Contains(waterHandle.GetValue())) continue;
    // Reached only after the duplicate check, so stored IDs A, B, A with B not persistent register
    // water A once and leave one handle.
    water->AddFormUser(owner);
    if (ExtraDataList* waterList = ExtraDataList::GetFormList(water)) waterList->SetReflectedRef(self, true);
    // Without a water system this step is skipped, but the handle is still added below.
    if (QRNWaterSystem* system = QRNWaterSystem::GetSingletonOrNull()) system->UpdateReflectedRefs(water, ownHandle, true);
    AddUnique(waterHandle.GetValue());
  }
}
