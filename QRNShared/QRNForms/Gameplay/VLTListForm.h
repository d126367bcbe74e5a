#pragma once
// VLTListForm: a form list (form type 91, record FLST). This is the part the
// built-in forms and the combo filters need; the record is kept as read until
// the class reads its own sub-records, so the entries are read from the kept
// LNAM sub-records (one u32 form ID each), in their order. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class VLTListForm : public QRNPlaceholderForm {
 public:
  VLTListForm() : QRNPlaceholderForm(kFormTypeFLST) {}

  // The number of entries of a list form; 0 for anything else.
  static uint32_t GetCount(const QRNForm* list);
  // The entry at index (its ID mapped to the list's file and looked up); null
  // past the end, for a form that cannot be found, or for anything but a list form.
  static QRNForm* GetAt(const QRNForm* list, uint32_t index);
  // True when every entry of the list form is a form of formType; an empty
  // list passes; an entry that cannot be found fails. False for anything but a list form.
  static bool AreAllEntriesOfType(const QRNForm* list, uint8_t formType);
};

// The combo-box filter over list forms: a list form (type 91) for which
// VLTListForm::AreAllEntriesOfType holds with formType.
bool IsListFormOfType(const QRNForm* form, uint8_t formType);
