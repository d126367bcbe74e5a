// Resources compiled from a script by the build (data/Resources/TestResources.rc)
// behave as the same resources built by hand: a dialog, a menu with popups,
// an accelerator table, strings, a bitmap and cursors.

#include "ResourceDescriptions.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Loads resources that the build compiled from a script through the ordinary Win32 calls and
// compares them with expected values or with twins built by hand. The twins are registered under
// names of their own, so both forms can be loaded side by side in one test. Dialogs and menus are
// compared through descriptions of what was created, accelerators through their entries and the
// commands they produce, and images pixel by pixel. Two further tests feed in small malformed
// tables and check that a bad entry is refused without taking its valid neighbours with it.
const Win32ResourceTables& PlatformTestResourceTables();

namespace {

// Returns TRUE only for WM_INITDIALOG, which accepts the default focus; other messages are left to
// the dialog's own handling.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class Win32Resources : public testing::Test {
 protected:
  // Runs before each test of the fixture, so registering the same tables again in one process has
  // to succeed.
  void SetUp() override { ASSERT_TRUE(Win32RegisterResources(PlatformTestResourceTables())); }
};

// The hand-built form of dialog 64500 of the script.
Win32DialogTemplate HandBuiltDialog() {
  Win32DialogTemplate t;
  t.caption = "Script dialog";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.exStyle = WS_EX_TOOLWINDOW;
  t.x = 10;
  t.y = 20;
  t.cx = 200;
  t.cy = 120;
  // Each row gives id, class, text, style, extended style, then x, y, width and height. Row order
  // matters, as it sets the tab order and the extent of each WS_GROUP. The list view 1004 is the
  // one control without WS_VISIBLE.
  t.items = {
      {0xFFFF, "Static", "Name", WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 7, 9, 40, 8},
      {1000, "Edit", "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 50, 7, 140, 12},
      {1001, "ComboBox", "", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 50, 23, 140, 100},
      {0xFFFF, "Button", "Flags", WS_VISIBLE | BS_GROUPBOX, 0, 7, 40, 186, 40},
      {1002, "Button", "First", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0, 14, 52, 80, 10},
      {1003, "Button", "Second", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 14, 64, 80, 10},
      {1004, "SysListView32", "", WS_TABSTOP | LVS_REPORT, WS_EX_CLIENTEDGE, 100, 52, 80, 20},
      {IDOK, "Button", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 86, 100, 50, 14},
      {IDCANCEL, "Button", "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 143, 100, 50, 14},
  };
  return t;
}

TEST_F(Win32Resources, ADialogFromTheScriptIsTheHandBuiltDialog) {
  ASSERT_TRUE(Win32RegisterDialogTemplate(MAKEINTRESOURCEA(64510), HandBuiltDialog()));
  const auto [fromScript, byHand] = DescribeDialogPair(MAKEINTRESOURCEA(64500), MAKEINTRESOURCEA(64510), 1000);
  EXPECT_EQ(fromScript, byHand);
  // Nine is the number of controls in the template. The lower bound keeps two empty descriptions
  // from passing as equal.
  EXPECT_GE(fromScript.size(), 1u + 9u + 1u);

  // The check box the script declares an auto check box toggles itself.
  HWND script = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(64500), nullptr, PlainDialogProc, 0);
  ASSERT_NE(script, nullptr);
  // The dialog procedure does nothing with clicks, so the check mark can come only from the
  // button's automatic style.
  SendDlgItemMessageA(script, 1003, BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(script, 1003), (UINT)BST_CHECKED);
  DestroyWindow(script);
}

// Stands in for the user's choice: it answers 40001 for whichever popup is tracked, so no input is
// needed.
UINT ChooseOpen(HMENU, int, int, HWND, void*) { return 40001; }

TEST_F(Win32Resources, AMenuWithPopupsFromTheScriptIsTheHandBuiltMenu) {
  using Item = Win32MenuItemTemplate;
  // Each item is text, command id, flags and children. A popup has id 0 and carries its entries in
  // the last field, so the nesting of the braces is the nesting of the menu.
  ASSERT_TRUE(Win32RegisterMenuTemplate("HANDMENU", {{"&File",
                                                      0,
                                                      MF_POPUP,
                                                      {{"&Open\tCtrl-O", 40001, MF_STRING, {}},
                                                       {"&Save", 40002, MF_GRAYED, {}},
                                                       {"", 0, MF_SEPARATOR, {}},
                                                       {"&Recent", 0, MF_POPUP, {Item{"One", 40010, MF_CHECKED, {}}}}}},
                                                     {"&Help", 40003, MF_STRING, {}}}));
  HMENU script = LoadMenuA(nullptr, "testmenu");
  HMENU hand = LoadMenuA(nullptr, "HANDMENU");
  ASSERT_NE(script, nullptr);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(DescribeMenu(script), DescribeMenu(hand));
  // Positions count from 0 and include the separator: Open 0, Save 1, separator 2, Recent 3.
  // Recent holds the single item One.
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetSubMenu(script, 0), 3)), 1);

  // Its popup tracks like the hand-built one: the chosen command reaches the owner.
  HWND owner = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Win32SetPopupMenuHook(ChooseOpen, nullptr);
  // With TPM_RETURNCMD the call returns the chosen id instead of a success flag.
  EXPECT_EQ(TrackPopupMenu(GetSubMenu(script, 0), TPM_RETURNCMD, 1, 1, 0, owner, nullptr), 40001);
  EXPECT_EQ(TrackPopupMenu(GetSubMenu(hand, 0), TPM_RETURNCMD, 1, 1, 0, owner, nullptr), 40001);
  // The hook isn't tied to one menu, so it is removed before it can answer for a later test.
  Win32SetPopupMenuHook(nullptr, nullptr);
  DestroyWindow(owner);
  DestroyMenu(script);
  DestroyMenu(hand);
}

