#pragma once
// The desktop presenter for drawing tests (Qt offscreen) and a measure of
// how much a grabbed window shows: its number of different colours.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>

#include "Platform/Win32/Qt/Win32QtPresenter.h"

// The number of colours of the window as drawn; 0 when it cannot be grabbed.
inline size_t ColourCount(Win32QtPresenter& presenter, HWND window) {
  Win32QtImage image;
  std::set<uint32_t> colours;
  if (!presenter.Grab(window, &image)) return 0;
  for (uint32_t pixel : image.pixels) colours.insert(pixel);
  return colours.size();
}

// A presenter on the offscreen platform.
inline std::unique_ptr<Win32QtPresenter> MakeOffscreenPresenter() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "test_Mondrel";
  static char* argv[] = {name, nullptr};
  return std::make_unique<Win32QtPresenter>(argc, argv);
}
