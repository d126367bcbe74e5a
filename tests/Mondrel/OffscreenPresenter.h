#pragma once
// The desktop presenter for drawing tests (Qt offscreen): started once per
// test, settled after windows open, and asked how many colours a window shows.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>

#include "Platform/Win32/Qt/Win32QtPresenter.h"
#include "Platform/Win32/Win32.h"

inline std::unique_ptr<Win32QtPresenter> StartOffscreenPresenter() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "test_Mondrel";
  static char* argv[] = {name, nullptr};
  return std::make_unique<Win32QtPresenter>(argc, argv);
}

// Lets the presenter show what was opened: its events, the posted messages, its events again.
inline void SettlePresenter(Win32QtPresenter& presenter) {
  presenter.ProcessEvents();
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  presenter.ProcessEvents();
}

// The number of distinct colours of the window's picture; 0 when it cannot be grabbed.
inline size_t DrawnColourCount(Win32QtPresenter& presenter, HWND window) {
  Win32QtImage image;
  if (!presenter.Grab(window, &image)) return 0;
  const std::set<uint32_t> colours(image.pixels.begin(), image.pixels.end());
  return colours.size();
}
