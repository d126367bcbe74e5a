#pragma once
// PackageSecondTargetPage: the second-target controls of a package page
// (the Use Weapon page's target): the reference picker 5057 (cell combo
// 2064, reference combo 1987), radio 1990 for a specific reference (the
// count label 2010 then reads "Distance:" and the count holds the
// distance), radio 1991 for an object or object type ("Count:"), object
// list 2691, object-type list 2692 and the count edit. The count edit is
// 2721: the page's own target box already has 2719. Installed at start-up
// as PackageTarget's page functions. UI thread only.

#include "Platform/Win32/Win32.h"

class PackageTarget;

namespace PackageSecondTargetPage {

constexpr int kPickButton = 5057;
constexpr int kCellCombo = 2064;
constexpr int kReferenceCombo = 1987;
constexpr int kReferenceRadio = 1990;
constexpr int kObjectRadio = 1991;
constexpr int kObjectList = 2691;
constexpr int kObjectTypeList = 2692;
constexpr int kCountLabel = 2010;
constexpr int kCountEdit = 2721;

void Install();
// Fills the controls from target; null disables them with an empty default.
void Show(HWND page, PackageTarget* target);
// The controls' messages for target; true when handled.
bool HandleMessage(HWND page, PackageTarget& target, uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace PackageSecondTargetPage
