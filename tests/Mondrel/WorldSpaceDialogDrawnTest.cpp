// The worldspace dialog as the desktop presenter draws it (Qt offscreen): it
// opens over a worldspace with a parent and shows its controls, the
// inherited groups greyed out.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>

#include "Mondrel/QRNForms/WorldSpaceDialog.h"
#include "Mondrel/misc/QRNDialog.h"
#include "Mondrel/misc/QRNFormDialog.h"
#include "Platform/Win32/Qt/Win32QtPresenter.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

TEST(WorldSpaceDialogDrawn, TheDialogIsDrawnWithItsControls) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "test_Mondrel";
  static char* argv[] = {name, nullptr};
  auto presenter = std::make_unique<Win32QtPresenter>(argc, argv);
  HandlerTestScope handler;
  WorldSpaceDialog::Install();
  auto* mother = new QRNWorldSpace();
  mother->SetEditorID("DrawnMother");
  handler->AddForm(mother);
  auto* world = new QRNWorldSpace();
  world->SetEditorID("DrawnWorld");
  world->SetParent(mother);
  world->SetParentUseFlag(QRNWorldSpace::kUseLand, true);
  handler->AddForm(world);
  QRNDialog::OpenFormDialog(world, nullptr, false, 1);
  HWND window = QRNDialog::FindFormDialog(world);
  ASSERT_NE(window, nullptr);
  presenter->ProcessEvents();
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  presenter->ProcessEvents();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, WorldSpaceDialog::kLandHeightEdit)));
  Win32QtImage image;
  ASSERT_TRUE(presenter->Grab(window, &image));
  std::set<uint32_t> colours(image.pixels.begin(), image.pixels.end());
  EXPECT_GT(colours.size(), 3u);
  QRNDialog::CloseAllFormDialogs();
  presenter->ProcessEvents();
  presenter.reset();
  handler->ClearData();
}
