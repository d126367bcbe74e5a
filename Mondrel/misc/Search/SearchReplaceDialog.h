#pragma once
// Search and replace (dialog 198, modeless): one base object swapped for
// another in placed references, through the old object's cell-use list, and
// in containers. References another user holds are left alone and named in a
// warning. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"

class QRNBoundObject;
class QRNForm;
class QRNObjectCELL;
class QRNWorldSpace;

constexpr int kSearchReplaceDialog = 198;
constexpr int kSearchReplaceFind = 1439;
constexpr int kSearchReplaceWith = 1440;
constexpr int kSearchReplaceWorldSpaceOnly = 1008;
constexpr int kSearchReplaceCellOnly = 1006;
constexpr int kSearchReplaceSelectionOnly = 1007;

namespace QRNDialog {

// Gives every reference of oldObject in the cells of its cell-use list
// (only cell when given, only cells of worldSpace when given) newObject as
// its base; the cell-use lists follow. The number of references replaced;
// references that could not be checked out are reported and left as they were.
uint32_t ReplaceObjectInCells(QRNBoundObject* oldObject, QRNBoundObject* newObject, QRNObjectCELL* cell,
                              QRNWorldSpace* worldSpace);

}  // namespace QRNDialog

// lParam: a form to preselect, or null.
INT_PTR CALLBACK SearchReplaceDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Opens the window as a child of parent with form preselected (may be null).
HWND OpenSearchReplaceDialog(HWND parent, QRNForm* form);
