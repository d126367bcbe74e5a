#pragma once
// The About window (dialog 100: the program's title, its version in item
// 1580 and the credits in item 1000) and the start-up splash (dialog 235: the
// program's bitmap in item 1962). Both are modeless and keep no state.
// UI thread.

#include "Platform/Win32/Win32.h"

// Dialog resources and items.
constexpr int kAboutDialogResource = 100;
constexpr int kSplashDialogResource = 235;
constexpr int kProgramBitmapResource = 320;
constexpr int kAboutVersionItem = 1580;
constexpr int kAboutCreditsItem = 1000;
constexpr int kSplashBitmapItem = 1962;

// The credits shown by the About window.
extern const char kAboutCreditsText[];

// Reads the version of "Tarnwick.exe" ("Version %s"; "Current Master/Plug-in
// Version 0.94" when the file has none) and the credits; OK and Cancel
// destroy the window.
INT_PTR CALLBACK AboutDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sizes the window to its bitmap, centred on where it was, and shows it.
INT_PTR CALLBACK SplashDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
