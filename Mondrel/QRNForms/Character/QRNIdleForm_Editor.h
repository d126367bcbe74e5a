#pragma once
// The editor side of one idle: the right half of the idle animations dialog
// (resource 302): flags, the animation event chosen from the idle's
// behaviour graph, the looping times and replay delay, and the conditions
// panel. Installed into the idle class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNIdleForm;

class QRNIdleFormEditor {
 public:
  static constexpr int kResource = 302;
  static constexpr int kSequenceBox = 1034;
  static constexpr int kBlockingBox = 1035;
  static constexpr int kNoAttackingBox = 4017;
  static constexpr int kEventCombo = 4018;
  static constexpr int kLoopForeverBox = 1006;
  static constexpr int kLoopingMinEdit = 4014;
  static constexpr int kLoopingMaxEdit = 4015;
  static constexpr int kReplayDelayEdit = 4016;
  static constexpr int kConditionsList = 4000;

  // Makes the idle's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNIdleForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNIdleForm* form, HWND window);
  static void GetFormDialog(QRNIdleForm* form, HWND window);
};
