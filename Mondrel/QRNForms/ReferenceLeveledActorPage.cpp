/*
 * Shows and stores the level modifier of a leveled actor reference through one combo box. Fill
 * builds the entries and selects the stored modifier, and HandleMessage answers a selection change
 * by calling Read, which writes the selected entry's item data into the extra data list.
 */
#include "Mondrel/QRNForms/ReferenceLeveledActorPage.h"

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

using namespace ReferencePageControls;

void ReferenceLeveledActorPage::Fill(QRNObjectREFR* reference, HWND window) {
  HWND combo = Item(window, kModifierCombo);
  if (combo == nullptr) return;
  // Emptied first, so that filling the same combo again does not double the entries.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  static const char* const kNames[] = {"Easy", "Medium", "Hard", "VeryHard", "None"};
  // The modifier is the item data and not the list position: "Hard" carries 2 wherever it stands
  // in the combo.
  for (int i = 0; i < 5; ++i) ComboBoxAddItem(combo, kNames[i], Data(i), false);
  ComboBoxSelectByData(combo, Data(reference->GetExtraDataList().GetLevCreaModifier()));
}

bool ReferenceLeveledActorPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message,
                                              WPARAM wParam, LPARAM, INT_PTR* result) {
  if (!IsCommand(message, wParam, kModifierCombo, CBN_SELCHANGE)) return false;
  Read(reference, window);
  if (result != nullptr) *result = 0;
  return true;
}

void ReferenceLeveledActorPage::Read(QRNObjectREFR* reference, HWND window) {
  HWND combo = Item(window, kModifierCombo);
  // CB_GETCURSEL returns a negative value when nothing is selected; the stored modifier is then
  // kept.
  if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return;
  reference->GetExtraDataList().SetLevCreaModifier(int32_t(intptr_t(ComboBoxGetSelectedData(combo))));
}
