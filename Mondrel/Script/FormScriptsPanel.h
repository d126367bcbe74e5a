#pragma once
// MRScript::FormScriptsPanel: how object form dialogs embed the
// attached-scripts pane. The form's AttachedScriptsPanel (on the dialog's
// working copy) holds the pane; the dialog's fill puts the pane over
// placeholder 5646 once (the pane is a child window of its own) and its
// message hook releases the pane's window with the dialog; OK compares and applies
// through the form's IsDifferentForm and CopyForm (AttachedScriptsPanel).
// The form dialog framework calls these two for every form. UI thread.

#include "Platform/Win32/Win32.h"

class QRNForm;

namespace MRScript {

class ListDlg;

class FormScriptsPanel {
 public:
  static constexpr int kPlaceholder = 5646;

  // Installs the form model's pane hooks (AttachedScriptsPanel::SetHooks); from start-up.
  static void Install();

  // Once per dialog: hides the placeholder, loads the form's scripts into a
  // new pane and creates the pane's window over it. Nothing for a form
  // without a panel, a dialog without the placeholder or a panel shown already.
  static void OnInitDialog(QRNForm* form, HWND dialog);
  // WM_DESTROY releases the pane's window; nothing is handled here.
  static bool HandleMessage(QRNForm* form, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  // The pane's editing switch.
  static void SetEnabled(QRNForm* form, bool enabled);
  // Removes every script the pane lets go, without asking.
  static void RemoveAll(QRNForm* form);
  // The form's pane, or null.
  static ListDlg* GetPane(QRNForm* form);
};

}  // namespace MRScript
