#include "QRNShared/FormComponents/VLTOpenCloseForm.h"

#include "QRNShared/QRNForms/QRNForm.h"

void VLTOpenCloseForm::HandleOpen(QRNObjectREFR*, QRNObjectREFR*) {}

void VLTOpenCloseForm::HandleClose(QRNObjectREFR*, QRNObjectREFR*) {}

bool IsOpenCloseFormType(const QRNForm* form) {
  if (form == nullptr) {
    return false;
  }
  const uint8_t type = form->GetFormType();
  return type == kFormTypeACTI || type == kFormTypeCONT || type == kFormTypeDOOR;
}

VLTOpenCloseForm* GetFormAsOpenCloseForm(QRNForm* form) {
  return IsOpenCloseFormType(form) ? dynamic_cast<VLTOpenCloseForm*>(form) : nullptr;
}
