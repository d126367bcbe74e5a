/*
 * Collects the references that use a location reference type into a new form list dialog and
 * returns what showing it yields.
 */
#include "Mondrel/QRNForms/LocationRefTypeUsers.h"

#include <cstdio>
#include <vector>

#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"

INT_PTR ShowLocationRefTypeUsers(const VLTLocationRefType* type, HWND owner) {
  // A null type returns 0 before any dialog is created.
  if (type == nullptr) return 0;
  // The window owns the dialog once it is shown.
  auto* dialog = new VLTFormListViewDialog();
  char title[260];
  std::snprintf(title, sizeof(title), "Base objects using '%s' (%08X)", type->GetFormEditorID(), type->GetFormID());
  dialog->SetTitle(title);
  std::vector<QRNObjectREFR*> references;
  type->CollectUsers(references);
  // The references are listed themselves, in the order CollectUsers delivers them.
  for (QRNObjectREFR* reference : references) dialog->AddForm(static_cast<QRNForm*>(reference), false);
  return dialog->Show(owner, true);
}
