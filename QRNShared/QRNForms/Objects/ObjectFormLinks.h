#pragma once
// Helpers of the object forms for the forms they name (sounds, materials,
// destinations): a slot holds the raw file ID until InitItem resolves it.
// UI thread only.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"
#include "QXCore/QXString.h"

namespace ObjectFormLinks {

// As Resolve below, but only looks: owner becomes no user and nothing changes.
inline QRNForm* Find(const QRNForm* owner, uint32_t id, uint8_t formType) {
  if (id == 0 || owner == nullptr) return nullptr;
  ResolveFormIDLoadOrder(id, owner->GetLastFile());
  QRNForm* form = QRNForm::LookupByID(id);
  return form == nullptr || (formType != 0 && form->GetFormType() != formType) ? nullptr : form;
}

// The form that id (a raw ID of owner's file) names once rewritten to the
// load order, when it is of formType (any type for 0); owner becomes its
// user. Null for 0 or when nothing fitting is found; resolvedID gets the rewritten ID.
inline QRNForm* Resolve(QRNForm* owner, uint32_t id, uint8_t formType, uint32_t& resolvedID) {
  resolvedID = id;
  if (id == 0 || owner == nullptr) return nullptr;
  ResolveFormIDLoadOrder(resolvedID, owner->GetLastFile());
  QRNForm* form = QRNForm::LookupByID(resolvedID);
  if (form == nullptr || (formType != 0 && form->GetFormType() != formType)) return nullptr;
  form->AddFormUser(owner);
  return form;
}

// Resolves a slot still holding only its stored raw ID (Resolve), warning
// with missingFormat (ID, owner's editor ID, owner's form ID) when nothing
// fitting is found; the stored ID is cleared either way.
inline void ResolveSlot(QRNForm* owner, QRNForm*& slot, uint32_t& storedID, uint8_t formType,
                        const char* missingFormat) {
  if (slot != nullptr || storedID == 0) return;
  uint32_t id = 0;
  slot = Resolve(owner, storedID, formType, id);
  if (slot == nullptr) {
    ReportWarning(WarningCategory::MasterFile, missingFormat, id, owner->GetFormEditorID(), owner->GetFormID());
  }
  storedID = 0;
}

// As Resolve for a sound slot: a sound descriptor is kept, a sound gives the
// descriptor it names, anything else null.
inline QRNForm* ResolveSound(QRNForm* owner, uint32_t id, uint32_t& resolvedID) {
  resolvedID = id;
  if (id == 0 || owner == nullptr) return nullptr;
  ResolveFormIDLoadOrder(resolvedID, owner->GetLastFile());
  QRNForm* form = GetSoundDescriptorByFormID(resolvedID);
  if (form != nullptr) form->AddFormUser(owner);
  return form;
}

// Points slot at next, moving owner's user record from the old form to the new one.
inline void Replace(QRNForm*& slot, QRNForm* next, QRNForm* owner) {
  if (slot == next) return;
  if (slot != nullptr) slot->RemoveFormUser(owner);
  slot = next;
  if (slot != nullptr) slot->AddFormUser(owner);
}

// The ID a slot writes: the form's when resolved, else the stored raw ID.
inline uint32_t IDOf(const QRNForm* form, uint32_t storedID) { return form != nullptr ? form->GetFormID() : storedID; }

// Appends format (form ID, editor ID) for referenced when it may not stay referenced by owner at check-in.
inline void AppendFailing(QRNForm* referenced, QRNForm* owner, const QRNFormList* list, const char* format,
                          QXString& message) {
  if (referenced == nullptr || QRNForm::CanCheckInReference(referenced, owner, list)) return;
  char text[600];
  std::snprintf(text, sizeof(text), format, referenced->GetFormID(), referenced->GetFormEditorID());
  message.Append(text);
}

// Copies a form's fixed slots and their stored IDs from source's, moving
// owner's user records from the old forms to the new ones.
template <size_t N>
inline void CopySlots(QRNForm* (&slots)[N], uint32_t (&storedIDs)[N], QRNForm* const (&sourceSlots)[N],
                      const uint32_t (&sourceIDs)[N], QRNForm* owner) {
  for (size_t i = 0; i < N; ++i) {
    Replace(slots[i], sourceSlots[i], owner);
    storedIDs[i] = sourceIDs[i];
  }
}

// Empties every slot that names deletedForm (none for null).
template <size_t N>
inline void ClearSlotsNaming(QRNForm* (&slots)[N], const QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  for (QRNForm*& slot : slots) {
    if (slot == deletedForm) slot = nullptr;
  }
}

// True when two forms' data blocks, as their getWords writes them (N words), differ.
template <size_t N, class Form>
inline bool DataWordsDiffer(const Form& mine, const Form& theirs, void (Form::*getWords)(uint32_t (&)[N]) const) {
  uint32_t a[N];
  uint32_t b[N];
  (mine.*getWords)(a);
  (theirs.*getWords)(b);
  for (size_t i = 0; i < N; ++i) {
    if (a[i] != b[i]) return true;
  }
  return false;
}

}  // namespace ObjectFormLinks
