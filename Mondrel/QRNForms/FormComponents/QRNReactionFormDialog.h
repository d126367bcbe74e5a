#pragma once
// QRNReactionFormDialog: the editor side of a faction's reactions page: the
// list view 1591, the target combo 1170, the modifier edit 1001 and the four
// combat reaction buttons. Installed into the reaction component at
// start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNReactionForm;
struct ReactionEntry;

class QRNReactionFormDialog {
 public:
  // Makes the reaction component's dialog slots use this code. Called once at start-up.
  static void Install();

  // The list view, the target combo, the modifier edit and the four
  // reaction buttons; nothing before Load set the page up.
  static bool HandleMessage(QRNReactionForm* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Controls 1591, 1170 and 1001 must exist (EDITOR warning for the first missing one).
  static bool Validate(QRNReactionForm* component, HWND window);
  // Sets up and fills list 1591 and combo 1170; no entry selected.
  static void Load(QRNReactionForm* component, HWND window);

  // Columns by the target form type, full-row select, sort key 1.
  static void SetupReactionListColumns(const QRNReactionForm* component, HWND list);
  // One row per entry (the entry as item data), sorted by the list's key.
  static void FillReactionList(QRNReactionForm* component, HWND list);
  // Shows entry (null: none) in the entry controls, enabling or disabling them.
  static void ShowEntry(HWND window, ReactionEntry* entry);
  static void EnableEntryControls(HWND window, bool enable);
  // Key 1 by target editor ID ignoring case, key 2 by modifier, smaller first;
  // a negative key reverses the answer.
  static int CALLBACK CompareReactionListItems(LPARAM first, LPARAM second, LPARAM key);
};
