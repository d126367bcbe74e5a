/*
 * Edits an animated object's unload event through two linked combos: the selected idle root
 * decides which events the second combo offers. Install registers the handlers with QRNObjectANIO.
 * SetFormDialog picks the root and then fills the events, HandleMessage refills them when the root
 * changes, and GetFormDialog stores the chosen text. The root is only a filter here; GetFormDialog
 * never reads it back.
 */
#include "Mondrel/QRNForms/Objects/QRNObjectANIO_Editor.h"

#include <cstring>

#include "Mondrel/QRNForms/Actors/IdleTreeManagerDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Objects/QRNObjectANIO.h"

namespace {

// Refills the event combo from the selected root and selects event, else " NONE ".
// An event no root lists is still offered after " NONE ", so OK keeps it.
void FillAnimatedObjectEvents(HWND window, const char* event) {
  HWND events = GetDlgItem(window, QRNObjectANIOEditor::kEventCombo);
  if (events == nullptr) return;
  HWND roots = GetDlgItem(window, QRNObjectANIOEditor::kRootCombo);
  IdleTreeManagerDialog::FillEventComboBox(events, roots != nullptr ? ComboBoxGetSelectedData(roots) : nullptr);
  int selected = 0;
  if (event != nullptr && event[0] != '\0') {
    selected = int(SendMessageA(events, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(event)));
    // Entry 0 is " NONE " and CB_ERR is -1, so both count as not found and the event is added as
    // an entry of its own.
    if (selected <= 0) selected = int(SendMessageA(events, CB_ADDSTRING, 0, LPARAM(event)));
  }
  // A failed add leaves a negative code, which falls back to entry 0.
  ComboBoxSetCurSel(events, selected < 0 ? 0 : selected);
}

}  // namespace

void QRNObjectANIOEditor::Install() {
  QRNObjectANIO::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNObjectANIO::SetDialogFunctions(functions);
}

void QRNObjectANIOEditor::SetFormDialog(QRNObjectANIO* form, HWND window) {
  if (HWND roots = GetDlgItem(window, kRootCombo)) {
    // The root whose graph has the object's event is shown, else the first.
    void* root = IdleTreeManagerDialog::FillRootComboBox(roots, form->GetUnloadEvent());
    int selected = 0;
    const int count = int(SendMessageA(roots, CB_GETCOUNT, 0, 0));
    for (int i = 0; root != nullptr && i < count; ++i) {
      // Matches by item data pointer; with a null root or no match, entry 0 stays selected.
      if (reinterpret_cast<void*>(SendMessageA(roots, CB_GETITEMDATA, WPARAM(i), 0)) == root) selected = i;
    }
    // Must come before the event fill below, which reads the selected root from this combo.
    ComboBoxSetCurSel(roots, selected);
  }
  FillAnimatedObjectEvents(window, form->GetUnloadEvent());
  form->QRNForm::SetFormDialog(window);
}

void QRNObjectANIOEditor::GetFormDialog(QRNObjectANIO* form, HWND window) {
  if (HWND events = GetDlgItem(window, kEventCombo)) {
    const int selected = int(SendMessageA(events, CB_GETCURSEL, 0, 0));
    char text[QRNObjectANIO::kEventNameSize] = {};
    // The length excludes the terminating null, so the strict comparison leaves room for it in the
    // buffer.
    if (selected > 0 && SendMessageA(events, CB_GETLBTEXTLEN, WPARAM(selected), 0) < LRESULT(sizeof text)) {
      SendMessageA(events, CB_GETLBTEXT, WPARAM(selected), LPARAM(text));
    }
    form->SetUnloadEvent(text);  // " NONE " (entry 0) clears it
  }
  form->QRNForm::GetFormDialog(window);
}

bool QRNObjectANIOEditor::HandleMessage(QRNObjectANIO* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kRootCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    // Reselects the event stored in the form, not the entry now showing, because a pick reaches
    // the form in GetFormDialog.
    FillAnimatedObjectEvents(window, form->GetUnloadEvent());
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
