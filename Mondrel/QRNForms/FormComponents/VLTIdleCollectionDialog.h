#pragma once
// VLTIdleCollectionDialog: the editor side of an idle collection: the idle
// list 2409 with its keys, popup menu (270) and move buttons, the order
// radio buttons, the run-once check box and the timer edit. Installed into
// the idle collection component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTIdleCollection;

class VLTIdleCollectionDialog {
 public:
  // Makes the idle collection's dialog slots use this code. Called once at start-up.
  static void Install();

  // List 2409: Left and Right move the first selected idle, Insert adds a
  // picked idle before the selection, Delete removes the selected ones; row
  // texts on request. Buttons 4008 ("<<") and 4009 (">>") act as Left and
  // Right. Handled messages set the result to 0.
  static bool HandleMessage(VLTIdleCollection* component, HWND window, uint32_t message, WPARAM wParam,
                            LPARAM lParam, INT_PTR* result);
  // List 2409 (columns "Idle" and "Event Name", one row per idle), the
  // order radio buttons 1012/1034, check box 1036 and the timer edit 1101.
  static void Load(VLTIdleCollection* component, HWND window);
  // Reads the order, run-once and timer controls back into the data.
  static void Get(VLTIdleCollection* component, HWND window);

 private:
  // One text-on-request row per non-null idle, keeping the list's scroll position.
  static void FillList(const VLTIdleCollection* component, HWND list);
  // The position in the idle array of the list row (rows skip null entries); the count when none.
  static uint32_t PositionOfRow(const VLTIdleCollection* component, int row);
  static bool HandleListKey(VLTIdleCollection* component, HWND window, HWND list, WORD key);
};
