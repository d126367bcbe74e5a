/*
 * Moves the art type between the form and its combo, carrying the type number as item data so that
 * the read does not depend on an entry's text or position.
 */
#include "Mondrel/QRNForms/Objects/VLTArtObject_Editor.h"

#include <cstdint>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Objects/VLTArtObject.h"

void VLTArtObjectEditor::Install() {
  VLTArtObject::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTArtObject::SetDialogFunctions(functions);
}

void VLTArtObjectEditor::SetFormDialog(VLTArtObject* form, HWND window) {
  // A dialog without this combo still gets its component fill, and the matching test in
  // GetFormDialog then leaves the stored type alone.
  if (HWND combo = GetDlgItem(window, kArtTypeCombo)) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (uint32_t type = 0; type < VLTArtObject::kArtTypeCount; ++type) {
      ComboBoxAddItem(combo, VLTArtObject::GetArtTypeName(type), reinterpret_cast<void*>(uintptr_t(type)), false);
    }
    ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(form->GetArtType())));  // entry 0 when not listed
  }
  form->QRNForm::SetFormDialog(window);
}

void VLTArtObjectEditor::GetFormDialog(VLTArtObject* form, HWND window) {
  if (HWND combo = GetDlgItem(window, kArtTypeCombo)) {
    // CB_GETCURSEL answers -1 when nothing is selected. Selecting entry 0 first means the data
    // read below belongs to a real entry.
    if (SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) ComboBoxSetCurSel(combo, 0);
    form->SetArtType(uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo))));
  }
  form->QRNForm::GetFormDialog(window);
}
