// The Cells window as the desktop presenter draws it (Qt offscreen): the
// list, the tabs and each of the four pages show their controls.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>

#include "Mondrel/QRNForms/CellDialog.h"
#include "Mondrel/QRNForms/CellsWindow.h"
#include "Platform/Win32/Qt/Win32QtPresenter.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

namespace {

// Opens the Cells window on two interior cells, selects its tabs one after another and checks that
// the picture grabbed after each switch holds more than three distinct pixel values. Pump runs
// between switch and grab, so queued messages are handled before the picture is taken. A failed
// grab counts as 0 colours, which the check rejects.
size_t ColourCount(Win32QtPresenter& presenter, HWND window) {
  Win32QtImage image;
  std::set<uint32_t> colours;
  if (!presenter.Grab(window, &image)) return 0;
  for (uint32_t pixel : image.pixels) colours.insert(pixel);
  return colours.size();
}

// Presenter events run on both sides of the message loop, so work that the dispatched messages
// leave for the presenter is done before the caller grabs.
void Pump(Win32QtPresenter& presenter) {
  presenter.ProcessEvents();
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  presenter.ProcessEvents();
}

TEST(CellsWindowDrawn, EachPageOfTheCellsWindowIsDrawnWithItsControls) {
  // Qt picks its platform plugin when its application starts, so this has to precede the
  // presenter.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "test_Mondrel";
  static char* argv[] = {name, nullptr};
  auto presenter = std::make_unique<Win32QtPresenter>(argc, argv);
  HandlerTestScope handler;
  CellDialog::Install();
  QRNObjectCELL* hall = handler->NewInteriorCell("DrawnHall");
  handler->NewInteriorCell("DrawnCellar");
  HWND window = OpenCellsWindow(hall);
  ASSERT_NE(window, nullptr);
  HWND tabs = GetDlgItem(window, CellDialog::kTabControl);
  for (int tab = 0; tab < CellDialog::kTabCount; ++tab) {
    SCOPED_TRACE(tab);
    NMHDR header = {tabs, UINT_PTR(CellDialog::kTabControl), UINT(TCN_SELCHANGING)};
    SendMessageA(window, WM_NOTIFY, CellDialog::kTabControl, reinterpret_cast<LPARAM>(&header));
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    header.code = UINT(TCN_SELCHANGE);
    SendMessageA(window, WM_NOTIFY, CellDialog::kTabControl, reinterpret_cast<LPARAM>(&header));
    Pump(*presenter);
    EXPECT_GT(ColourCount(*presenter, window), 3u);
  }
  DestroyWindow(window);
  presenter->ProcessEvents();
  presenter.reset();
  handler->ClearData();
}

}  // namespace
