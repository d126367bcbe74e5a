/*
 * Fills the relationship and idle marker dialogs from their forms and reads them back. Install
 * hands these functions to VLTRelationship and VLTIdleMarker, and control enters through those
 * slots. Combo rows carry a form pointer or a level number as their data, so reading a dialog back
 * needs no text lookup. The two NPC lists limit each other: a new choice in one is stored in the
 * form first, then the whole dialog is filled again from the form.
 */
#include "Mondrel/QRNForms/Character/VLTRelationshipDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTAssociationType.h"
#include "QRNShared/QRNForms/Character/VLTIdleMarker.h"
#include "QRNShared/QRNForms/Character/VLTRelationship.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

constexpr const char* kRelationshipNoneText = " NONE ";

// Here other is the NPC chosen in the opposite list and limits what is offered, while selected is
// this list's own choice, picked again once the rows exist.
void FillRelationshipNPCCombo(const VLTRelationship* form, HWND combo, const QRNForm* other, QRNForm* selected) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // The NONE row carries null as its data, so choosing it reads back as no NPC.
  ComboBoxAddItem(combo, kRelationshipNoneText, nullptr, false);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
    const uint32_t count = handler->GetFormCount(kFormTypeNPC_);
    for (uint32_t i = 0; i < count; ++i) {
      QRNForm* npc = handler->GetFormAt(kFormTypeNPC_, i);
      if (npc != nullptr && VLTRelationshipDialog::OffersNPC(form, npc, other)) {
        ComboBoxAddItem(combo, npc->GetFormEditorID(), npc, false);
      }
    }
  }
  ComboBoxSelectByData(combo, selected);
}

}  // namespace

void VLTRelationshipDialog::Install() {
  VLTRelationship::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTRelationship::SetDialogFunctions(functions);
  VLTIdleMarker::DialogFunctions marker;
  marker.m_setFormDialog = &SetIdleMarkerDialog;
  marker.m_getFormDialog = &GetIdleMarkerDialog;
  VLTIdleMarker::SetDialogFunctions(marker);
}

// With A and B already tied by another relationship, A is not offered while B is on the far side.
// With nobody on the far side every unique NPC is offered.
bool VLTRelationshipDialog::OffersNPC(const VLTRelationship* form, const QRNForm* npc, const QRNForm* other) {
  if (!IsUniqueActorBase(npc)) return false;
  if (other == nullptr) return true;
  const VLTRelationship* found = VLTRelationship::FindRelationship(npc, other);
  // Comparing form IDs keeps the NPC of this relationship's own pair in the list, because the
  // relationship found is then the one being edited.
  return found == nullptr || found->GetFormID() == form->GetFormID();
}

void VLTRelationshipDialog::SetFormDialog(VLTRelationship* form, HWND window) {
  form->QRNForm::SetFormDialog(window);
  // The parent list is filtered against the child and the child list against the parent, so the
  // arguments are crossed between the two calls.
  FillRelationshipNPCCombo(form, GetDlgItem(window, VLTRelationship::kParentCombo), form->GetChild(), form->GetParent());
  FillRelationshipNPCCombo(form, GetDlgItem(window, VLTRelationship::kChildCombo), form->GetParent(), form->GetChild());
  HWND types = GetDlgItem(window, VLTRelationship::kAssociationCombo);
  SendMessageA(types, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(types, kRelationshipNoneText, nullptr, false);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
    const uint32_t count = handler->GetFormCount(kFormTypeASTP);
    for (uint32_t i = 0; i < count; ++i) {
      if (QRNForm* type = handler->GetFormAt(kFormTypeASTP, i)) ComboBoxAddItem(types, type->GetFormEditorID(), type, false);
    }
  }
  ComboBoxSelectByData(types, static_cast<QRNForm*>(form->GetAssociationType()));
  HWND levels = GetDlgItem(window, VLTRelationship::kLevelCombo);
  SendMessageA(levels, CB_RESETCONTENT, 0, 0);
  for (uint32_t level = 0; level < VLTRelationship::kLevelCount; ++level) {
    // The level number itself is the row data, so level 0 is stored as a null pointer and casts
    // back to 0 in GetFormDialog.
    ComboBoxAddItem(levels, VLTRelationship::GetLevelName(level), reinterpret_cast<void*>(uintptr_t(level)), false);
  }
  ComboBoxSelectByData(levels, reinterpret_cast<void*>(uintptr_t(form->GetLevel())));
  CheckDlgButton(window, VLTRelationship::kSecretBox, form->IsSecret() ? BST_CHECKED : BST_UNCHECKED);
}

void VLTRelationshipDialog::GetFormDialog(VLTRelationship* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  form->SetParent(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, VLTRelationship::kParentCombo))));
  form->SetChild(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, VLTRelationship::kChildCombo))));
  auto* type = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, VLTRelationship::kAssociationCombo)));
  // The cast gives null for the NONE row, which clears the association type.
  form->SetAssociationType(dynamic_cast<VLTAssociationType*>(type));
  form->SetLevel(uint32_t(uintptr_t(ComboBoxGetSelectedData(GetDlgItem(window, VLTRelationship::kLevelCombo)))));
  form->SetSecret(IsDlgButtonChecked(window, VLTRelationship::kSecretBox) == BST_CHECKED);
}

bool VLTRelationshipDialog::HandleMessage(VLTRelationship* form, HWND window, uint32_t message, WPARAM wParam,
                                          LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE &&
      (LOWORD(wParam) == VLTRelationship::kParentCombo || LOWORD(wParam) == VLTRelationship::kChildCombo)) {
    // The choices must be read into the form before the refill, because SetFormDialog empties both
    // combos and selects from the form. The other fields are stored as well, so edits to them
    // survive the refill.
    GetFormDialog(form, window);
    SetFormDialog(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void VLTRelationshipDialog::SetIdleMarkerDialog(VLTIdleMarker* form, HWND window) {
  // The bit is added with OR so that the marker's other idle flags stay as they are.
  form->SetIdleFlags(uint8_t(form->GetIdleFlags() | VLTIdleMarker::kFlagDialogOpened));
  CheckDlgButton(window, VLTIdleMarker::kIgnoredBySandboxBox, form->IsIgnoredBySandbox() ? BST_CHECKED : BST_UNCHECKED);
  form->QRNForm::SetFormDialog(window);
}

void VLTRelationshipDialog::GetIdleMarkerDialog(VLTIdleMarker* form, HWND window) {
  form->SetIgnoredBySandbox(IsDlgButtonChecked(window, VLTIdleMarker::kIgnoredBySandboxBox) == BST_CHECKED);
  form->QRNForm::GetFormDialog(window);
}
