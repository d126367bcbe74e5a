/*
 * Fills the equip slot combo box from the component and stores the choice back, through two
 * functions that Install registers with the component class.
 */
#include "Mondrel/QRNForms/FormComponents/VLTEquipTypeDialog.h"

#include "Mondrel/QRNForms/FormComponents/ComponentFormCombo.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/QRNForms/FormEnumString.h"

void VLTEquipTypeDialog::Install() {
  VLTEquipType::DialogFunctions functions;
  functions.m_load = &Load;
  functions.m_get = &Get;
  VLTEquipType::SetDialogFunctions(functions);
}

void VLTEquipTypeDialog::Load(VLTEquipType* component, HWND window) {
  FillComponentFormCombo(window, VLTEquipType::kSlotControl, kFormTypeEQUP, component->GetEquipSlot());
}

void VLTEquipTypeDialog::Get(VLTEquipType* component, HWND window) {
  bool exists = false;
  QRNForm* slot = ReadComponentFormCombo(window, VLTEquipType::kSlotControl, &exists);
  // Without this test a page lacking the combo box would overwrite the stored slot with whatever
  // the read returned.
  if (exists) component->SetEquipSlot(slot);
}
