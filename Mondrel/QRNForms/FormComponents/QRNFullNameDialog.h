#pragma once
// QRNFullNameDialog: the editor side of a form's name field (control 1060)
// and its length counter (control 5645), and the main window's names export
// and import commands. Installed into the name component at start-up. UI
// thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNFullName;

class QRNFullNameDialog {
 public:
  // Makes the name component's dialog slots use this code. Called once at start-up.
  static void Install();

  // EN_CHANGE from 1060: the name is read and the counter updated; result 1.
  static bool HandleMessage(QRNFullName* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static bool Validate(QRNFullName* component, HWND window);
  // Shows the name in control 1060 and updates the counter.
  static void Load(QRNFullName* component, HWND window);
  // Reads control 1060.
  static void Get(QRNFullName* component, HWND window);

  // Reads at most 259 characters of the control, drops trailing blanks and
  // sets the text; nothing when the control does not exist.
  static void SetFullNameFromDialog(QRNFullName* component, HWND window, int controlId);
  // Control 5645: "%d/%d" for an inventory item, hidden otherwise.
  static void UpdateNameLengthCounter(const QRNFullName* component, HWND window);

  // The main window's commands (File, Export, names and its import twin): the
  // text file dialog, on export the overwrite question for an existing file,
  // the file operation and the status bar's "...Done!" text.
  static void RunNamesExport(HWND owner);
  static void RunNamesImport(HWND owner);
};
