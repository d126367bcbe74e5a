// The preview of a temporary container (see ContainerPreviewDialog.h).

#include "Mondrel/QRNForms/FormComponents/ContainerPreviewDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

// The creation parameter: the dialog takes the container when it initialises.
struct PreviewRequest {
  std::unique_ptr<QRNContainer> m_container;
};

}  // namespace

// The request lives on this stack frame, which is enough because CreateDialogParamA sends
// WM_INITDIALOG before it returns, and DialogProc reads the request only there.
HWND ContainerPreviewDialog::Show(std::unique_ptr<QRNContainer> container) {
  if (!container) return nullptr;
  PreviewRequest request{std::move(container)};
  // A container the dialog did not take is freed with the request.
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResource), QRNDialog::GetMainWindow(), &DialogProc,
                            reinterpret_cast<LPARAM>(&request));
}

QRNContainer* ContainerPreviewDialog::GetContainer(HWND dialog) {
  // The procedure check comes before the extra data is read, so another window's data word is
  // never taken for a container.
  if (dialog == nullptr || GetWindowLongPtrA(dialog, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&DialogProc)) {
    return nullptr;
  }
  auto* data = static_cast<DialogExtraDialogData*>(QRNDialog::GetExtraData(dialog, kDialogExtraDialogData));
  return data != nullptr ? reinterpret_cast<QRNContainer*>(data->m_word) : nullptr;
}

int32_t ContainerPreviewDialog::GetTotalValue(const QRNContainer& container) {
  // Summed in 64 bits and clamped at the end: one entry of value 50000 and count 50000 gives
  // 2500000000, which is returned as INT32_MAX (2147483647) instead of wrapping to a negative
  // number.
  int64_t total = 0;
  for (uint32_t i = 0; i < container.GetCount(); ++i) {
    const ContainerObject* entry = container.GetEntry(i);
    if (entry == nullptr || entry->m_item == nullptr) continue;
    if (dynamic_cast<QRNValueForm*>(entry->m_item) == nullptr) continue;
    total += int64_t(GetFormValue(entry->m_item)) * entry->m_count;
  }
  if (total > INT32_MAX) return INT32_MAX;
  if (total < INT32_MIN) return INT32_MIN;
  return int32_t(total);
}

INT_PTR CALLBACK ContainerPreviewDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* request = reinterpret_cast<PreviewRequest*>(lParam);
    // The list is created only for a request that holds a container. On failure the request still
    // owns the container, and the WM_DESTROY that follows finds none and returns early.
    BaseExtraList* list = request != nullptr && request->m_container ? QRNDialog::CreateExtraList(dialog) : nullptr;
    if (list == nullptr) {
      DestroyWindow(dialog);
      return FALSE;
    }
    // Ownership passes to the dialog here. The pointer is stored as a plain word that deletes
    // nothing itself, so WM_DESTROY has to delete the container.
    QRNContainer* container = request->m_container.release();
    list->AddExtra(new DialogExtraDialogData(reinterpret_cast<uintptr_t>(container)));
    QRNDialog::AddOpenFormDialog(dialog);
    container->LoadDialog(dialog);
    SetDlgItemInt(dialog, kTotalValueControl, UINT(GetTotalValue(*container)), TRUE);
    return TRUE;
  }
  // Null for messages that arrive before WM_INITDIALOG has stored the container.
  QRNContainer* container = GetContainer(dialog);
  if (container == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        DestroyWindow(dialog);
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->idFrom == UINT_PTR(QRNContainer::kListControl) && header->code == LVN_KEYDOWN &&
          reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_F5 && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        ExportListViewToTextFile(header->hwndFrom);
        return TRUE;
      }
      break;
    }
    case WM_DESTROY:
      // The container closes its controls while the dialog data still exists. The local pointer
      // outlives the extra list, so the delete comes after nothing refers to the container through
      // it.
      container->CloseComponentDialog(dialog);
      QRNDialog::DestroyExtraList(dialog);
      delete container;
      QRNDialog::RemoveOpenFormDialog(dialog);
      return TRUE;
    default:
      break;
  }
  INT_PTR result = 0;
  if (container->HandleComponentDialogMessage(dialog, message, wParam, lParam, &result)) {
    // A dialog procedure's return value only says that the message was handled; the actual result
    // travels in DWLP_MSGRESULT.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return FALSE;
}
