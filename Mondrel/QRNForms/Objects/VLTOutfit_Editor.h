#pragma once
// The editor side of the outfit's dialog (resource 3380): the list 2445 of
// the outfit's armour and levelled item lists with their editor and form IDs
// and category icons, sorted by a header click (again: reversed); Delete
// removes the selected items, a double click opens an item's dialog, and
// armour or levelled lists holding only armour dropped from the Object Window
// are added. Edits change the edited form at once. Installed at start-up. UI
// thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class VLTOutfit;

class VLTOutfitEditor {
 public:
  static constexpr int kResource = 3380;
  static constexpr int kItemList = 2445;

  // Makes the outfit's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTOutfit* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Sets the list up, fills it sorted by editor ID, then the form part.
  static void SetFormDialog(VLTOutfit* form, HWND window);

  // The list's order of two items for a sort value (1 + column, negative
  // descending): 1 editor IDs without case (equal ones equal), 2 form IDs
  // (equal ones greater). Negative when a goes first.
  static int CompareItems(const QRNForm* a, const QRNForm* b, int32_t sortValue);
  // Whether a dragged form may join the outfit: an armour, or a levelled item
  // list that holds only armour, not in the outfit yet.
  static bool CanAddDroppedForm(const VLTOutfit& outfit, QRNForm* form);
};
