#pragma once
// QRNAIFormDialog: the editor side of an actor's AI attributes and package
// list: the NPC pages' controls and the AI dialog (resource 154). Installed
// into the AI component at start-up. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32.h"

class QRNAIForm;
class QRNForm;

class QRNAIFormDialog {
 public:
  // Makes the AI component's dialog slots use this code. Called once at start-up.
  static void Install();

  // Check box 5077 enables the radius edits; button 1205 opens the AI
  // dialog (modal, resource 154). Nothing is reported as handled.
  static bool HandleMessage(QRNAIForm* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static bool Validate(QRNAIForm* component, HWND window);
  // The edits 1563-1565 kept to 0-255; the attribute combos (aggression
  // 1567, assistance 1569, confidence 1568, morality 1570, mood 1566) with
  // the named values of their actor values, the current one selected;
  // energy (edit 1564), the aggro radius box and the three radius edits
  // (enabled by the box, 0 while it is off); the package list view 1977.
  static void FillControls(const QRNAIForm* component, HWND dialog);
  // The attributes from their combos (morality and mood only below 4 and
  // 8), the box, the radii (kept to 65535) and energy (kept to 255).
  static void ReadControls(QRNAIForm* component, HWND dialog);
  // The package list view: one row per package in list order (editor ID,
  // the package as item data); Refresh keeps the scroll position.
  static void FillPackageList(const QRNAIForm* component, HWND list);
  static void RefreshPackageList(const QRNAIForm* component, HWND list);
  // Empties the view and adds every package of packages (nulls skipped),
  // setting the columns up first when the view has none.
  static void FillPackageListFromArray(HWND list, const std::vector<QRNForm*>& packages);
  // Sorts the view with QRNPackage::ComparePackagesForSort by its current
  // sort column (signed, one-based, kept in the view's user data; 0 sorts
  // by editor ID). Sorting changes the view only, never the list's order.
  static void SortPackageList(HWND list);
  // A click on a column header sorts by it; a second click on the same
  // column reverses the order.
  static void SortPackageListByColumn(HWND list, int column);
  // WM_USER+24: the view is filled again from the data handler's packages,
  // sorted by its current sort column, its top row kept.
  static void RefillPackageListFromData(HWND list);

  // The AI dialog (resource 154; lParam of WM_INITDIALOG the edited
  // component): edits a copy made on creation, which OK copies back; Cancel
  // leaves the component as it was. "<<"/">>" (and the arrow keys in the
  // package list) move the selected package; Delete removes the selected ones.
  // The package list's popup menu adds the form-list items (use info and
  // the version-control commands), which act on the selected packages.
  static INT_PTR CALLBACK AIDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};
