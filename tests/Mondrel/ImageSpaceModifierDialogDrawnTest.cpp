// The image space modifier dialog as the desktop presenter draws it (Qt
// offscreen): it opens over its form and shows its controls.

#include <gtest/gtest.h>

#include "Mondrel/OffscreenPresenter.h"
#include "Mondrel/QRNForms/ImageSpaceModifierDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"

namespace {

TEST(ImageSpaceModifierDialogDrawn, TheDialogIsDrawnWithItsControls) {
  auto presenter = StartOffscreenPresenter();
  HandlerTestScope handler;
  ImageSpaceModifierDialog::Install();
  auto* modifier = static_cast<QRNImageSpaceModifier*>(handler->CreateFormByType(kFormTypeIMAD));
  ASSERT_NE(modifier, nullptr);
  modifier->SetEditorID("DrawnModifier");
  modifier->SetAnimatable(true);
  handler->AddForm(modifier);
  QRNDialog::OpenFormDialog(modifier, nullptr, false, 1);
  HWND window = QRNDialog::FindFormDialog(modifier);
  ASSERT_NE(window, nullptr);
  SettlePresenter(*presenter);
  EXPECT_GT(DrawnColourCount(*presenter, window), 3u);
  QRNDialog::CloseAllFormDialogs();
  presenter->ProcessEvents();
  presenter.reset();
  handler->ClearData();
}

}  // namespace
