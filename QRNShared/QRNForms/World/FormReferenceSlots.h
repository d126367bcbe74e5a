#pragma once
// Helpers of the world forms for their slots that name other forms: a slot
// holds the resolved form once InitItem ran, and the raw form ID read from
// the file before. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"

namespace FormReferenceSlots {

// The ID a slot writes: the form's when resolved, else the stored ID.
inline uint32_t IDOf(const QRNForm* form, uint32_t storedID) { return form != nullptr ? form->GetFormID() : storedID; }

// Points slot at next, moving owner's user record from the old form to the new one.
template <class Form>
void Replace(Form*& slot, Form* next, QRNForm* owner) {
  if (slot == next) return;
  if (slot != nullptr) slot->RemoveFormUser(owner);
  slot = next;
  if (slot != nullptr) slot->AddFormUser(owner);
}

}  // namespace FormReferenceSlots
