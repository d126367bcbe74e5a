/*
 * Keeps one process-wide record of the current region, the window handles and the refresh
 * callback, which the accessors share without locking.
 */
#include "Mondrel/Regions/RegionWindowContext.h"

#include <utility>

#include "Platform/Win32/Win32Window.h"

namespace {

struct Context {
  QRNRegion* region = nullptr;
  HWND topLevel = nullptr;
  HWND page = nullptr;
  uint32_t pageType = 0;
  std::function<void()> refresh;
};

// Built on first use, so callers running during static initialisation still find it constructed.
Context& GetContext() {
  static Context context;
  return context;
}

}  // namespace

QRNRegion* RegionWindowContext::GetCurrentRegion() { return GetContext().region; }
void RegionWindowContext::SetCurrentRegion(QRNRegion* region) { GetContext().region = region; }
HWND RegionWindowContext::GetTopLevelWindow() { return GetContext().topLevel; }
void RegionWindowContext::SetTopLevelWindow(HWND window) { GetContext().topLevel = window; }
HWND RegionWindowContext::GetPageWindow() { return GetContext().page; }
uint32_t RegionWindowContext::GetPageDataType() { return GetContext().pageType; }

void RegionWindowContext::SetPage(HWND page, uint32_t dataType) {
  GetContext().page = page;
  // A null page forces type 0: SetPage(nullptr, 5) stores 0, not 5.
  GetContext().pageType = page != nullptr ? dataType : 0;
}

void RegionWindowContext::RefreshRegionWindow() {
  Context& context = GetContext();
  // An installed callback replaces the default repaint entirely; with neither callback nor window,
  // nothing happens.
  if (context.refresh) {
    context.refresh();
  } else if (context.topLevel != nullptr) {
    InvalidateRect(context.topLevel, nullptr, TRUE);
    // Paints now instead of waiting for the message queue to empty.
    UpdateWindow(context.topLevel);
  }
}

void RegionWindowContext::SetRefresh(std::function<void()> refresh) { GetContext().refresh = std::move(refresh); }

// Also drops the callback; the windows are forgotten, not destroyed.
void RegionWindowContext::Reset() { GetContext() = Context(); }
