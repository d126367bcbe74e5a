// The cell's dialog slots, which the editor fills at start-up (the Cells window).

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

namespace {

// One table serves all cells, so each forwarder below passes its own cell as the first argument.
QRNObjectCELL::DialogFunctions g_dialogFunctions;

}  // namespace

// Copies the whole table, so a later call replaces every slot at once.
void QRNObjectCELL::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

// The slot's return value goes back unchanged, and result is handed on without being read or
// written here.
bool QRNObjectCELL::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                        INT_PTR* result) {
  return g_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void QRNObjectCELL::SetFormDialog(HWND window) { g_dialogFunctions.SetFormDialog(this, window); }

void QRNObjectCELL::GetFormDialog(HWND window) { g_dialogFunctions.GetFormDialog(this, window); }

void QRNObjectCELL::CloseFormDialog(HWND window) { g_dialogFunctions.CloseFormDialog(this, window); }
