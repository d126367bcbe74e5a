#pragma once
// QRNRegionDataPageHandler: what every editor block of a region adds to its
// data class: the handler of its page in the region window, called like a
// dialog procedure by the common page procedure.

#include "Platform/Win32/Win32.h"

class QRNRegionDataPageHandler {
 public:
  virtual ~QRNRegionDataPageHandler() = default;
  // True when the message was handled; a block without a page of its own handles nothing.
  virtual bool HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};
