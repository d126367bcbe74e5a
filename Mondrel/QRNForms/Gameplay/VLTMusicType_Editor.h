#pragma once
// The editor side of the music type's dialog (resource 3344): the track list
// 5361 (Insert, Delete, pop-up menu 270, moved by 4008 "<<" and 4009 ">>"),
// the priority trackbar 5260 with its edit 5383 and label 5261, the flag
// boxes, the fade edit 5387 and the ducking edit 5388. Installed at start-up.
// UI thread only.

#include "Platform/Win32/Win32.h"

class VLTMusicType;

class VLTMusicTypeEditor {
 public:
  static constexpr int kTrackList = 5361;
  static constexpr int kMoveUpButton = 4008;
  static constexpr int kMoveDownButton = 4009;
  static constexpr int kPriorityTrackbar = 5260;
  static constexpr int kPriorityLabel = 5261;
  static constexpr int kPriorityEdit = 5383;
  static constexpr int kOneSelectionBox = 1007;
  static constexpr int kAbruptBox = 5385;
  static constexpr int kCycleBox = 5384;
  static constexpr int kKeepOrderBox = 5386;
  static constexpr int kDuckBox = 5696;
  static constexpr int kFadeEdit = 5387;
  static constexpr int kDuckingEdit = 5388;
  static constexpr uint32_t kListMenu = 270;
  static constexpr int kMenuInsert = 249;
  static constexpr int kMenuDelete = 251;

  // Makes the music type's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTMusicType* form, HWND window);
  static void GetFormDialog(VLTMusicType* form, HWND window);
  static bool HandleMessage(VLTMusicType* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void CloseFormDialog(VLTMusicType* form, HWND window);

  // "Highest" for 1, "Default" for 50, "Lowest" for 100, else the number.
  static void PriorityLabel(int priority, char* text, size_t size);
};
