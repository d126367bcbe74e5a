#pragma once
// RegionWindowContext: what the region window tells its data pages: the
// current region, the open page and its data kind, the window's top-level
// window (which receives the keys a page forwards and the generation
// commands) and how to redraw it. The region window sets it; a page reads
// it. UI thread only.

#include <cstdint>
#include <functional>

#include "Platform/Win32/Win32.h"

class QRNRegion;

class RegionWindowContext {
 public:
  // The region the pages edit, or null.
  static QRNRegion* GetCurrentRegion();
  static void SetCurrentRegion(QRNRegion* region);
  // The region window's top-level window, or null when no region window exists.
  static HWND GetTopLevelWindow();
  static void SetTopLevelWindow(HWND window);
  // The open page and the data kind it shows (null and 0 when none).
  static HWND GetPageWindow();
  static uint32_t GetPageDataType();
  static void SetPage(HWND page, uint32_t dataType);
  // Redraws the region window: the installed refresh, else the top-level window is repainted.
  static void RefreshRegionWindow();
  static void SetRefresh(std::function<void()> refresh);
  // Back to no region window.
  static void Reset();
};
