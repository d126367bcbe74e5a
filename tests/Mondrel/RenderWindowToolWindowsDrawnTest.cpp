// The render window's tool windows as the desktop presenter draws them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>

#include "Mondrel/DialogClassSupport.h"
#include "Mondrel/misc/LandscapeEdit/LandTextureUseWindow.h"
#include "Mondrel/misc/LandscapeEdit/LandscapeEditDialog.h"
#include "Mondrel/misc/LocalMap/LocalMapDialog.h"
#include "Mondrel/misc/NavMesh/NavMeshToolbar.h"
#include "Platform/Win32/Qt/Win32QtPresenter.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"

namespace {

// Gathers the distinct pixel values of one window's picture. A failed grab returns the empty set,
// so a caller's lower bound on the size fails too.
std::set<uint32_t> ColoursOf(Win32QtPresenter& presenter, HWND window) {
  Win32QtImage image;
  std::set<uint32_t> colours;
  if (!presenter.Grab(window, &image)) return colours;
  for (uint32_t pixel : image.pixels) colours.insert(pixel);
  return colours;
}

TEST(RenderWindowToolWindowsDrawn, EachToolWindowIsDrawnWithItsControls) {
  // Qt picks its platform plugin when the application object is created, so this has to come
  // before the presenter; the final 1 replaces a value already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "test_Mondrel";
  static char* argv[] = {name, nullptr};
  auto presenter = std::make_unique<Win32QtPresenter>(argc, argv);
  HandlerTestScope handler;
  RegisterDialogClassClone("LandClass");
  QRNObjectLAND land;
  HWND windows[] = {LandscapeEditDialog::Create(nullptr), OpenLandTextureUseWindow(&land),
                    LocalMapDialog::Open(nullptr), CreateNavMeshToolbarWindow(nullptr)};
  presenter->ProcessEvents();
  // PeekMessageA returns at once when the queue is empty, so the loop ends instead of blocking.
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  presenter->ProcessEvents();
  for (HWND window : windows) {
    ASSERT_NE(window, nullptr);
    // At least four distinct values are needed: a flat fill gives 1 and a failed grab 0.
    EXPECT_GT(ColoursOf(*presenter, window).size(), 3u) << GetDlgCtrlID(window);
  }
  // The windows go first, while the presenter and land, whose address one of them received, still
  // exist.
  for (HWND window : windows) DestroyWindow(window);
  presenter->ProcessEvents();
  presenter.reset();
  handler->ClearData();
}

}  // namespace
