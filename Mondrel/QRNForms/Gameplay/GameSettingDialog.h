#pragma once
// GameSettingDialog: the editor side of the game-setting window (resource
// 170): edit 2068 shows and takes a bool, int or float value, the multi-line
// edit 1000 a string; the other is emptied and disabled. Installed into the
// game setting class at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class GameSetting;

class GameSettingDialog {
 public:
  // Makes the game setting's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(GameSetting* form, HWND window);
  static void GetFormDialog(GameSetting* form, HWND window);
};
