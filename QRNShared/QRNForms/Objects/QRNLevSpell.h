#pragma once
// QRNLevSpell: the levelled spell list (form type 82, record LVSP): entries
// are spells and other levelled spells. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/Objects/QRNTLeveledListForm.h"

class QRNLevSpell : public QRNTLeveledListForm<QRNBoundObject> {
 public:
  QRNLevSpell() : QRNTLeveledListForm(kFormTypeLVSP) { QRNForm::SetInitialized(true); }

  bool IsValidEntryType(uint8_t formType) const override;
  // Appends the spells, then the levelled spells (no none entry; the combo is not cleared).
  void FillObjectCombo(HWND combo) override;
};
