/*
 * Finds the package side of a form by a run-time cast and words the load warnings about package
 * data, which change nothing in the owner.
 */
#include "QRNShared/AI/IPackageOwner.h"

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

const IPackageOwner* AsPackageOwner(const QRNForm* owner) { return dynamic_cast<const IPackageOwner*>(owner); }

void CheckInterruptReferenceOverride(const QRNForm* owner, const char* name, int32_t entryOverride) {
  const IPackageOwner* package = AsPackageOwner(owner);
  // A null owner also casts to null and returns here, so owner can be used without a test below.
  if (package == nullptr || package->GetInterruptOverride() == entryOverride) return;
  ReportWarning(WarningCategory::MasterFile,
                "%s cannot be derived from owning package interrupt type on object \"%s\" (%08X).", name,
                owner->GetFormEditorID(), owner->GetFormID());
}

void ReportMissingPackageForm(const char* part, const char* what, uint32_t id, const QRNForm* owner) {
  const char* editorID = owner != nullptr ? owner->GetFormEditorID() : "";
  // A null owner has the empty editor ID too, so it takes the second form and prints as 00000000.
  if (editorID[0] != '\0') {
    ReportWarning(WarningCategory::MasterFile, "Unable to find Package %s %s (%08X) on owner object \"%s\".", part, what,
                  id, editorID);
  } else {
    ReportWarning(WarningCategory::MasterFile, "Unable to find Package %s %s (%08X) on owner object (%08X).", part, what,
                  id, owner != nullptr ? owner->GetFormID() : 0u);
  }
}
