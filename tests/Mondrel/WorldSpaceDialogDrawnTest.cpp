// The worldspace dialog as the desktop presenter draws it (Qt offscreen): it
// opens over a worldspace with a parent and shows its controls, the
// inherited groups greyed out.

#include <gtest/gtest.h>

#include "Mondrel/QRNForms/WorldSpaceDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/OffscreenPresenter.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

TEST(WorldSpaceDialogDrawn, TheDialogIsDrawnWithItsControls) {
  auto presenter = StartOffscreenPresenter();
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
  SettlePresenter(*presenter);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, WorldSpaceDialog::kLandHeightEdit)));
  EXPECT_GT(DrawnColourCount(*presenter, window), 3u);
  QRNDialog::CloseAllFormDialogs();
  presenter->ProcessEvents();
  presenter.reset();
  handler->ClearData();
}
