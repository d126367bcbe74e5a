/*
 * Limits entries to spells and levelled spells and offers both kinds in the combo without a
 * filter.
 */
#include "QRNShared/QRNForms/Objects/QRNLevSpell.h"

bool QRNLevSpell::IsValidEntryType(uint8_t formType) const {
  return formType == kFormTypeSPEL || formType == kFormTypeLVSP;
}

void QRNLevSpell::FillObjectCombo(HWND combo) {
  AddFormsToCombo(combo, kFormTypeSPEL, nullptr);
  AddFormsToCombo(combo, kFormTypeLVSP, nullptr);
}
