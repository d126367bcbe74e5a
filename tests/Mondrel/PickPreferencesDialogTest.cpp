// The picking preferences window (dialog 385): opened once by main-window
// command 40744, its boxes following the modes and setting them when clicked,
// the main toolbar's portal button pressed while portals are pick-only, its
// place kept in four preferences, and drawn readable by the presenter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/RenderWindow/PickPreferences.h"
#include "Mondrel/misc/RenderWindow/PickPreferencesDialog.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/RenderWindowCommands.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "OffscreenPresenter.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/Setting.h"

namespace {

constexpr uint32_t kPickPreferencesCommand = 40744;

Setting* PickPreferencesSetting(const char* suffix) {
  const std::string name = std::string("iPickingPreferences") + suffix + ":General";
  return INIPrefSettingCollection::GetSingleton()->Find(name.c_str());
}

class PickPreferencesDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PickPreferences::Reset();
    for (const char* suffix : {"X", "Y", "W", "H"}) {
      ASSERT_NE(PickPreferencesSetting(suffix), nullptr) << suffix;
      PickPreferencesSetting(suffix)->SetInt(0);
    }
  }
  void TearDown() override {
    if (HWND dialog = PickPreferencesDialog::GetWindow()) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    PickPreferences::Reset();
  }
  static HWND Open() {
    RunRenderWindowCommand(nullptr, kPickPreferencesCommand);
    return PickPreferencesDialog::GetWindow();
  }
  static bool IsChecked(int id) { return IsDlgButtonChecked(PickPreferencesDialog::GetWindow(), id) == BST_CHECKED; }
  static void Click(int id) { SendMessageA(GetDlgItem(PickPreferencesDialog::GetWindow(), id), BM_CLICK, 0, 0); }
  // Each row's boxes against its mode.
  static void ExpectBoxesShowModes() {
    for (int i = 0; i < PickPreferences::kCategoryCount; ++i) {
      const PickPreferences::Mode mode = PickPreferences::GetMode(PickPreferences::Category(i));
      EXPECT_EQ(IsChecked(PickPreferencesDialog::kExcludeBoxes[i]), mode == PickPreferences::kExcluded) << i;
      EXPECT_EQ(IsChecked(PickPreferencesDialog::kPickOnlyBoxes[i]), mode == PickPreferences::kPickOnly) << i;
    }
  }
};

TEST_F(PickPreferencesDialogTest, TheCommandOpensOneWindowShowingTheModes) {
  PickPreferences::SetMode(PickPreferences::kTrees, PickPreferences::kExcluded);
  PickPreferences::SetMode(PickPreferences::kFurniture, PickPreferences::kPickOnly);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  char caption[64] = "";
  GetWindowTextA(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "渲染窗口选择偏好设置");
  ExpectBoxesShowModes();
  EXPECT_TRUE(IsChecked(1014));
  EXPECT_TRUE(IsChecked(5275));
  // A second command brings the same window forward.
  EXPECT_EQ(Open(), dialog);
  EXPECT_EQ(PickPreferencesDialog::Open(nullptr), dialog);
}

