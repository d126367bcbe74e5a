// The reference's dialog slots, which the editor fills at start-up (the reference dialog).

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// Holds one table of dialog functions shared by all references and forwards each dialog call to it
// with the reference as first argument, so calls reach the editor's functions only once
// SetDialogFunctions has run.
QRNObjectREFR::DialogFunctions g_dialogFunctions;

}  // namespace

// Copies the whole table over the old one, so the caller need not keep its own.
void QRNObjectREFR::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

bool QRNObjectREFR::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                        INT_PTR* result) {
  return g_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void QRNObjectREFR::SetFormDialog(HWND window) { g_dialogFunctions.SetFormDialog(this, window); }

void QRNObjectREFR::GetFormDialog(HWND window) { g_dialogFunctions.GetFormDialog(this, window); }

void QRNObjectREFR::CloseFormDialog(HWND window) { g_dialogFunctions.CloseFormDialog(this, window); }
