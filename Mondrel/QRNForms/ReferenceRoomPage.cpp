/*
 * Lets the user choose the image space and lighting template of a room marker. Fill lists the
 * forms of both types and selects the ones held in the reference's extra data; HandleMessage
 * writes a new choice back there at once.
 */
#include "Mondrel/QRNForms/ReferenceRoomPage.h"

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

using namespace ReferencePageControls;

void ReferenceRoomPage::Fill(QRNObjectREFR* reference, HWND window) {
  const ExtraDataList& extra = reference->GetExtraDataList();
  HWND imageSpaces = Item(window, kImageSpaceCombo);
  QRNDialog::FillFormComboBox(imageSpaces, kFormTypeIMGS, true, true, nullptr, nullptr, nullptr, nullptr);
  // The selection is made after the list is filled, since it looks for an item whose data is this
  // form.
  ComboBoxSelectByData(imageSpaces, extra.GetRoomImageSpace());
  HWND templates = Item(window, kLightingTemplateCombo);
  QRNDialog::FillFormComboBox(templates, kFormTypeLGTM, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(templates, extra.GetRoomLightingTemplate());
  ShowWindow(Item(window, kMasterRoomLabel), QRNObjectCELL::IsMasterRoom(reference) ? SW_SHOW : SW_HIDE);
}

bool ReferenceRoomPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                      INT_PTR* result) {
  ExtraDataList& extra = reference->GetExtraDataList();
  if (IsCommand(message, wParam, kImageSpaceCombo, CBN_SELCHANGE)) {
    // The cast relies on Fill having put forms in the combo as item data.
    extra.SetRoomImageSpace(static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, kImageSpaceCombo))));
  } else if (IsCommand(message, wParam, kLightingTemplateCombo, CBN_SELCHANGE)) {
    extra.SetRoomLightingTemplate(
        static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, kLightingTemplateCombo))));
  } else {
    // Other messages are left to the caller, with the result untouched.
    return false;
  }
  if (result != nullptr) *result = 0;
  return true;
}
