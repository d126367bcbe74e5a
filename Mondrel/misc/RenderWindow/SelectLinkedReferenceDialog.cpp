/*
 * Runs a modal dialog that lets the user pick one of the references linked to a given reference,
 * along with a keyword. Show puts a Request on its stack and passes it to DialogProc, which fills
 * the controls from it and writes the choice back on OK. Show then turns the chosen handle value
 * into a reference.
 */
#include "Mondrel/misc/RenderWindow/SelectLinkedReferenceDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

using D = SelectLinkedReferenceDialog;
using Handle = QXPointerHandle<QRNObjectREFR>;

constexpr uint8_t kFormTypeKeyword = 4;
constexpr int kPickerIDs[3] = {D::kPickButton, D::kCellCombo, D::kReferenceCombo};

// Shared by Show and DialogProc. It may live on Show's stack because the modal call does not
// return until the dialog has ended.
struct Request {
  QRNObjectREFR* m_reference;
  QRNForm* m_keyword;
  // What OK chose.
  uint32_t m_chosen = 0;
  QRNForm* m_chosenKeyword = nullptr;
};

QRNRefSelectControl* Picker(HWND dialog) { return QRNDialog::FindRefSelectControl(dialog, uint32_t(D::kPickButton)); }

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* request = reinterpret_cast<Request*>(lParam);
      // Kept in the dialog's user slot, since later messages do not carry the pointer.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      QRNDialog::CreateExtraList(dialog);
      QRNRefSelectControl* picker = QRNDialog::AddRefSelectControl(dialog, kPickerIDs, nullptr, nullptr, false);
      Handle handle;
      if (request->m_reference != nullptr) request->m_reference->GetHandle(handle);
      if (picker != nullptr && !handle.IsNull()) picker->SetReferences(handle, Handle());
      HWND keywords = GetDlgItem(dialog, D::kKeywordCombo);
      QRNDialog::FillFormComboBox(keywords, kFormTypeKeyword, true, true, nullptr, nullptr, nullptr, nullptr);
      ComboBoxSelectByData(keywords, request->m_keyword);
      return TRUE;
    }
    case WM_COMMAND: {
      auto* request = reinterpret_cast<Request*>(GetWindowLongPtrA(dialog, DWLP_USER));
      // A notification code of 0 means a button click. The null test covers commands that arrive
      // before WM_INITDIALOG has stored the request.
      if (LOWORD(wParam) == IDOK && HIWORD(wParam) == 0 && request != nullptr) {
        QRNRefSelectControl* picker = Picker(dialog);
        request->m_chosen = picker != nullptr ? picker->GetSelectedItemData() : 0;
        request->m_chosenKeyword = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(dialog, D::kKeywordCombo)));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      if (LOWORD(wParam) == D::kViewButton && HIWORD(wParam) == BN_CLICKED) {
        QRNRefSelectControl* picker = Picker(dialog);
        const Handle handle(picker != nullptr ? picker->GetSelectedItemData() : 0);
        // Moves the render window to the picked reference and leaves the dialog open.
        if (!handle.IsNull() && VLTRenderWindow::Get() != nullptr) VLTRenderWindow::Get()->GoToReference(handle);
        return TRUE;
      }
      break;
    }
    case WM_DESTROY:
      QRNDialog::DestroyExtraList(dialog);
      return FALSE;
    default:
      break;
  }
  // Messages not handled above, including other commands, go on to the picker's controls.
  return QRNDialog::PassToRefSelectControls(dialog, message, wParam, lParam);
}

}  // namespace

// On entry keyword may name the one to preselect. On return it holds the choice, or null after a
// cancel; a null keyword pointer is allowed.
QRNObjectREFR* SelectLinkedReferenceDialog::Show(HWND parent, QRNObjectREFR* reference, QRNForm** keyword) {
  Request request{reference, keyword != nullptr ? *keyword : nullptr};
  const INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kResource), parent, &DialogProc, LPARAM(&request));
  QRNObjectREFR* chosen = nullptr;
  // A value of 0 means nothing was picked, so OK can still return null.
  if (answer == IDOK && request.m_chosen != 0) chosen = MakeReferencePointerFromConstHandle(Handle(request.m_chosen)).Get();
  if (keyword != nullptr) *keyword = answer == IDOK ? request.m_chosenKeyword : nullptr;
  return chosen;
}
