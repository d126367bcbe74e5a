/*
 * Turns form IDs read from files into form pointers with their user recorded, and words the
 * check-in complaint about a referenced form.
 */
#include "QRNShared/QRNForms/World/WorldFormReferences.h"

#include <cstdio>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"

QRNForm* ResolveRawFormReference(QRNForm* owner, uint32_t id, uint8_t formType, uint32_t* correctedID) {
  uint32_t formID = id;
  if (formID != 0 && owner != nullptr) ResolveFormIDLoadOrder(formID, owner->GetLastFile());
  // Written before the look-up, so the caller has the corrected ID even when null is returned.
  if (correctedID != nullptr) *correctedID = formID;
  if (formID == 0 || owner == nullptr) return nullptr;
  QRNForm* form = QRNForm::LookupByID(formID);
  if (form == nullptr || (formType != 0 && form->GetFormType() != formType)) return nullptr;
  // Reached only by a form of the right type; a rejected one gains no user.
  form->AddFormUser(owner);
  return form;
}

void ReportCheckInReference(QRNForm* referenced, QRNForm* referencing, const QRNFormList* list, const char* format,
                            QXString& message) {
  if (referenced == nullptr || QRNForm::CanCheckInReference(referenced, referencing, list)) return;
  char text[600];
  // Text beyond 599 characters is cut off.
  std::snprintf(text, sizeof(text), format, referenced->GetFormID(), referenced->GetFormEditorID());
  message.Append(text);
}
