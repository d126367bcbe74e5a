// The climate and image space dialogs as the desktop presenter draws them
// (Qt offscreen): each opens over its form and shows its controls.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>

#include "Mondrel/QRNForms/ClimateDialog.h"
#include "Mondrel/QRNForms/ImageSpaceDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/OffscreenPresenter.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"

namespace {

TEST(ClimateAndImageSpaceDialogsDrawn, BothDialogsAreDrawnWithTheirControls) {
  auto presenter = StartOffscreenPresenter();
  HandlerTestScope handler;
  ClimateDialog::Install();
  ImageSpaceDialog::Install();
  auto* climate = static_cast<QRNClimate*>(handler->CreateFormByType(kFormTypeCLMT));
  auto* imageSpace = static_cast<QRNImageSpace*>(handler->CreateFormByType(kFormTypeIMGS));
  ASSERT_NE(climate, nullptr);
  ASSERT_NE(imageSpace, nullptr);
  climate->SetEditorID("Drawn");
  climate->MakeDefault();
  imageSpace->SetEditorID("DrawnSpace");
  handler->AddForm(climate);
  handler->AddForm(imageSpace);
  QRNDialog::OpenFormDialog(climate, nullptr, false, 1);
  QRNDialog::OpenFormDialog(imageSpace, nullptr, false, 1);
  HWND windows[] = {QRNDialog::FindFormDialog(climate), QRNDialog::FindFormDialog(imageSpace)};
  SettlePresenter(*presenter);
  for (HWND window : windows) {
    ASSERT_NE(window, nullptr);
    EXPECT_GT(DrawnColourCount(*presenter, window), 3u);
  }
  QRNDialog::CloseAllFormDialogs();
  presenter->ProcessEvents();
  presenter.reset();
  handler->ClearData();
}

}  // namespace
