#pragma once
// Test helpers for list views: the text a row shows in a column, and a
// whole column top to bottom, as the list answers LVM_GETITEMTEXT.

#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

inline std::string ListViewCellText(HWND list, int row, int column) {
  char text[260] = {};
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

inline std::vector<std::string> ListViewColumnTexts(HWND list, int column) {
  std::vector<std::string> texts;
  const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) texts.push_back(ListViewCellText(list, row, column));
  return texts;
}
