/*
 * Edits one activate parent in a modal dialog. Show passes the target and the entry in a Request
 * on its own stack, DialogProc keeps the entry's address in the dialog's extra list at
 * WM_INITDIALOG, and OK writes the picked handle and the delay back through that address. The
 * handle is also the dialog's result, with 0 standing for none.
 */
#include "Mondrel/QRNForms/ActivateParentDialog.h"

#include <cstdlib>
#include <memory>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/ExtraData/ExtraActivateRef.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

using D = ActivateParentDialog;
using Handle = QXPointerHandle<QRNObjectREFR>;

constexpr int kPickerIDs[3] = {D::kPickButton, D::kCellCombo, D::kReferenceCombo};

struct Request {
  QRNObjectREFR* m_target;
  ActivateParentEntry* m_entry;
};

QRNRefSelectControl* Picker(HWND dialog) { return QRNDialog::FindRefSelectControl(dialog, uint32_t(D::kPickButton)); }

// Null when the extra list or its working data is absent; OK then skips the store but still ends
// with the picked handle.
ActivateParentEntry* Entry(HWND dialog) {
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(dialog, kDialogExtraWorkingData));
  return data != nullptr ? reinterpret_cast<ActivateParentEntry*>(data->m_first) : nullptr;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* request = reinterpret_cast<const Request*>(lParam);
      BaseExtraList* list = QRNDialog::CreateExtraList(dialog);
      QRNDialog::AddOpenFormDialog(dialog);
      QRNRefSelectControl* picker =
          QRNDialog::AddRefSelectControl(dialog, kPickerIDs, &D::IsCandidate, request->m_target, false);
      if (list != nullptr) list->AddExtra(new DialogExtraWorkingData(reinterpret_cast<uintptr_t>(request->m_entry)));
      // A zero handle means the entry has no parent yet, so the picker gets nothing to preselect.
      if (picker != nullptr && request->m_entry->m_parent != 0) {
        picker->SetReferences(Handle(request->m_entry->m_parent), Handle());
      }
      SetDlgItemFloat(dialog, D::kDelayEdit, request->m_entry->m_delay, 4);
      return TRUE;
    }
    case WM_COMMAND: {
      QRNRefSelectControl* picker = Picker(dialog);
      const uint32_t picked = picker != nullptr ? picker->GetSelectedItemData() : 0;
      if (LOWORD(wParam) == IDOK) {
        char text[64] = "";
        GetDlgItemTextA(dialog, D::kDelayEdit, text, sizeof(text));
        if (ActivateParentEntry* entry = Entry(dialog)) {
          entry->m_parent = picked;
          // atof takes the leading number: "1.5 s" stores 1.5, while empty or non-numeric text
          // stores 0.
          entry->m_delay = float(std::atof(text));
        }
        EndDialog(dialog, INT_PTR(picked));
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (LOWORD(wParam) == D::kViewButton && HIWORD(wParam) == BN_CLICKED) {
        const Handle handle(picked);
        QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
        if (reference && reference->GetParentCell() != nullptr && VLTRenderWindow::Get() != nullptr) {
          VLTRenderWindow::Get()->GoToReference(handle);
        }
        return TRUE;
      }
      break;
    }
    case WM_DESTROY:
      QRNDialog::RemoveOpenFormDialog(dialog);
      QRNDialog::DestroyExtraList(dialog);
      return FALSE;
    default:
      break;
  }
  // Everything not answered above, including commands from the pick button and the two combos,
  // must reach the picker here.
  return QRNDialog::PassToRefSelectControls(dialog, message, wParam, lParam);
}

}  // namespace

bool ActivateParentDialog::IsCandidate(QRNObjectREFR* candidate, void* target) {
  return QRNObjectREFR::CanBeActivateParent(candidate, static_cast<QRNObjectREFR*>(target));
}

uint32_t ActivateParentDialog::Show(HWND parent, QRNObjectREFR* target, ActivateParentEntry* entry) {
  // With a null entry the edits land in this local, so the caller receives the handle but not the
  // delay.
  ActivateParentEntry own;
  Request request{target, entry != nullptr ? entry : &own};
  const INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kResource), parent, &DialogProc, LPARAM(&request));
  // DialogBoxParamA answers -1 on failure, which becomes 0 just like Cancel. OK without a pick
  // also answers 0, though it has written the entry.
  return answer > 0 ? uint32_t(answer) : 0;
}