TEST_F(PickPreferencesDialogTest, ClicksSetTheRowsModeAndTheOtherBoxFollows) {
  ASSERT_NE(Open(), nullptr);
  struct Step {
    int box;
    PickPreferences::Category category;
    PickPreferences::Mode after;
  } steps[] = {
      {5273, PickPreferences::kStatics, PickPreferences::kExcluded},   // exclude statics
      {1009, PickPreferences::kStatics, PickPreferences::kPickOnly},   // then pick only: exclude box cleared
      {5273, PickPreferences::kStatics, PickPreferences::kExcluded},   // back to excluded
      {5273, PickPreferences::kStatics, PickPreferences::kNormal},     // unchecked: normal
      {5274, PickPreferences::kWater, PickPreferences::kPickOnly},
      {1008, PickPreferences::kMarkers, PickPreferences::kPickOnly},
      {5274, PickPreferences::kWater, PickPreferences::kNormal},
      {5279, PickPreferences::kFurniture, PickPreferences::kExcluded},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.box);
    Click(step.box);
    EXPECT_EQ(PickPreferences::GetMode(step.category), step.after);
    ExpectBoxesShowModes();
  }
  EXPECT_EQ(PickPreferences::GetMode(PickPreferences::kMarkers), PickPreferences::kPickOnly);
  // Closing keeps the modes for the rest of the run.
  SendMessageA(PickPreferencesDialog::GetWindow(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(PickPreferencesDialog::GetWindow(), nullptr);
  EXPECT_EQ(PickPreferences::GetMode(PickPreferences::kMarkers), PickPreferences::kPickOnly);
  EXPECT_EQ(PickPreferences::GetMode(PickPreferences::kFurniture), PickPreferences::kExcluded);
  ASSERT_NE(Open(), nullptr);
  ExpectBoxesShowModes();
}

TEST_F(PickPreferencesDialogTest, ThePortalButtonIsPressedExactlyWhilePortalsArePickOnly) {
  HWND owner = CreateWindowExA(0, "Static", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(CreateMainToolbar(owner), nullptr);
  HWND toolbar = GetMainToolbar();
  auto pressed = [&] { return SendMessageA(toolbar, TB_ISBUTTONCHECKED, PickPreferencesDialog::kPortalModeButton, 0) != 0; };
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(pressed());
  Click(1012);
  EXPECT_TRUE(pressed());
  Click(5277);  // excluded: no longer pick-only
  EXPECT_FALSE(pressed());
  Click(1012);
  EXPECT_TRUE(pressed());
  Click(1012);
  EXPECT_FALSE(pressed());
  // Without the window the button still follows a mode changed elsewhere.
  SendMessageA(PickPreferencesDialog::GetWindow(), WM_COMMAND, IDCANCEL, 0);
  PickPreferences::SetMode(PickPreferences::kPortals, PickPreferences::kPickOnly);
  PickPreferences::RefreshDialog();
  EXPECT_TRUE(pressed());
  PickPreferences::SetMode(PickPreferences::kPortals, PickPreferences::kNormal);
  PickPreferences::RefreshDialog();
  EXPECT_FALSE(pressed());
  DestroyWindow(owner);
}

// Ctrl+P, the reference module's portal-mode key, presses and releases the
// portal button and shows the mode in the open window.
TEST_F(PickPreferencesDialogTest, ControlPTogglesThePortalModeWithItsButtonAndTheWindow) {
  HWND owner = CreateWindowExA(0, "Static", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(CreateMainToolbar(owner), nullptr);
  HWND toolbar = GetMainToolbar();
  auto pressed = [&] { return SendMessageA(toolbar, TB_ISBUTTONCHECKED, PickPreferencesDialog::kPortalModeButton, 0) != 0; };
  VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  ASSERT_NE(module, nullptr);
  UnregisterAllHotkeys();
  module->RegisterHotkeys();
  HotkeyFunction portalMode = FindHotkeyFunction('P', false, true, false);
  ASSERT_NE(portalMode, nullptr);
  ASSERT_NE(Open(), nullptr);
  for (const bool pickOnly : {true, false}) {
    SCOPED_TRACE(pickOnly);
    portalMode(module);
    EXPECT_EQ(PickPreferences::GetMode(PickPreferences::kPortals),
              pickOnly ? PickPreferences::kPickOnly : PickPreferences::kNormal);
    EXPECT_EQ(pressed(), pickOnly);
    ExpectBoxesShowModes();
  }
  DestroyWindow(owner);
}

TEST_F(PickPreferencesDialogTest, TheWindowOpensWhereItWasClosedKeepingItsOwnSize) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  RECT own{};
  GetWindowRect(dialog, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  ASSERT_GT(width, 0);
  // Moved by the user, then closed: the four preferences hold its rectangle.
  SetWindowPos(dialog, nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  ASSERT_EQ(PickPreferencesDialog::GetWindow(), nullptr);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(PickPreferencesSetting("X")->GetInt(), 140);
  EXPECT_EQ(PickPreferencesSetting("Y")->GetInt(), 90);
  EXPECT_EQ(PickPreferencesSetting("W")->GetInt(), width);
  EXPECT_EQ(PickPreferencesSetting("H")->GetInt(), height);

  // A stored size is not applied: the window keeps its own.
  PickPreferencesSetting("W")->SetInt(width + 300);
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  RECT reopened{};
  GetWindowRect(dialog, &reopened);
  EXPECT_EQ(reopened.left, 140);
  EXPECT_EQ(reopened.top, 90);
  EXPECT_EQ(reopened.right - reopened.left, width);
  EXPECT_EQ(reopened.bottom - reopened.top, height);
  // Sizing stores the rectangle at once.
  SetWindowPos(dialog, nullptr, 0, 0, width + 20, height + 10, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(PickPreferencesSetting("W")->GetInt(), width + 20);
  EXPECT_EQ(PickPreferencesSetting("H")->GetInt(), height + 10);

  // With no stored width the window stays where it was made.
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  PickPreferencesSetting("X")->SetInt(333);
  PickPreferencesSetting("W")->SetInt(0);
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  GetWindowRect(dialog, &reopened);
  EXPECT_NE(reopened.left, 333);
}

// Dark pixels (text, check marks: darker than mid grey) of a picture inside a rectangle of it.
size_t DarkPixelsIn(const Win32QtImage& image, const RECT& r) {
  size_t count = 0;
  for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, image.height); ++y)
    for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, image.width); ++x) {
      const uint32_t pixel = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
      if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 384) ++count;
    }
  return count;
}

// A control's rectangle in the client coordinates of its dialog.
RECT ControlRect(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(PickPreferencesDialogTest, ThePresenterDrawsTheCaptionsAndTheCheckedBoxes) {
  auto presenter = StartOffscreenPresenter();
  ASSERT_TRUE(presenter->CanDisplay("排除只挑选水标记静止物体树木角色入口物件触发家具"));
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SettlePresenter(*presenter);
  Win32QtImage clear;
  ASSERT_TRUE(presenter->Grab(dialog, &clear));
  Click(1012);  // portals pick only
  Click(5273);  // statics excluded
  SettlePresenter(*presenter);
  Win32QtImage checked;
  ASSERT_TRUE(presenter->Grab(dialog, &checked));
  ASSERT_EQ(clear.width, checked.width);
  ASSERT_EQ(clear.height, checked.height);

  // Every static text (the two column heads and the eight row names) draws its glyphs.
  int texts = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = "";
    GetClassNameA(child, name, sizeof name);
    if (std::string(name) != "Static") continue;
    ++texts;
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    char text[32] = "";
    GetWindowTextA(child, text, sizeof text);
    EXPECT_GT(DarkPixelsIn(clear, r), 8u) << text;
  }
  EXPECT_EQ(texts, 10);
  // The two clicked boxes gain a check mark; a box left alone does not change.
  for (int id : {1012, 5273}) {
    const RECT box = ControlRect(dialog, id);
    EXPECT_GT(DarkPixelsIn(checked, box), DarkPixelsIn(clear, box) + 4) << id;
  }
  const RECT untouched = ControlRect(dialog, 5277);
  EXPECT_EQ(DarkPixelsIn(checked, untouched), DarkPixelsIn(clear, untouched));
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  presenter->ProcessEvents();
  presenter.reset();
}

}  // namespace
