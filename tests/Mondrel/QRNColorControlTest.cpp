// Colour controls: the conversions, the fields' clamps driven by messages,
// the chooser, the swatch message, and the attach operations' refusals.

#include "Mondrel/misc/DialogFramework/QRNColorControl.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Platform/Win32/Win32.h"

namespace {

// Drives the colour control with the messages a dialog would pass on to it, using a small template
// registered by the test itself instead of an editor resource. The fixture builds the dialog and
// its extra list, and the tests read the number fields back as the visible result. Colours are
// packed as 0x00BBGGRR, with red in the lowest byte. The HSV setting and the queued chooser
// answers are shared by all tests and are therefore reset in TearDown.
constexpr const char* kTemplateName = "ColorControlTest";

// The edits 1109, 1033 and 1110 show red, green and blue in that order, or hue, saturation and
// value in HSV mode. Spin 1123 steps 1109 and spin 1124 steps 1033. 1122 opens the chooser and
// 1121 is the swatch.
void RegisterTemplate() {
  Win32DialogTemplate t;
  t.caption = "Colours";
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 300;
  t.cy = 200;
  for (WORD id : {1109, 1033, 1110}) t.items.push_back({id, "Edit", "", WS_VISIBLE, 0, 0, 0, 40, 12});
  for (WORD id : {1123, 1124, 1125}) t.items.push_back({id, "msctls_updown32", "", WS_VISIBLE, 0, 0, 0, 10, 12});
  t.items.push_back({1122, "Button", "Edit", WS_VISIBLE, 0, 0, 0, 40, 12});
  t.items.push_back({1121, "Static", "", WS_VISIBLE, 0, 0, 0, 30, 30});
  Win32RegisterDialogTemplate(kTemplateName, t);
}

INT_PTR CALLBACK Procedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class ColorControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTemplate();
    m_dialog = CreateDialogParamA(nullptr, kTemplateName, nullptr, &Procedure, 0);
    ASSERT_NE(m_dialog, nullptr);
    // The list has to exist before controls, sub-windows or menus can be attached; the Add
    // functions refuse a window without one.
    QRNDialog::CreateExtraList(m_dialog);
  }
  void TearDown() override {
    // The setting is global, so leaving it on would make later tests show hue where they expect
    // red.
    EditorShellSettings::bUseColorControlsHSV.SetBool(false);
    Win32ClearCommonDialogAnswers();
    QRNDialog::DestroyExtraList(m_dialog);
    DestroyWindow(m_dialog);
  }
  UINT Field(int id) { return GetDlgItemInt(m_dialog, id, nullptr, FALSE); }
  // Builds the notification an up-down control sends before it moves. The result starts at -1, so
  // a handler that claims the message without writing an answer is caught too.
  bool Spin(QRNColorControl& control, int spinID, int delta) {
    NMUPDOWN change = {};
    change.hdr.hwndFrom = GetDlgItem(m_dialog, spinID);
    change.hdr.idFrom = UINT_PTR(spinID);
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = delta;
    INT_PTR result = -1;
    const bool handled = control.HandleMessage(m_dialog, WM_NOTIFY, WPARAM(spinID), LPARAM(&change), &result);
    return handled && result == 0;
  }
  HWND m_dialog = nullptr;
};

}  // namespace

