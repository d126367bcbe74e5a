/*
 * Finds, makes and drops a window's script list pane through its extra list, so the pane lasts as
 * long as the element holding it, or longer where a caller keeps its NiPointer.
 */
#include "Mondrel/misc/DialogFramework/QRNDialogScriptList.h"

#include "Mondrel/misc/DialogFramework/DialogExtraScriptListDlg.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QXCore/QXAssert.h"

namespace QRNDialog {

MRScript::ListDlg* GetScriptListDialog(HWND window, bool create, NiPointer<MRScript::ListDlg>& pane) {
  if (auto* extra = static_cast<DialogExtraScriptListDlg*>(GetExtraData(window, kDialogExtraScriptListDlg))) {
    pane = extra->m_pane;
    return pane;
  }
  if (!create) return nullptr;
  BaseExtraList* list = GetExtraList(window);
  if (list == nullptr) {
    ReportAssertionFailure("QRNDialog", __LINE__,
                           "Trying to create script list dialog on dialog box with no extra list attached.");
    return nullptr;
  }
  // Once the element is in the list, the next call finds it and makes no second pane.
  auto* extra = new DialogExtraScriptListDlg(new MRScript::ListDlg);
  list->AddExtra(extra);
  pane = extra->m_pane;
  return pane;
}

void RemoveScriptListDialog(HWND window) {
  if (BaseExtraList* list = GetExtraList(window)) list->RemoveExtra(kDialogExtraScriptListDlg);
}

}  // namespace QRNDialog
