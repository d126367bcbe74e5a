/*
 * Fills a combo box with the forms of one type and reads the chosen form back. The form pointer is
 * each entry's item data, so a selection needs no lookup by editor ID.
 */
#include "Mondrel/QRNForms/FormComponents/ComponentFormCombo.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include "Platform/Win32/Win32.h"

bool FillComponentFormCombo(HWND window, uint32_t id, uint8_t formType, QRNForm* current) {
  HWND combo = GetDlgItem(window, int(id));
  if (combo == nullptr) {
    return false;
  }
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
  // Item data 0 marks the empty entry, which ReadComponentFormCombo turns into a null form.
  SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), 0);
  // The empty entry stays selected unless the loop meets current.
  LRESULT selected = index;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
    for (uint32_t i = 0; i < handler->GetFormCount(formType); ++i) {
      QRNForm* form = handler->GetFormAt(formType, i);
      if (form == nullptr) continue;
      index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(form->GetFormEditorID()));
      SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(form));
      if (form == current) selected = index;
    }
  }
  SendMessageA(combo, CB_SETCURSEL, WPARAM(selected), 0);
  return true;
}

QRNForm* ReadComponentFormCombo(HWND window, uint32_t id, bool* exists) {
  HWND combo = GetDlgItem(window, int(id));
  // A null result can mean the empty entry or a missing control; exists lets the caller tell them
  // apart and keep its form in the second case.
  if (exists != nullptr) *exists = combo != nullptr;
  if (combo == nullptr) {
    return nullptr;
  }
  const LRESULT selection = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (selection < 0) {
    return nullptr;
  }
  const LRESULT data = SendMessageA(combo, CB_GETITEMDATA, WPARAM(selection), 0);
  // CB_GETITEMDATA reports failure as -1, which must not be taken for a pointer.
  return data == LRESULT(-1) ? nullptr : reinterpret_cast<QRNForm*>(data);
}
