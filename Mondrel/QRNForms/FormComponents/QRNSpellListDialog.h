#pragma once
// QRNSpellListDialog: the editor side of an actor's or race's spell list
// (list view 1485 with popup menu 3136). Installed into the spell list
// component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNSpellList;

class QRNSpellListDialog {
 public:
  // Makes the spell list component's dialog slots use this code. Called once at start-up.
  static void Install();

  // The list view 1485: its rows, keys (Insert, Delete, F7), sorting, popup
  // menu 3136 with copy and paste through the selection group, and drops of
  // dragged forms (result 0; the drop query answers 1 for spell kinds).
  static bool HandleMessage(QRNSpellList* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static bool Validate(QRNSpellList* component, HWND window);
  // Sets up list 1485, fills it, sorts it by editor ID (key 1) and attaches popup menu 3136.
  static void Load(QRNSpellList* component, HWND window);

  // Columns "咒术" and "消耗" with full-row select, subitem images and grid lines.
  static void SetupSpellListColumns(HWND list);
  // One row per entry of the three arrays, skipping deleted forms; the item data is the form.
  static void FillSpellList(const QRNSpellList* component, HWND list);
  // Refills the rows and scrolls back to the previous top row.
  static void RefreshSpellList(const QRNSpellList* component, HWND list);
  // Key k (column + 1) sorts ascending by that column, -k descending: key 1 by
  // editor ID ignoring case; key 2 by cost, non-spell rows first, higher cost first.
  static int CALLBACK CompareSpellListItems(LPARAM first, LPARAM second, LPARAM key);
};
