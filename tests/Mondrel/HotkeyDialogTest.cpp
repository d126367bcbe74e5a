// The render window's hotkey dialog: opened by main-window command 40735,
// one at a time, its four columns answered on demand, sorted by column
// clicks, following the registry while open, and drawn by the presenter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListViewTestSupport.h"
#include "OffscreenPresenter.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/RenderWindow/HotkeyDialog.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/RenderWindowCommands.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

// Drives the hotkey dialog with the messages its controls would send and reads back what its list
// shows. The fixture first puts three known rows, whose commands do nothing, into the program-wide
// registry; a test then opens the dialog and compares whole columns. Registry changes reach an
// open dialog without any further call, so some tests change rows while it is up. The last test
// compares pictures taken by the presenter with and without rows.
void AnchorCommand(VLTRenderWindowEditModule*) {}
void CopyCommand(VLTRenderWindowEditModule*) {}
void OtherCopyCommand(VLTRenderWindowEditModule*) {}
void BrushCommand(VLTRenderWindowEditModule*) {}

class HotkeyDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnregisterAllHotkeys();
    // The three flags are Alt, Ctrl and Shift, in that order: this row is listed as SHIFT + F and
    // the next one as CTRL + C.
    RegisterHotkey(&m_reference, &AnchorCommand, "HKFunc_AnchorCamera", "Anchor the camera", 'F', false, false, true);
    RegisterHotkey(&m_reference, &CopyCommand, "HKFunc_Copy", "Copy selection", 'C', false, true, false);
    // The lower-case description shows that sorting ignores case: it is expected between "Anchor
    // the camera" and "Copy selection", where plain byte order would put it last.
    RegisterHotkey(&m_land, &BrushCommand, "HKFunc_Brush", "brush radius", '5', false, false, false);
  }
  void TearDown() override {
    // The dialog is closed before the registry is emptied and refilled; left open, it would follow
    // those changes and still be there for the next test.
    if (HWND dialog = GetHotkeyDialog()) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    // The registry is program-wide: the active module's rows go back, as its switch left them.
    UnregisterAllHotkeys();
    if (VLTRenderWindowEditModule* active = VLTRenderWindowEditModuleManager::Get().GetActiveModule()) {
      active->RegisterHotkeys();
    }
  }
  static HWND List() { return GetDlgItem(GetHotkeyDialog(), HotkeyDialog::kList); }
  // Sends what a list view sends for a header click: the column goes in iSubItem, and iItem is -1
  // because no row is meant. SendMessageA returns only after the dialog has handled it, so the new
  // order can be read at once.
  static void ClickColumn(int column) {
    NMLISTVIEW click{};
    click.hdr = {List(), UINT_PTR(HotkeyDialog::kList), UINT(LVN_COLUMNCLICK)};
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageA(GetHotkeyDialog(), WM_NOTIFY, HotkeyDialog::kList, reinterpret_cast<LPARAM>(&click));
  }
  // The state is the column plus one, negative for descending: 1 is column 0 ascending, -4 is
  // column 3 descending. Without the added one, column 0 could not carry a sign.
  static LONG_PTR SortState() { return GetWindowLongPtrA(List(), GWLP_USERDATA); }

  // Registry rows point to these modules, so the rows must be gone before the fixture is
  // destroyed; TearDown sees to that.
  VLTRenderWindowEditModule m_reference{"ReferenceEditModule"};
  VLTRenderWindowEditModule m_land{"LandscapeEditModule"};
};