// All parts run from 0 to 255, so one sector of the hue circle is 42.5 wide. For {200, 100, 50}
// the spread is 150: saturation is 150 * 255 / 200 = 191.25, cut to 191, and hue is 42.5 * (100 -
// 50) / 150 = 14.17, cut to 14. Pure red comes out at the top of the circle, 255, and not at 0.
TEST(ColorControlConversion, RGBAndHSVFollowTheSectorsAndTruncate) {
  struct Case {
    uint32_t rgb[3];
    uint32_t hsv[3];
  };
  const Case cases[] = {
      {{128, 128, 128}, {0, 0, 128}},   // grey: no hue, no saturation
      {{255, 0, 0}, {255, 255, 255}},   // red minimum rule is green here: k 5, x = 0 - 255
      {{0, 255, 0}, {85, 255, 255}},
      {{0, 0, 255}, {170, 255, 255}},
      {{255, 255, 0}, {42, 255, 255}},
      {{200, 100, 50}, {14, 191, 200}},
  };
  for (const Case& c : cases) {
    // Packs the colour into one number so that a failure names the row it came from.
    SCOPED_TRACE(c.rgb[0] * 65536 + c.rgb[1] * 256 + c.rgb[2]);
    uint32_t hsv[3];
    QRNColorControl::RGBToHSV(c.rgb[0], c.rgb[1], c.rgb[2], hsv);
    EXPECT_EQ(hsv[0], c.hsv[0]);
    EXPECT_EQ(hsv[1], c.hsv[1]);
    EXPECT_EQ(hsv[2], c.hsv[2]);
  }
  uint32_t rgb[3];
  // With saturation 0 the hue has no effect and all three parts equal the value.
  QRNColorControl::HSVToRGB(0, 0, 128, rgb);
  EXPECT_EQ(rgb[0] + rgb[1] * 256 + rgb[2] * 65536, 0x808080u);
  QRNColorControl::HSVToRGB(255, 255, 255, rgb);  // sector 6 is sector 0
  EXPECT_EQ(rgb[0], 255u);
  EXPECT_EQ(rgb[2], 0u);
  // 85 / 42.5 = 2, the start of the sector where green is at its full value.
  QRNColorControl::HSVToRGB(85, 255, 255, rgb);
  EXPECT_EQ(rgb[1], 255u);
}

