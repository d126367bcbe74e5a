/*
 * Picks the leveled item list of a reference from a combo box that a text filter narrows. FillList
 * builds the combo from the filter text and the base object's type; it runs when the page is
 * filled and again on each change of the filter. Only a selection by the user stores a list in the
 * extra data.
 */
#include "Mondrel/QRNForms/ReferenceLeveledItemPage.h"

#include <string>

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

using P = ReferenceLeveledItemPage;
using namespace ReferencePageControls;

// Lists that can yield an object of the base object's form type (the user
// data).
bool SuitsBaseType(QRNForm* form, void* baseType) {
  const uint8_t type = *static_cast<const uint8_t*>(baseType);
  const QRNLeveledList* list = GetLeveledListOf(form);
  // A leveled list is accepted if it holds an entry of the base type. A form that gives no leveled
  // list is accepted only if the base type itself is an inventory item type.
  return list != nullptr ? list->HoldsEntryOfType(type) : IsInventoryItemType(type);
}

void FillList(QRNObjectREFR* reference, HWND window, QRNForm* selected) {
  // Starts empty, so a missing filter control means no filter. The text "Iron" becomes the pattern
  // "*Iron*", and an empty text stays empty and is passed on as null below.
  char pattern[260] = "";
  GetDlgItemTextA(window, P::kFilterEdit, pattern, sizeof(pattern));
  // The filter matches anywhere in the editor ID.
  const std::string wildcard = pattern[0] != '\0' ? std::string("*") + pattern + "*" : std::string();
  HWND combo = Item(window, P::kListCombo);
  const QRNForm* base = reference->GetBaseObject();
  // Without a base object the type is 0, and SuitsBaseType is asked about that.
  uint8_t baseType = base != nullptr ? base->GetFormType() : 0;
  QRNDialog::FillFormComboBox(combo, kFormTypeLVLI, true, true, SuitsBaseType, &baseType, nullptr,
                              wildcard.empty() ? nullptr : wildcard.c_str());
  ComboBoxSelectByData(combo, selected);
}

}  // namespace

void ReferenceLeveledItemPage::Fill(QRNObjectREFR* reference, HWND window) {
  FillList(reference, window, reference->GetExtraDataList().GetLeveledItemBase());
}

bool ReferenceLeveledItemPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                             LPARAM, INT_PTR* result) {
  if (IsCommand(message, wParam, kFilterEdit, EN_CHANGE)) {
    // The selection is restored from the stored list and not from the combo, whose content is
    // being replaced. Setting it in code sends no CBN_SELCHANGE, so typing in the filter never
    // alters the stored list.
    FillList(reference, window, reference->GetExtraDataList().GetLeveledItemBase());
  } else if (IsCommand(message, wParam, kListCombo, CBN_SELCHANGE)) {
    // Stored at once from the item data; an entry without a form stores null.
    reference->GetExtraDataList().SetLeveledItemBase(
        static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, kListCombo))));
  } else {
    return false;
  }
  if (result != nullptr) *result = 0;
  return true;
}
