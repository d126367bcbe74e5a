#pragma once
// The "Neutral Emotion Dialogue" report of the main window's dialogue menu:
// every info of every quest's dialogue (branch and category lists, then the
// scenes' dialogue lines, one row per place) that is not deleted and has a
// response of the neutral emotion, with its first response's text, its
// topic and its quest. A double click opens the info's quest. Modeless; the
// main window is its parent. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class NeutralEmotionDialogueList {
 public:
  static constexpr uint32_t kCommand = 40975;

  // Opens the report; its window (null when it cannot be made).
  static HWND Show(HWND mainWindow);
  // The text of a row's column: 0 info ID, 1 first response's text, 2 topic
  // ID, 3 topic editor ID, 4 quest ID, 5 quest editor ID.
  static void GetRowText(char* buffer, uint32_t size, void* info, int column);
  // Opens the quest window of the info's quest and remembers the info.
  static void OpenRow(HWND window, void* info);
  // The form ID of the info whose quest a double click opened last (0: none).
  static uint32_t GetOpenedInfoID();
};
