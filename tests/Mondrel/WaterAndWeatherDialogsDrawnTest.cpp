// The water type and weather dialogs as the desktop presenter draws them (Qt
// offscreen): each opens over its form with its first page and shows its
// controls, and a page switched to is drawn too.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>

#include "Mondrel/QRNForms/WaterTypeDialog.h"
#include "Mondrel/QRNForms/WeatherDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/OffscreenPresenter.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"

namespace {


void Pump(Win32QtPresenter& presenter) {
  presenter.ProcessEvents();
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  presenter.ProcessEvents();
}

// Opens the form's dialog, draws it, switches one tab on and draws it again.
void ExpectDrawn(Win32QtPresenter& presenter, QRNForm* form, int tabsID) {
  QRNDialog::OpenFormDialog(form, nullptr, false, 1);
  HWND window = QRNDialog::FindFormDialog(form);
  ASSERT_NE(window, nullptr);
  Pump(presenter);
  EXPECT_GT(DrawnColourCount(presenter, window), 3u);
  SendDlgItemMessageA(window, tabsID, WM_KEYDOWN, VK_RIGHT, 0);
  Pump(presenter);
  EXPECT_EQ(SendDlgItemMessageA(window, tabsID, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_GT(DrawnColourCount(presenter, window), 3u);
  QRNDialog::CloseAllFormDialogs();
  presenter.ProcessEvents();
}

TEST(WaterAndWeatherDialogsDrawn, TheWaterTypeDialogIsDrawnWithItsChildPage) {
  auto presenter = StartOffscreenPresenter();
  HandlerTestScope handler;
  WaterTypeDialog::Install();
  QRNForm* water = handler->CreateFormByType(kFormTypeWATR);
  ASSERT_NE(water, nullptr);
  water->SetEditorID("DrawnWater");
  handler->AddForm(water);
  ExpectDrawn(*presenter, water, WaterTypeDialog::kTabs);
  presenter.reset();
  handler->ClearData();
}

TEST(WaterAndWeatherDialogsDrawn, TheWeatherDialogIsDrawnWithItsPage) {
  auto presenter = StartOffscreenPresenter();
  HandlerTestScope handler;
  WeatherDialog::Install();
  auto* weather = static_cast<QRNWeather*>(handler->CreateFormByType(kFormTypeWTHR));
  ASSERT_NE(weather, nullptr);
  weather->SetEditorID("DrawnWeather");
  weather->SetDefaults();
  handler->AddForm(weather);
  ExpectDrawn(*presenter, weather, WeatherDialog::kTabs);
  presenter.reset();
  handler->ClearData();
}

}  // namespace
