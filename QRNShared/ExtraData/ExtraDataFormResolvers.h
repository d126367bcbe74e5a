#pragma once
// The form-ID resolvers of extra data: after all files are loaded, a slot
// that holds the raw form ID read from the owning form's file becomes a
// pointer to a form of the expected class (VLTMessage, QRNObjectREFR,
// QRNObjectCELL ...). UI thread.

#include "QRNShared/QRNForms/QRNForm.h"

#include <cstdint>

// A slot of 0 or a null owner: true, nothing changes. Otherwise the ID is
// mapped to the load order through the owner's file and looked up; the slot
// receives the form when it is a T, else null. False when no form of class T
// was found; a found form records the owner as its user. scratch receives
// the resolved ID.
template <class T>
bool ResolveFormPointer(T*& slot, uint32_t& scratch, QRNForm* owner) {
  return ResolveFormID<T>(slot, scratch, owner);
}
