#pragma once
// The state of one Object Window, shared by the window procedure
// (ObjectWindow.cpp) and the commands of its list (ObjectWindowCommands.cpp).
// Owned by the window (user data); UI thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Mondrel/misc/ObjectWindow/ObjectWindowColumns.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class QRNForm;

struct ObjectWindowState {
  static constexpr uint32_t kSortSlots = 104;

  HWND window = nullptr;
  HWND tree = nullptr;
  HWND list = nullptr;
  HWND splitter = nullptr;
  HWND filter = nullptr;
  char pattern[256] = "*";
  char folder[256] = "";
  int32_t sortValues[kSortSlots] = {};
  int widths[kObjectWindowColumnCount] = {};
  std::vector<uint32_t> columnIds;
  uint32_t category = 0;
  bool treeNotifications = true;
  bool dragging = false;
  // Set while the list's context menu is open, so that its commands act.
  bool popupOnList = false;
  // Per category: folder path (lower case) -> the form at the top of the list when it was left.
  std::map<std::string, const QRNForm*> remembered[kSortSlots];
};

// The state of an Object Window, or null for any other window.
ObjectWindowState* GetObjectWindowState(HWND window);
// Saves the column widths of the first Object Window to the preferences.
void SaveFirstObjectWindowColumnWidths();
// Refills the window's list for its category and folder, keeping the top row.
void RefillObjectWindowList(ObjectWindowState& state);
// Creates an Object Window whose category and folder are those of source.
HWND CreateObjectWindowFrom(const ObjectWindowState& source);
