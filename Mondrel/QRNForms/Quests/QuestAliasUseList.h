#pragma once
// The "Alias Use List" window of the main window's Character menu: one row
// per alias of every quest (quests in the data handler's order, aliases in
// each quest's order) with its quest, kind, name, whether it reserves its
// target and its fill. Modeless; the main window is its parent. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QuestAliasUseList {
 public:
  static constexpr uint32_t kCommand = 40929;

  // Opens the window; its handle (null when it cannot be made).
  static HWND Show(HWND mainWindow);
};
