// The climate and image space dialogs as the desktop presenter draws them
// (Qt offscreen): each opens over its form and shows its controls; the
// climate's sun previews show their texture, or the dialog without one.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "Mondrel/QRNForms/ClimateDialog.h"
#include "Mondrel/QRNForms/ImageSpaceDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/OffscreenPresenter.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QXResource/FileFinder.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Opens form dialogs on an offscreen presenter and checks the pixels drawn, not the control
// values. A test installs the dialog classes, has the handler create and keep the forms, opens a
// dialog on each and lets the presenter settle before reading a picture. Helpers build a
// one-colour texture file in memory and pick a control's centre pixel from the grabbed window. The
// teardown order is shared: dialogs close, their events run, the presenter goes, and the form data
// is cleared last.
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
    // A window that was opened but left unpainted would be one flat colour; more than three means
    // text and control edges were drawn too.
    EXPECT_GT(DrawnColourCount(*presenter, window), 3u);
  }
  QRNDialog::CloseAllFormDialogs();
  presenter->ProcessEvents();
  presenter.reset();
  handler->ClearData();
}

// A 4 x 4 uncompressed 32-bit DDS texture of one ARGB colour.
std::string OneColourTexture(uint32_t argb) {
  std::string dds = "DDS ";
  // 31 words make the 124 bytes the first word states. The pitch of 16 is 4 pixels of 4 bytes, and
  // the masks put alpha in the top byte, then red, green and blue.
  const uint32_t header[31] = {124, 0x100F, 4, 4, 16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               32,  0x41,   0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x1000,
                               0,   0,      0, 0};
  auto put = [&dds](uint32_t word) {
    // Lowest byte first, as DDS stores its words: 0xFFC81E1E goes out as 1E 1E C8 FF.
    for (int i = 0; i < 4; ++i) dds.push_back(char((word >> (8 * i)) & 0xFF));
  };
  for (uint32_t word : header) put(word);
  for (int i = 0; i < 16; ++i) put(argb);
  return dds;
}

// The centre pixel of a child control, in the grabbed picture of its top-level window.
uint32_t CentrePixel(const Win32QtImage& whole, HWND control, HWND topLevel) {
  RECT r;
  GetWindowRect(control, &r);
  // Two points, because the RECT is converted as its top-left and bottom-right corners, from
  // screen to client coordinates of the top-level window.
  MapWindowPoints(nullptr, topLevel, reinterpret_cast<POINT*>(&r), 2);
  const LONG x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  return whole.pixels[size_t(y) * size_t(whole.width) + size_t(x)];
}

// The sun texture's preview (2272) shows the texture; the glare's (2273), whose file is missing, shows the dialog.
TEST(ClimateAndImageSpaceDialogsDrawn, TheSunPreviewsShowTheirTextureOrTheDialogWithoutOne) {
  TemporaryWorkingFolder folder;
  folder.Write("Data/Textures/Sky/RedSun.dds", OneColourTexture(0xFFC81E1Eu));
  FileFinder finder(false);
  finder.AddSearchFolder("Data");
  auto presenter = StartOffscreenPresenter();
  HandlerTestScope handler;
  ClimateDialog::Install();
  auto* climate = static_cast<QRNClimate*>(handler->CreateFormByType(kFormTypeCLMT));
  ASSERT_NE(climate, nullptr);
  climate->SetEditorID("Previewed");
  climate->MakeDefault();
  climate->GetSunTextureComponent().SetPath("Sky\\RedSun.dds");
  climate->GetSunGlareTextureComponent().SetPath("Sky\\NoSuchGlare.dds");
  handler->AddForm(climate);
  QRNDialog::OpenFormDialog(climate, nullptr, false, 1);
  HWND window = QRNDialog::FindFormDialog(climate);
  ASSERT_NE(window, nullptr);
  SettlePresenter(*presenter);
  Win32QtImage whole;
  ASSERT_TRUE(presenter->Grab(window, &whole));
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // A COLORREF keeps red in its lowest byte, the picture keeps blue there, so the channels are
  // swapped and alpha is set to full: 0x00C8D0D4 becomes 0xFFD4D0C8.
  const uint32_t facePixel =
      0xFF000000u | (uint32_t(GetRValue(face)) << 16) | (uint32_t(GetGValue(face)) << 8) | GetBValue(face);
  EXPECT_EQ(CentrePixel(whole, GetDlgItem(window, 2272), window), 0xFFC81E1Eu);
  EXPECT_EQ(CentrePixel(whole, GetDlgItem(window, 2273), window), facePixel);
  QRNDialog::CloseAllFormDialogs();
  presenter->ProcessEvents();
  presenter.reset();
  handler->ClearData();
}

}  // namespace
