/*
 * Connects a combo box of static forms with the menu display object component: Install registers
 * the three functions, Load fills the combo box from the component, and Get writes the selection
 * back.
 */
#include "Mondrel/QRNForms/FormComponents/VLTMenuDisplayObjectDialog.h"

#include "Mondrel/QRNForms/FormComponents/ComponentFormCombo.h"
#include "QRNShared/FormComponents/VLTMenuDisplayObject.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

void VLTMenuDisplayObjectDialog::Install() {
  VLTMenuDisplayObject::DialogFunctions functions;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  VLTMenuDisplayObject::SetDialogFunctions(functions);
}

bool VLTMenuDisplayObjectDialog::Validate(VLTMenuDisplayObject*, HWND window) {
  if (GetDlgItem(window, int(VLTMenuDisplayObject::kObjectControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_MENUDISPLAYOBJECT control for VLTMenuDisplayObject form component.");
    return false;
  }
  return true;
}

void VLTMenuDisplayObjectDialog::Load(VLTMenuDisplayObject* component, HWND window) {
  FillComponentFormCombo(window, VLTMenuDisplayObject::kObjectControl, kFormTypeSTAT,
                         component->GetMenuDisplayObject());
}

void VLTMenuDisplayObjectDialog::Get(VLTMenuDisplayObject* component, HWND window) {
  bool exists = false;
  QRNForm* object = ReadComponentFormCombo(window, VLTMenuDisplayObject::kObjectControl, &exists);
  // A missing combo box leaves the stored object alone, whereas an existing one without a chosen
  // form passes null on and so clears it.
  if (!exists) {
    return;
  }
  // The combo box is filled with kFormTypeSTAT forms, and the component is expected to receive
  // bound objects only; null passes, as it means no object.
  QX_ASSERT(object == nullptr || object->IsBoundObject(),
            "QRNObjectSTAT is no longer a QRNBoundObject? This code needs to change.");
  component->SetMenuDisplayObject(object);
}
