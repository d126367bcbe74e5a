#pragma once
// ReferencePatrolPage: the "Patrol Data" page of the reference dialog
// (template 3296): box 5039 creates or removes the patrol data, edit 1035
// its idle time (4 decimals), button 2739 the idle (the idle picker) and
// combo 2740 the topic; the idle and topic controls are enabled only with
// patrol data. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectREFR;

class ReferencePatrolPage {
 public:
  static constexpr int kPatrolBox = 5039, kIdleTimeEdit = 1035, kIdleButton = 2739, kTopicCombo = 2740;
  static void Fill(QRNObjectREFR* reference, HWND window);
  static bool HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void Read(QRNObjectREFR* reference, HWND window);
};
