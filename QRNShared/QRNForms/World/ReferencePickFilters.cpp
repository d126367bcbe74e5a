/*
 * Answers whether the picker may choose a given reference; both functions refuse null, and neither
 * looks at the user data argument it receives.
 */
#include "QRNShared/QRNForms/World/ReferencePickFilters.h"

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

bool EnableParentReferenceFilter(QRNObjectREFR* reference, void*) { return reference != nullptr; }

bool MultiBoundReferenceFilter(QRNObjectREFR* reference, void*) {
  ExtraDataList* list = reference != nullptr ? ExtraDataList::GetFormList(reference) : nullptr;
  return list != nullptr && list->GetMultiBoundData() != nullptr;
}
