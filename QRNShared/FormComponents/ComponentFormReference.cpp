/*
 * Keeps a form pointer and the user registration on the form it points to in step. A slot starts
 * as a raw ID, is resolved once into a pointer or null, and is afterwards changed through the
 * replace function.
 */
#include "QRNShared/FormComponents/ComponentFormReference.h"

#include <cstdio>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

void ResolveComponentFormReference(QRNForm*& slot, QRNForm* owner, uint8_t formType, const char* what) {
  // Until this call the slot must not be dereferenced; after it, a second call would misread the
  // pointer as an ID.
  uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(slot));
  if (id == 0) {
    return;
  }
  QRNForm* found = nullptr;
  if (owner != nullptr) {
    ResolveFormIDLoadOrder(id, owner->GetLastFile());
    found = QRNForm::LookupByID(id);
    if (found != nullptr && found->GetFormType() != formType) found = nullptr;
  }
  // Stored even when null, so that no raw ID is left behind to be followed as a pointer.
  slot = found;
  if (found != nullptr) {
    found->AddFormUser(owner);
  } else if (owner == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Unable to find %s (%08X) on unknown owner.", what, id);
  } else if (owner->GetFormEditorID()[0] != '\0') {
    ReportWarning(WarningCategory::MasterFile, "Unable to find %s (%08X) on owner object \"%s\".", what, id,
                  owner->GetFormEditorID());
  } else {
    ReportWarning(WarningCategory::MasterFile, "Unable to find %s (%08X) on owner object (%08X).", what, id,
                  owner->GetFormID());
  }
}

void ReplaceComponentFormReference(QRNForm*& slot, QRNForm* value, QRNForm* owner) {
  // The old form has to be released before the slot is overwritten.
  if (owner != nullptr && slot != nullptr) slot->RemoveFormUser(owner);
  slot = value;
  if (owner != nullptr && slot != nullptr) slot->AddFormUser(owner);
}

void AppendComponentFormReference(const QRNForm* form, QXString& message) {
  char piece[300];
  std::snprintf(piece, sizeof piece, "(%08X) '%s', ", form->GetFormID(), form->GetFormEditorID());
  message.Append(piece);
}
