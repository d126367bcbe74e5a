/*
 * Offers the armour forms in a combo box as the skin of a form and stores the choice in the skin
 * component. Load lists the forms and selects the current skin, and Get turns the selection back
 * into a form pointer. HandleMessage reacts to a new selection at once and informs the dialog. The
 * control id comes from the component, so each function asks it for the id.
 */
#include "Mondrel/QRNForms/FormComponents/VLTSkinFormDialog.h"

#include <cstring>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/VLTSkinForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

void VLTSkinFormDialog::Install() {
  VLTSkinForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  VLTSkinForm::SetDialogFunctions(functions);
}

bool VLTSkinFormDialog::Validate(VLTSkinForm* component, HWND window) {
  if (GetDlgItem(window, int(component->GetControlId())) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_SKIN control for VLTSkinForm form component.");
    return false;
  }
  return true;
}

void VLTSkinFormDialog::Load(VLTSkinForm* component, HWND window) {
  HWND combo = GetDlgItem(window, int(component->GetControlId()));
  if (combo == nullptr) {
    return;
  }
  QRNForm* skin = component->GetSkin();
  // Emptied first so that loading again does not list the forms twice.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(" NONE "));
  // The item data -1 marks the entry without a skin; Get reads it back as null.
  SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(-1));
  LRESULT selected = -1;
  // Without a data handler the combo box holds just the entry for no skin.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeARMO); ++i) {
      QRNForm* armour = handler->GetFormAt(kFormTypeARMO, i);
      if (armour == nullptr) continue;
      index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(armour->GetFormEditorID()));
      SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(armour));
      // The skin is matched by editor ID rather than by pointer, and the first match is kept.
      if (skin != nullptr && selected < 0 && std::strcmp(armour->GetFormEditorID(), skin->GetFormEditorID()) == 0) {
        selected = index;
      }
    }
  }
  // Row 0 is the starting selection. It stays in place when there is no skin, or when the skin is
  // not among the listed forms, which also gives a warning.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  if (skin == nullptr) {
    return;
  }
  if (selected >= 0) {
    SendMessageA(combo, CB_SETCURSEL, WPARAM(selected), 0);
  } else {
    ReportWarning(WarningCategory::Editor,
                  "Could not select skin \"%s\" (%08X) in LoadDialog for VLTSkinForm form component.",
                  skin->GetFormEditorID(), skin->GetFormID());
  }
}

void VLTSkinFormDialog::Get(VLTSkinForm* component, HWND window) {
  HWND combo = GetDlgItem(window, int(component->GetControlId()));
  if (combo == nullptr) {
    return;
  }
  const LRESULT selection = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // No selection, the no-skin entry and a failed CB_GETITEMDATA all come out as -1, so one test
  // covers the three and stores null.
  const LRESULT data = selection >= 0 ? SendMessageA(combo, CB_GETITEMDATA, WPARAM(selection), 0) : LRESULT(-1);
  component->SetSkin(data == LRESULT(-1) ? nullptr : reinterpret_cast<QRNForm*>(data));
}

bool VLTSkinFormDialog::HandleMessage(VLTSkinForm* component, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                      INT_PTR* result) {
  if (message != WM_COMMAND || LOWORD(wParam) != component->GetControlId() || HIWORD(wParam) != CBN_SELCHANGE) {
    return false;
  }
  // Called before the two messages are sent, so whatever they trigger in the window runs after it.
  // SendMessageA waits for each to finish, which keeps the two in this order.
  component->GetComponentDialog(window);
  SendMessageA(window, WM_USER + 24, 0, 0);
  SendMessageA(window, WM_USER + 10, 0, 0);
  if (result != nullptr) *result = 0;
  return true;
}
