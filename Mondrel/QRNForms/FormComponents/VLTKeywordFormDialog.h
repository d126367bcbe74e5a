#pragma once
// VLTKeywordFormDialog: the editor side of a form's keyword list (list view
// 5320): its texts, keys, right-click menu, the selection group's copy and
// paste, and drops from the object window. Installed into the keyword
// component at start-up. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32.h"

class QRNForm;
class VLTKeywordForm;

class VLTKeywordFormDialog {
 public:
  // Makes the keyword component's dialog slots use this code. Called once at start-up.
  static void Install();

  // The keyword list's text requests (LVN_GETDISPINFO), the Insert and
  // Delete keys, its menu (new, add, delete, copy to and paste from the
  // selection group), the drop query and drops (added, left unhandled);
  // other messages are left to the dialog.
  static bool HandleMessage(VLTKeywordForm* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Sets up and fills the list view 5320.
  static void Load(VLTKeywordForm* component, HWND window);

  // Refills the list (top row kept in view).
  static void RefreshKeywordList(const VLTKeywordForm* component, HWND list);
  // One row per stored keyword, then the default one.
  static void FillKeywordList(const VLTKeywordForm* component, HWND list);

 private:
  // Adds every keyword among forms (the paste and the drop of the list).
  static void AddKeywordsOf(VLTKeywordForm* component, const std::vector<QRNForm*>& forms);
};