// Shared between the window procedure, which records commands here, and Translate, which clears
// the list at the start of each run.
std::vector<std::string> g_commands;

LRESULT CALLBACK CommandCatcher(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The id is in the low word; the high word tells where the command came from and is left out.
  if (message == WM_COMMAND) g_commands.push_back(std::to_string(LOWORD(wParam)));
  return DefWindowProcA(window, message, wParam, lParam);
}

// The commands a run of keys gives through a table.
std::vector<std::string> Translate(HACCEL table) {
  HWND target = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Replaces the Static control's procedure, so that WM_COMMAND sent to this window reaches the
  // recorder.
  SetWindowLongPtrA(target, GWLP_WNDPROC, (LONG_PTR)CommandCatcher);
  g_commands.clear();
  // Adds one entry for each key: TranslateAcceleratorA sends WM_COMMAND before it returns, so the
  // catcher has already recorded a match, and "-" marks a key the table didn't take. Held keys are
  // released afterwards so they don't affect the next press.
  auto press = [&](UINT message, WPARAM key, std::vector<int> held) {
    for (int k : held) Win32SetKeyDown(k, true);
    MSG msg{target, message, key, 0, 0, {0, 0}};
    if (!TranslateAcceleratorA(target, table, &msg)) g_commands.push_back("-");
    for (int k : held) Win32SetKeyDown(k, false);
  };
  press(WM_KEYDOWN, 'O', {VK_CONTROL});
  press(WM_KEYDOWN, 'O', {});
  press(WM_KEYDOWN, VK_F5, {});
  press(WM_KEYDOWN, VK_DELETE, {VK_SHIFT, VK_MENU});
  // The Delete entry asks for Shift and Alt, so Shift alone must not match; modifiers have to
  // agree exactly.
  press(WM_KEYDOWN, VK_DELETE, {VK_SHIFT});
  press(WM_CHAR, 19, {});  // Ctrl+S as a character
  press(WM_CHAR, 'a', {});
  // Character entries are compared by case, so the entry for 'a' doesn't take 'A'.
  press(WM_CHAR, 'A', {});
  DestroyWindow(target);
  // Returns a copy, so the first table's result survives when the next run clears the list.
  return g_commands;
}

TEST_F(Win32Resources, AnAcceleratorTableFromTheScriptIsTheHandBuiltTable) {
  // The order must follow the script, because entries are compared by index. Without FVIRTKEY the
  // key is a character code: 19 is Ctrl+S, S being the 19th letter.
  std::vector<ACCEL> entries = {{FVIRTKEY | FCONTROL, 'O', 40001},
                                {FVIRTKEY, VK_F5, 40004},
                                {FVIRTKEY | FSHIFT | FALT, VK_DELETE, 40005},
                                {0, 19, 40002},
                                {0, 'a', 40006}};
  ASSERT_TRUE(Win32RegisterAcceleratorTable("HANDKEYS", entries));
  HACCEL script = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(64501));
  HACCEL hand = LoadAcceleratorsA(nullptr, "HANDKEYS");
  ASSERT_NE(script, nullptr);
  ASSERT_NE(hand, nullptr);
  ACCEL copied[8];
  // The array has room for 8, so a surplus entry would show up as a count above 5 instead of being
  // cut off.
  ASSERT_EQ(CopyAcceleratorTableA(script, copied, 8), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(copied[i].fVirt, entries[(size_t)i].fVirt);
    EXPECT_EQ(copied[i].key, entries[(size_t)i].key);
    EXPECT_EQ(copied[i].cmd, entries[(size_t)i].cmd);
  }
  const std::vector<std::string> fromScript = Translate(script);
  EXPECT_EQ(fromScript, Translate(hand));
  // The literal list also catches a mistake that both tables share, which comparing them with each
  // other would miss.
  EXPECT_EQ(fromScript, (std::vector<std::string>{"40001", "-", "40004", "40005", "-", "40002", "40006", "-"}));
  DestroyAcceleratorTable(script);
  DestroyAcceleratorTable(hand);
}

