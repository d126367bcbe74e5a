#pragma once
// QRNModelDialog: the editor side of a form's model path (the name control,
// 2421 by default, and its browse button, the data control, 2420 by
// default). Installed into the model component at start-up; the model
// variants' editor sides build on its browse. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNModel;

class QRNModelDialog {
 public:
  // Makes the model component's dialog slots use this code. Called once at start-up.
  static void Install();

  // The browse button (WM_COMMAND from the data control, notification 0):
  // the model file dialog below "Data\Meshes\"; handled with result 0.
  static bool HandleMessage(QRNModel* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Both controls must exist (EDITOR warnings naming the control ids).
  static bool Validate(QRNModel* component, HWND window);
  // The check shared by the model fields: false, with a warning, when the
  // dialog lacks the path control or the data control.
  static bool ValidateModelControls(HWND window, int pathControl, int dataControl);
  // The path into the name control.
  static void Load(QRNModel* component, HWND window);
  // The name control's text back into the path.
  static void Get(QRNModel* component, HWND window);

  // The whole text of controlId becomes the path; false without the control.
  static bool SetModelPathFromDialog(QRNModel* component, HWND window, uint32_t controlId);
  // The browse of the variants: a file dialog below "Data\Meshes\" with
  // filter and title; the chosen path (empty when cancelled) goes into the
  // name control. True when the path text is not empty afterwards.
  static bool BrowseModelFile(QRNModel* component, HWND window, const char* filter, const char* title);
  // The editor-ID suggestion of a browse: the path up to its first '.',
  // letters, digits, '%', '&' and '_' only, into the editor-ID control.
  static void SuggestEditorID(HWND window, const char* path);
};
