#pragma once
// QRNLevItem: the levelled item list (form type 53, record LVLI): entries are
// inventory items and other levelled items. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/Objects/QRNTLeveledListForm.h"

class QRNLevItem : public QRNTLeveledListForm<QRNBoundObject> {
 public:
  QRNLevItem() : QRNTLeveledListForm(kFormTypeLVLI) {}

  int32_t GetLevelDifferenceMax() const override;
  bool IsValidEntryType(uint8_t formType) const override;
  // True when every entry's form has formType or is a levelled item for which
  // this holds in turn (each list visited once); empty entries are skipped.
  bool ContainsOnlyType(uint8_t formType) const;
  // The filter of other dialogs' combos: a levelled item holding only formType.
  static bool IsLevItemOfType(const QRNForm* form, uint8_t formType);
};