TEST_F(Win32Resources, StringsLoadWholeOrCutAtACharacter) {
  char buffer[64];
  // The result counts bytes without the terminator.
  EXPECT_EQ(LoadStringA(nullptr, 64600, buffer, sizeof buffer), 10);
  EXPECT_STREQ(buffer, "Plain text");
  const std::string quoted = "Two words: 物件窗口 and \"quoted\"";
  EXPECT_EQ(LoadStringA(nullptr, 64601, buffer, sizeof buffer), (int)quoted.size());
  EXPECT_EQ(std::string(buffer), quoted);
  // 11 ASCII bytes, then three-byte characters: a 16-byte buffer holds 11 + 3.
  EXPECT_EQ(LoadStringA(nullptr, 64601, buffer, 16), 14);
  EXPECT_EQ(std::string(buffer), "Two words: 物");
  // The buffer still holds the earlier text, so this also checks that a result of 0 empties it.
  EXPECT_EQ(LoadStringA(nullptr, 64602, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadStringA(nullptr, 64600, buffer, 0), 0);
}

TEST_F(Win32Resources, ABitmapFromItsPngFileHasItsPixels) {
  HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(64502));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  ASSERT_TRUE(GetObjectA(bitmap, sizeof info, &info));
  ASSERT_EQ(info.bmWidth, 4);
  ASSERT_EQ(info.bmHeight, 2);
  // These are the bitmap's own pixels, so they have to be read before DeleteObject.
  const std::uint32_t* pixels = (const std::uint32_t*)info.bmBits;
  // Values are alpha, red, green, blue from the high byte down, four to a row, so index 4 starts
  // the second row. The seventh pixel shows that partial alpha is kept.
  const std::uint32_t expected[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF008080u,
                                    0xFFFFFFFFu, 0xFF000000u, 0x80808080u, 0xFFFFFF00u};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pixels[i], expected[i]) << i;
  DeleteObject(bitmap);

  // As an image list the teal of the strip is transparent.
  HIMAGELIST list = ImageList_LoadImageA(nullptr, MAKEINTRESOURCEA(64502), 1, 1, RGB(0, 128, 128), IMAGE_BITMAP, 0);
  ASSERT_NE(list, nullptr);
  // Images one pixel wide cut the 4 by 2 strip into four columns, each 1 by 2.
  EXPECT_EQ(ImageList_GetImageCount(list), 4);
  std::uint32_t image[2];
  // Image 3 is the last column, whose first pixel was the teal 0xFF008080. Matching the mask
  // colour turns it into 0, clearing its alpha as well.
  ASSERT_TRUE(Win32GetImageListPixels(list, 3, image));
  EXPECT_EQ(image[0], 0u);
  ImageList_Destroy(list);
}

TEST(Win32ResourceTables, MalformedTablesAreRefusedAndTheRestRegistered) {
  // Pixels are stored as runs, a count followed by the colour to repeat. The final 1 in each
  // bitmap row is the number of runs, not of array elements.
  const std::uint32_t shortRuns[] = {3, 0xFF102030u};  // 3 of the 4 pixels
  const std::uint32_t goodRuns[] = {4, 0xFF405060u};
  const Win32ResourceBitmap bitmaps[] = {{"#64520", 2, 2, shortRuns, 1}, {"#64521", 2, 2, goodRuns, 1}};
  // A menu is a flat array, and this child has no popup before it to hold it, so the whole menu is
  // refused.
  const Win32ResourceMenuItem orphan[] = {{"child without popup", 1, 0, 1}};
  const Win32ResourceMenu menus[] = {{"#64522", orphan, 1}};
  // Pointer and count pairs, where position decides the kind: menus are second, bitmaps fifth and
  // cursors sixth.
  const Win32ResourceTables tables = {nullptr, 0, menus, 1, nullptr, 0, nullptr, 0, bitmaps, 2, nullptr, 0};
  // False reports that something was refused, not that nothing was registered: the valid bitmap
  // after the bad one still loads below.
  EXPECT_FALSE(Win32RegisterResources(tables));
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(64520)), nullptr);
  EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(64522)), nullptr);
  HBITMAP good = LoadBitmapA(nullptr, MAKEINTRESOURCEA(64521));
  ASSERT_NE(good, nullptr);
  DeleteObject(good);
}

}  // namespace