TEST_F(HotkeyDialogTest, TheCommandOpensOneDialogListingEveryRowInFourColumns) {
  RunRenderWindowCommand(nullptr, 40735);
  HWND dialog = GetHotkeyDialog();
  ASSERT_NE(dialog, nullptr);
  char caption[64] = {};
  GetWindowTextA(dialog, caption, sizeof(caption));
  EXPECT_STREQ(caption, "渲染窗口快捷键");
  EXPECT_TRUE(IsWindowVisible(dialog));
  // A second command leaves the open dialog as it is.
  RunRenderWindowCommand(nullptr, 40735);
  EXPECT_EQ(GetHotkeyDialog(), dialog);

  HWND list = List();
  const char* headers[] = {"Function", "Edit Module", "Current Hotkey", "Default Hotkey"};
  for (int column = 0; column < 4; ++column) {
    char text[64] = {};
    LVCOLUMNA info{};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    info.cchTextMax = sizeof(text);
    SendMessageA(list, LVM_GETCOLUMNA, WPARAM(column), reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, headers[column]);
  }
  EXPECT_EQ(SortState(), 1);
  EXPECT_EQ(ListViewColumnTexts(list, 0),
            (std::vector<std::string>{"Anchor the camera", "brush radius", "Copy selection"}));
  EXPECT_EQ(ListViewColumnTexts(list, 1),
            (std::vector<std::string>{"ReferenceEditModule", "LandscapeEditModule", "ReferenceEditModule"}));
  EXPECT_EQ(ListViewColumnTexts(list, 2), (std::vector<std::string>{"SHIFT + F", "5", "CTRL + C"}));
  EXPECT_EQ(ListViewColumnTexts(list, 3), ListViewColumnTexts(list, 2));
  // The template's other controls (three combo boxes and their labels, four
  // buttons, a frame) are there and hidden; only the list shows.
  int hidden = 0, combos = 0, buttons = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == list) continue;
    EXPECT_FALSE(IsWindowVisible(child)) << GetDlgCtrlID(child);
    ++hidden;
    char name[32] = {};
    GetClassNameA(child, name, sizeof(name));
    if (std::string(name) == "ComboBox") ++combos;
    if (std::string(name) == "Button") ++buttons;
  }
  // Three combo boxes, three labels, four buttons and the frame make 11. A frame is a group box,
  // whose window class is also Button.
  EXPECT_EQ(hidden, 11);
  EXPECT_EQ(combos, 3);
  EXPECT_EQ(buttons, 5);  // the four buttons and the frame
  EXPECT_TRUE(IsWindowVisible(list));

  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(GetHotkeyDialog(), nullptr);
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(HotkeyDialogTest, ColumnClicksSortDescendingThenAscendingThenByTheNewColumn) {
  ASSERT_NE(OpenHotkeyDialog(nullptr), nullptr);
  // The clicks run on one dialog, so each state follows from the one before: from 1 on opening,
  // column 0 goes to -1 and back to 1, and a different column starts ascending. In the two hotkey
  // columns the order follows the key codes, '5' (53), 'C' (67), 'F' (70).
  const struct {
    int column;
    LONG_PTR state;
    std::vector<std::string> functions;
  } clicks[] = {
      {0, -1, {"Copy selection", "brush radius", "Anchor the camera"}},
      {0, 1, {"Anchor the camera", "brush radius", "Copy selection"}},
      {1, 2, {"brush radius", "Anchor the camera", "Copy selection"}},
      {2, 3, {"brush radius", "Copy selection", "Anchor the camera"}},
      {3, 4, {"brush radius", "Copy selection", "Anchor the camera"}},
      {3, -4, {"Anchor the camera", "Copy selection", "brush radius"}},
  };
  for (const auto& click : clicks) {
    ClickColumn(click.column);
    EXPECT_EQ(SortState(), click.state);
    EXPECT_EQ(ListViewColumnTexts(List(), 0), click.functions) << click.state;
  }
}

TEST_F(HotkeyDialogTest, AnOpenDialogFollowsRowsRegisteredAndRemoved) {
  ASSERT_NE(OpenHotkeyDialog(nullptr), nullptr);
  RegisterHotkey(&m_reference, &OtherCopyCommand, "HKFunc_Other", "Another copy", 'C', false, true, false);
  // The replaced row is gone and the new one is appended, not sorted.
  EXPECT_EQ(ListViewColumnTexts(List(), 0),
            (std::vector<std::string>{"Anchor the camera", "brush radius", "Another copy"}));
  UnregisterHotkeys(&m_land);
  EXPECT_EQ(ListViewColumnTexts(List(), 0), (std::vector<std::string>{"Anchor the camera", "Another copy"}));
  UnregisterAllHotkeys();
  EXPECT_EQ(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0), 0);
}

// Dark pixels (text) of a grab.
size_t DarkPixelCount(const Win32QtImage& image) {
  size_t count = 0;
  for (uint32_t pixel : image.pixels) {
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    // The sum runs from 0 to 765: a grey of 60 per channel gives 180 and counts as dark, one of
    // 128 gives 384 and does not.
    if (r + g + b < 200) ++count;
  }
  return count;
}

TEST_F(HotkeyDialogTest, ThePresenterDrawsTheRowsTextsInsideTheDialog) {
  auto presenter = StartOffscreenPresenter();
  HWND dialog = OpenHotkeyDialog(nullptr);
  ASSERT_NE(dialog, nullptr);
  SettlePresenter(*presenter);
  Win32QtImage withRows;
  ASSERT_TRUE(presenter->Grab(dialog, &withRows));
  Win32QtImage listWithRows;
  ASSERT_TRUE(presenter->Grab(List(), &listWithRows));

  // Emptying the list directly leaves the registry alone and gives a baseline: header text is dark
  // in both pictures, so the surplus comes from the rows.
  SendMessageA(List(), LVM_DELETEALLITEMS, 0, 0);
  SettlePresenter(*presenter);
  Win32QtImage withoutRows;
  ASSERT_TRUE(presenter->Grab(dialog, &withoutRows));
  Win32QtImage emptyList;
  ASSERT_TRUE(presenter->Grab(List(), &emptyList));

  // The rows' texts are dark pixels of the list, within the dialog's picture.
  EXPECT_GT(DarkPixelCount(listWithRows), DarkPixelCount(emptyList) + 50);
  EXPECT_GT(DarkPixelCount(withRows), DarkPixelCount(withoutRows) + 50);
  // Below the header, the empty list draws no text at all.
  size_t darkBelowHeader = 0;
  for (int y = emptyList.height / 3; y < emptyList.height - 4; ++y)
    for (int x = 4; x < emptyList.width - 24; ++x) {
      const uint32_t pixel = emptyList.pixels[size_t(y) * emptyList.width + x];
      if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 200) ++darkBelowHeader;
    }
  EXPECT_EQ(darkBelowHeader, 0u);
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  presenter->ProcessEvents();
  presenter.reset();
}

}  // namespace
