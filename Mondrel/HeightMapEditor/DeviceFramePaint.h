#pragma once
// The painting of a window that shows a device's frame: its update region
// is taken without the window's own drawing, then the caller draws the frame.

#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Window.h"

template <class DrawFrame>
LRESULT PaintDeviceFrame(HWND window, DrawFrame drawFrame) {
  PAINTSTRUCT paint{};
  BeginPaint(window, &paint);
  EndPaint(window, &paint);
  drawFrame();
  return 0;
}