namespace {

// A cursor of the script comes back from the module with its pixels and hot
// spot, under one shared handle; a null instance names system cursors only.
TEST_F(Win32Resources, ScriptCursorsLoadFromTheModuleWithTheirImageAndHotSpot) {
  HINSTANCE module = GetModuleHandleA(nullptr);
  HCURSOR cursor = LoadCursorA(module, MAKEINTRESOURCEA(64503));
  ASSERT_NE(cursor, nullptr);
  // The "#64503" text and the integer form name the same resource, and repeated loads return the
  // same handle instead of a new copy.
  EXPECT_EQ(LoadCursorA(module, "#64503"), cursor);
  EXPECT_EQ(LoadCursorW(module, MAKEINTRESOURCEW(64503)), cursor);
  Win32CursorImage image;
  ASSERT_TRUE(Win32GetCursorImage(cursor, &image));
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 4);
  EXPECT_EQ(image.hotX, 1);
  EXPECT_EQ(image.hotY, 2);
  const std::uint32_t clear = 0, black = 0xFF000000u, white = 0xFFFFFFFFu;
  // Three pixels to a row, four rows. The hot spot (1, 2) is index 2 * 3 + 1 = 7, a clear pixel,
  // so it needn't lie on a drawn one.
  EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{black, clear, white, black, black, black, white, clear, white,
                                                       clear, clear, clear}));

  // Named cursors compare without case, in both character widths.
  HCURSOR named = LoadCursorA(module, "pickcursor");
  ASSERT_NE(named, nullptr);
  EXPECT_NE(named, cursor);
  EXPECT_EQ(LoadCursorW(module, u"PickCursor"), named);

  // A cursor that is not there, and the system's arrow, which has no image.
  SetLastError(0);
  EXPECT_EQ(LoadCursorA(module, MAKEINTRESOURCEA(64504)), nullptr);
  // The last error was set to 0 before the call, so this code can come only from the failed load.
  EXPECT_EQ(GetLastError(), 1814u);  // ERROR_RESOURCE_NAME_NOT_FOUND
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_FALSE(Win32GetCursorImage(arrow, &image));
  // Asks only for a different result, whether null or some system cursor.
  EXPECT_NE(LoadCursorA(nullptr, MAKEINTRESOURCEA(64503)), cursor);

  // SetCursor keeps the cursor shown, and destroying a shared cursor does not end it.
  HCURSOR before = SetCursor(cursor);
  EXPECT_EQ(GetCursor(), cursor);
  EXPECT_TRUE(DestroyCursor(cursor));
  EXPECT_TRUE(Win32GetCursorImage(GetCursor(), &image));
  // SetCursor returns the cursor it replaces, which confirms that the destroyed handle was still
  // current, and puts back the one from before the test.
  EXPECT_EQ(SetCursor(before), cursor);
}

TEST(Win32ResourceTables, MalformedCursorsAreRefusedAndTheRestRegistered) {
  const std::uint32_t shortRuns[] = {3, 0xFF000000u};
  const std::uint32_t goodRuns[] = {4, 0xFFFFFFFFu};
  // Each row is name, width, height, hot spot x and y, runs and run count. In a width of 2 the
  // valid x values are 0 and 1, so a hot spot at 2 is just outside. The valid row comes last, so
  // it registers only if loading goes on past both refusals.
  const Win32ResourceCursor cursors[] = {
      {"#64530", 2, 2, 0, 0, shortRuns, 1},  // runs short of the image
      {"#64531", 2, 2, 2, 0, goodRuns, 1},   // hot spot outside
      {"#64532", 2, 2, 1, 1, goodRuns, 1},
  };
  const Win32ResourceTables tables = {nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, cursors, 3};
  EXPECT_FALSE(Win32RegisterResources(tables));
  HINSTANCE module = GetModuleHandleA(nullptr);
  EXPECT_EQ(LoadCursorA(module, MAKEINTRESOURCEA(64530)), nullptr);
  EXPECT_EQ(LoadCursorA(module, MAKEINTRESOURCEA(64531)), nullptr);
  Win32CursorImage image;
  ASSERT_TRUE(Win32GetCursorImage(LoadCursorA(module, MAKEINTRESOURCEA(64532)), &image));
  EXPECT_EQ(image.hotX, 1);
  // The single run of 4 expands to the whole 2 by 2 image.
  EXPECT_EQ(image.pixels, std::vector<std::uint32_t>(4, 0xFFFFFFFFu));
}

}  // namespace
