#include "Mondrel/QRNForms/Actors/IdleTreeManagerDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

void IdleTreeManagerDialog::FillIdleComboBox(HWND combo, bool looseOnly) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", nullptr, true);
  AddTreeEntriesToComboBox(combo, looseOnly);
}

void IdleTreeManagerDialog::AddTreeEntriesToComboBox(HWND, bool) {
  // The roots hold idle forms, which the actors module adds; there are none yet.
}

void IdleTreeManagerDialog::FillRootCombo(HWND combo) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // One entry per root, once the actors module makes them; there are none yet.
}

void IdleTreeManagerDialog::FillEventCombo(HWND combo, const void*) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", nullptr, true);
  // A root's event names follow; there are no roots yet.
}
