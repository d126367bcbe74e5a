#pragma once
// QRNDescriptionDialog: the editor side of a form's description field (the
// component's edit control), with its spell check, and the main window's
// descriptions export and import commands. Installed into the description
// component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNDescription;

class QRNDescriptionDialog {
 public:
  // Makes the description component's dialog slots use this code. Called once at start-up.
  static void Install();

  // EN_KILLFOCUS from the control: a changed text is spell-checked and read
  // back. Never reported as handled.
  static bool HandleMessage(QRNDescription* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static bool Validate(QRNDescription* component, HWND window);
  // Shows the text in the component's control.
  static void Load(QRNDescription* component, HWND window);
  // Reads the control's whole text (when the control exists).
  static void Get(QRNDescription* component, HWND window);

  // The two menu commands: the file dialog, the overwrite question on export,
  // the file operation and the status bar's "...Done!" text.
  static void RunDescriptionExport(HWND owner);
  static void RunDescriptionImport(HWND owner);
};

// The spell check of one dialog control, installed by the editor at start-up
// (its SpellCheckDialogItem); null: descriptions are not checked.
using DescriptionSpellCheckFunction = int (*)(HWND dialog, int controlId);
void SetDescriptionSpellCheckFunction(DescriptionSpellCheckFunction function);
DescriptionSpellCheckFunction GetDescriptionSpellCheckFunction();
