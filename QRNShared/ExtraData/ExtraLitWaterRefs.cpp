// Resolution of the lit water list after loading (see ExtraLitWaterRefs.h).

#include "QRNShared/ExtraData/ExtraLitWaterRefs.h"

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraWaterLightRefs.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

#include <vector>

void ExtraLitWaterRefs::ResolveReferences(QRNForm* form) {
  std::vector<uint32_t> formIDs;
  // Until this runs, the list's pointers are really form IDs and must not be dereferenced. They
  // are copied out first because the list is then emptied and refilled with real pointers.
  for (QRNObjectREFR* item : GetReferences()) formIDs.push_back(uint32_t(reinterpret_cast<uintptr_t>(item)));
  GetReferences().RemoveAll();
  std::vector<QRNObjectREFR*> accepted;
  for (uint32_t formID : formIDs) {
    // Keeps the ID as loaded for the warning below, apart from the one handed to the load order
    // step and the lookup.
    const uint32_t storedID = formID;
    ResolveFormIDLoadOrder(formID, form != nullptr ? form->GetLastFile() : nullptr);
    QRNForm* found = QRNForm::LookupByID(formID);
    QRNObjectREFR* reference = found != nullptr ? found->AsReference() : nullptr;
    if (reference == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find lit water reference %08X.", storedID);
      continue;
    }
    if (!reference->IsPersistent()) {
      ReportWarning(WarningCategory::MasterFile,
                    "Reference %08X is not persistent so cannot reflect or refract other references.",
                    reference->GetFormID());
      continue;
    }
    // Without a form, references are still looked up and accepted, but no user is recorded and no
    // link back is made.
    if (form != nullptr) {
      reference->AddFormUser(form);
      if (ExtraDataList* list = ExtraDataList::GetFormList(reference)) {
        // An existing ExtraWaterLightRefs is reused, so several forms lit by the same water share
        // one list on it.
        auto* lights = list->Find<ExtraWaterLightRefs>();
        if (lights == nullptr) lights = static_cast<ExtraWaterLightRefs*>(list->AddExtra(new ExtraWaterLightRefs()));
        lights->AddUnique(form->AsReference());
      }
    }
    accepted.push_back(reference);
  }
  // Pushed to the front from the last, so the list keeps the IDs' order.
  for (auto reference = accepted.rbegin(); reference != accepted.rend(); ++reference) AddUnique(*reference);
}
