#pragma once
// The editor side of the list form's dialog (resource 3274): the member list
// 2445 (index, type, editor ID, form ID), sorted by a header click (again:
// reversed); "<<" (4008) or Left arrow moves the selected member up, ">>"
// (4009) or Right arrow down; Delete removes the selected members keeping the
// order of the rest; a double click opens a member's dialog; forms dropped
// from the Object Window join once each. Edits change the edited form at
// once. Installed at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class VLTListForm;

class VLTListFormEditor {
 public:
  // Makes the list form's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTListForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Sets the columns up, fills the list sorted by index, then the form part.
  static void SetFormDialog(VLTListForm* form, HWND window);

  // The order of two members of list for a sort state: ±1 index, ±2 type
  // signature, ±3 editor ID (both without case), ±4 form ID; negative reverses.
  static int CompareRows(const VLTListForm& list, const QRNForm* a, const QRNForm* b, int32_t state);
};
