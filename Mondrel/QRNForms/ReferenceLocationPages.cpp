/*
 * Fills two combo boxes with forms of one type each and writes a new choice straight into the
 * reference's extra data. Each fill function lists the forms first and then selects the stored one
 * by its item data, so the order matters. The handlers answer the CBN_SELCHANGE of their own combo
 * and return false for other messages. There is no separate save step: the reference changes as
 * soon as the selection does.
 */
#include "Mondrel/QRNForms/ReferenceLocationPages.h"

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

using namespace ReferencePageControls;

void ReferenceLocationPages::FillPersistLocation(QRNObjectREFR* reference, HWND window) {
  HWND combo = Item(window, kLocationCombo);
  QRNDialog::FillFormComboBox(combo, kFormTypeLCTN, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(combo, reference->GetExtraDataList().GetLocation());
}

void ReferenceLocationPages::FillLocationRefType(QRNObjectREFR* reference, HWND window) {
  HWND combo = Item(window, kRefTypeCombo);
  QRNDialog::FillFormComboBox(combo, kFormTypeLCRT, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(combo, reference->GetExtraDataList().GetLocationRefType());
}

bool ReferenceLocationPages::HandleLocationRefType(QRNObjectREFR* reference, HWND window, uint32_t message,
                                                   WPARAM wParam, LPARAM, INT_PTR* result) {
  if (!IsCommand(message, wParam, kRefTypeCombo, CBN_SELCHANGE)) return false;
  reference->GetExtraDataList().SetLocationRefType(
      static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, kRefTypeCombo))));
  if (result != nullptr) *result = 0;
  return true;
}

bool ReferenceLocationPages::HandlePersistLocation(QRNObjectREFR* reference, HWND window, uint32_t message,
                                                   WPARAM wParam, LPARAM, INT_PTR* result) {
  if (!IsCommand(message, wParam, kLocationCombo, CBN_SELCHANGE)) return false;
  constexpr uint32_t kPersistAllLocation = 36;
  auto* location = static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, kLocationCombo)));
  reference->GetExtraDataList().SetLocation(location);
  const VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  // The location is already stored by now, whatever it is. The null test keeps an emptied choice
  // from matching a default object that is itself null, which would otherwise turn persistence on.
  if (location != nullptr && defaults != nullptr && defaults->GetDefaultObject(kPersistAllLocation) == location) {
    reference->SetPersistent(true);
  }
  if (result != nullptr) *result = 0;
  return true;
}