TEST_F(ColorControlTest, FieldsClampAndFollowTheSpinsTypingAndTheChooser) {
  QRNColorControl control(m_dialog, nullptr);
  ASSERT_TRUE(control.HasControls());
  INT_PTR result = 0;
  // Inert until the first colour.
  EXPECT_FALSE(control.HandleMessage(m_dialog, WM_COMMAND, MAKEWPARAM(1109, EN_CHANGE), 0, &result));
  // 0x00302010 splits into red 0x10, green 0x20 and blue 0x30, three different values, so swapped
  // fields would show.
  control.SetColor(0x00302010u);
  EXPECT_EQ(Field(1109), 0x10u);
  EXPECT_EQ(Field(1033), 0x20u);
  EXPECT_EQ(Field(1110), 0x30u);
  EXPECT_EQ(control.GetColor(), 0x00302010u);

  // Stepping red below 0 writes 255; green steps down by its delta.
  SetDlgItemInt(m_dialog, 1109, 0, FALSE);
  // The delta is subtracted, so a positive one steps down: 0 - 1 falls below the range, and for
  // green 0x20 - (-5) = 0x25.
  EXPECT_TRUE(Spin(control, 1123, 1));
  EXPECT_EQ(Field(1109), 255u);
  EXPECT_TRUE(Spin(control, 1124, -5));
  EXPECT_EQ(Field(1033), 0x25u);

  // Typing 300 comes back as 255.
  SetDlgItemTextA(m_dialog, 1110, "300");
  EXPECT_TRUE(control.HandleMessage(m_dialog, WM_COMMAND, MAKEWPARAM(1110, EN_CHANGE), 0, &result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Field(1110), 255u);
  // The colour is put together from what the fields hold now: red 255 from the spin, green 0x25,
  // and blue 255 from the clamped typing.
  EXPECT_EQ(control.GetColor(), 0x00FF25FFu);

  // The chooser writes what was chosen; a cancel leaves the fields.
  Win32CommonDialogAnswer chosen;
  chosen.isAccepted = true;
  chosen.colour = 0x00405060u;
  Win32QueueCommonDialogAnswer(chosen);
  EXPECT_TRUE(control.HandleMessage(m_dialog, WM_COMMAND, MAKEWPARAM(1122, BN_CLICKED), 0, &result));
  EXPECT_EQ(control.GetColor(), 0x00405060u);
  // A default answer is not accepted, which stands for the user pressing Cancel. The click still
  // counts as handled.
  Win32QueueCommonDialogAnswer(Win32CommonDialogAnswer{});
  EXPECT_TRUE(control.HandleMessage(m_dialog, WM_COMMAND, MAKEWPARAM(1122, BN_CLICKED), 0, &result));
  EXPECT_EQ(control.GetColor(), 0x00405060u);

  // The swatch message answers 1; other windows and messages are not the control's.
  EXPECT_TRUE(control.HandleMessage(m_dialog, WM_USER + 11, 1121, 0xFF, &result));
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(control.HandleMessage(m_dialog, WM_USER + 11, 1109, 0xFF, &result));
  EXPECT_FALSE(control.HandleMessage(nullptr, WM_COMMAND, MAKEWPARAM(1109, EN_CHANGE), 0, &result));
  EXPECT_FALSE(control.HandleMessage(m_dialog, WM_PAINT, 0, 0, &result));  // the dialog paints on
}

TEST_F(ColorControlTest, HSVModeShowsHueSaturationAndValueButAnswersRGB) {
  // Switched on before the control is built and given its colour.
  EditorShellSettings::bUseColorControlsHSV.SetBool(true);
  QRNColorControl control(m_dialog, nullptr);
  control.SetColor(0x000000FFu);  // red
  EXPECT_EQ(Field(1109), 255u);
  EXPECT_EQ(Field(1033), 255u);
  EXPECT_EQ(Field(1110), 255u);
  SetDlgItemInt(m_dialog, 1109, 0, FALSE);
  SetDlgItemInt(m_dialog, 1033, 0, FALSE);
  SetDlgItemInt(m_dialog, 1110, 128, FALSE);
  // Hue 0, saturation 0 and value 128 is mid grey. Read as plain RGB the same fields would give
  // 0x00800000.
  EXPECT_EQ(control.GetColor(), 0x00808080u);
}

// Every attach operation answers null or false when it refuses, and a refusal leaves the earlier
// entry under that key in place.
TEST_F(ColorControlTest, AttachOperationsRefuseDuplicateKeysAndWindowsWithoutAList) {
  ColorControlIDs ids;
  QRNColorControl* first = QRNDialog::AddColorControl(m_dialog, &ids);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(QRNDialog::AddColorControl(m_dialog, &ids), nullptr);
  EXPECT_EQ(QRNDialog::AddColorControl(m_dialog, nullptr), nullptr);
  EXPECT_EQ(QRNDialog::FindColorControl(m_dialog, 1109), first);
  // A control ignores messages until it has a colour, so it needs one before the swatch message
  // can be routed to it through the dialog's list.
  first->SetColor(0x000A0B0Cu);
  INT_PTR result = -1;
  EXPECT_TRUE(QRNDialog::HandleColorControls(m_dialog, WM_USER + 11, 1121, 0, &result));
  EXPECT_EQ(result, 1);

  auto* sub = new QRNSubWindow;
  EXPECT_TRUE(QRNDialog::AddSubWindow(m_dialog, 7, sub));
  QRNSubWindow other;
  EXPECT_FALSE(QRNDialog::AddSubWindow(m_dialog, 7, &other));
  EXPECT_FALSE(QRNDialog::AddSubWindow(m_dialog, 8, nullptr));
  EXPECT_EQ(QRNDialog::GetSubWindow(m_dialog, 7), sub);

  // The first menu has a popup as its top item and the second only a plain command. AddPopupMenu
  // answers the popup inside the menu, so the second has nothing to offer.
  Win32RegisterMenuTemplate(MAKEINTRESOURCEA(9101), {{"Pop", 0, MF_POPUP, {{"One", 40001, MF_STRING, {}}}}});
  Win32RegisterMenuTemplate(MAKEINTRESOURCEA(9102), {{"Flat", 40002, MF_STRING, {}}});
  HMENU popup = QRNDialog::AddPopupMenu(m_dialog, 9101);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(QRNDialog::AddPopupMenu(m_dialog, 9101), nullptr);
  EXPECT_EQ(QRNDialog::FindPopupMenu(m_dialog, 9101)->m_subMenu, popup);
  EXPECT_EQ(QRNDialog::AddPopupMenu(m_dialog, 9102), nullptr);  // no popup in it
  // The refused menu has left no entry behind.
  EXPECT_EQ(QRNDialog::FindPopupMenu(m_dialog, 9102), nullptr);
  EXPECT_EQ(QRNDialog::AddPopupMenu(nullptr, 9101), nullptr);

  // A window on which CreateExtraList was never called, so there is nowhere to attach anything.
  HWND bare = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(QRNDialog::AddColorControl(bare, &ids), nullptr);
  EXPECT_EQ(QRNDialog::AddPopupMenu(bare, 9101), nullptr);
  DestroyWindow(bare);
}
