#pragma once
// QRNBipedModelFormDialog: the editor side of a wearable form's models and
// icons for either sex: the slot list, the members' controls and the icon
// pictures. Installed into the biped model component at start-up. UI thread
// only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNBipedModelForm;

class QRNBipedModelFormDialog {
 public:
  // Makes the biped model component's dialog slots use this code. Called once at start-up.
  static void Install();

  // Icon drawing, the slot list (read back, WM_USER+24 to the page) and the
  // members' buttons; picking a male model or icon fills an empty female
  // one with the path in the "F" folder when that file exists.
  static bool HandleMessage(QRNBipedModelForm* component, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);
  // List box 2016 and check box 1204, then the models and icons of both sexes.
  static bool Validate(QRNBipedModelForm* component, HWND window);
  static void Load(QRNBipedModelForm* component, HWND window);
  // The members' controls; a world model whose path control shows another
  // path (a derived female path) takes that path.
  static void Get(QRNBipedModelForm* component, HWND window);
  static void Close(QRNBipedModelForm* component, HWND window);
};
