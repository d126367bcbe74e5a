/*
 * Shows a component's impact data set and alternate block material in two form combo boxes and
 * stores the choices, each independently of the other.
 */
#include "Mondrel/QRNForms/FormComponents/VLTBlockBashDataDialog.h"

#include "Mondrel/QRNForms/FormComponents/ComponentFormCombo.h"
#include "QRNShared/FormComponents/VLTBlockBashData.h"
#include "QRNShared/QRNForms/FormEnumString.h"

void VLTBlockBashDataDialog::Install() {
  VLTBlockBashData::DialogFunctions functions;
  functions.m_load = &Load;
  functions.m_get = &Get;
  VLTBlockBashData::SetDialogFunctions(functions);
}

void VLTBlockBashDataDialog::Load(VLTBlockBashData* component, HWND window) {
  FillComponentFormCombo(window, VLTBlockBashData::kImpactDataSetControl, kFormTypeIPDS,
                         component->GetImpactDataSet());
  FillComponentFormCombo(window, VLTBlockBashData::kMaterialControl, kFormTypeMATT,
                         component->GetAlternateBlockMaterial());
}

void VLTBlockBashDataDialog::Get(VLTBlockBashData* component, HWND window) {
  bool exists = false;
  QRNForm* impactDataSet = ReadComponentFormCombo(window, VLTBlockBashData::kImpactDataSetControl, &exists);
  // A null form read from an existing combo is stored and so clears the reference, whereas a
  // missing combo leaves the component's current form alone.
  if (exists) component->SetImpactDataSet(impactDataSet);
  QRNForm* material = ReadComponentFormCombo(window, VLTBlockBashData::kMaterialControl, &exists);
  if (exists) component->SetAlternateBlockMaterial(material);
}
