#pragma once
// Rows of the component pages' list views whose texts come from the owner:
// the item and each further column ask through LVN_GETDISPINFO. UI thread.

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

#include "Platform/Win32/Win32CommonControls.h"

// Appends a row carrying data whose texts in columns 0 to columns-1 (and
// with withImage its image) are asked for; the row's index, -1 when refused.
inline int InsertComponentCallbackRow(HWND list, void* data, int columns, bool withImage = false) {
  const int row = ListViewInsertCallbackItem(list, data, withImage, -1);
  for (int column = 1; row >= 0 && column < columns; ++column) {
    ListViewSetSubItemText(list, LPSTR_TEXTCALLBACKA, row, column);
  }
  return row;
}
