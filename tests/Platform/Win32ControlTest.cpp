// Standard controls: edit, combo box, list box, buttons, up-down, trackbar,
// progress bar, rich edit; and copying a template's controls.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32WindowObserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Notifications recorded by ParentProc. The up-down test also adds entries under the made-up ids 9
// and 10, so the pairs there need not name a real control.
std::vector<std::pair<WORD, WORD>> g_commands;  // (id, code)
std::vector<std::pair<UINT, WPARAM>> g_scrolls;

std::pair<WORD, WORD> Command(WORD id, WORD code) { return {id, code}; }
std::pair<UINT, WPARAM> Scroll(UINT message, WPARAM wParam) { return {message, wParam}; }

// Records commands and scroll messages and still passes each one on, so default handling is
// unchanged.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
  if (message == WM_HSCROLL || message == WM_VSCROLL) g_scrolls.emplace_back(message, wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

// Gives each test a parent window whose procedure logs notifications. Controls are made as its
// children, so destroying the parent in TearDown removes them too. The logs are cleared after the
// parent exists, so nothing from its creation is left in them.
class StandardControlTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "TestParent";
    // Runs again for each test, so the class may already be registered; the result is not checked.
    RegisterClassA(&wc);
    m_parent = CreateWindowExA(0, "TestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr, nullptr,
                               nullptr);
    g_commands.clear();
    g_scrolls.clear();
  }
  void TearDown() override { DestroyWindow(m_parent); }
  // For a child window the menu argument carries the control id. The height of 100 matters to
  // combo boxes, which take it as their dropped height.
  HWND Make(const char* cls, DWORD style, int id, const char* text = "") {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 120, 100, m_parent, (HMENU)(INT_PTR)id,
                           nullptr, nullptr);
  }
  // Texts longer than 127 characters are cut to the buffer, which is ample for the strings used
  // here.
  static std::string Text(HWND w) {
    char buffer[128];
    GetWindowTextA(w, buffer, sizeof buffer);
    return buffer;
  }
  HWND m_parent = nullptr;
};

TEST_F(StandardControlTest, EditKeepsItsLimitSelectionAndNotifiesChanges) {
  HWND edit = Make("Edit", ES_AUTOHSCROLL, 1000, "abc");
  // With a limit of 5 and "abc" already present, only "d" and "e" fit. The next character is
  // refused and must raise EN_MAXTEXT.
  SendMessageA(edit, EM_LIMITTEXT, 5, 0);
  SendMessageA(edit, EM_SETSEL, 3, 3);
  for (char c : std::string("defg")) SendMessageA(edit, WM_CHAR, (WPARAM)c, 0);
  EXPECT_EQ(Text(edit), "abcde");  // the limit stops the rest
  EXPECT_NE(std::find(g_commands.begin(), g_commands.end(), Command(1000, EN_CHANGE)),
            g_commands.end());
  EXPECT_NE(std::find(g_commands.begin(), g_commands.end(), Command(1000, EN_MAXTEXT)),
            g_commands.end());
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  // An end of -1 selects up to the end of the text, so the selection is read back as 1 to 5.
  SendMessageA(edit, EM_SETSEL, 1, -1);
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 5u);
  // With a selection, backspace removes all of it: "bcde" goes and "a" remains. A single undo then
  // restores the whole deletion.
  SendMessageA(edit, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(Text(edit), "a");
  EXPECT_TRUE(SendMessageA(edit, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(edit), "abcde");

  // Blocks typed input and must also be visible in the window style, where other code can read it.
  SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
  SendMessageA(edit, WM_CHAR, 'x', 0);
  EXPECT_EQ(Text(edit), "abcde");
  EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);

  // A multi-line edit: lines and "\r\n", and UTF-8 text counted in bytes.
  HWND memo = Make("Edit", ES_MULTILINE | ES_WANTRETURN, 1001, "一\r\ntwo");
  EXPECT_EQ(SendMessageA(memo, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(memo, EM_LINEINDEX, 1, 0), 5);
  EXPECT_EQ(GetWindowTextLengthA(memo), 8);
  // Places the caret right behind the three-byte character. Deleting a single byte would leave a
  // broken sequence at the front.
  SendMessageA(memo, EM_SETSEL, 3, 3);
  SendMessageA(memo, WM_CHAR, VK_BACK, 0);  // deletes the whole character
  EXPECT_EQ(Text(memo), "\r\ntwo");
}

TEST_F(StandardControlTest, ComboAndListBoxesKeepItemsDataAndSelection) {
  HWND combo = Make(WC_COMBOBOXA, CBS_DROPDOWNLIST | CBS_SORT, 2000);
  EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)"pear"), 0);
  // Each add returns the place the sorted list gave the item. "Apple" goes in front of "pear" at 0
  // and "fig" lands between them at 1, so the final order is Apple, fig, pear.
  EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)"Apple"), 0);
  EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)"fig"), 1);
  // The value needs more than 32 bits, which shows that item data can hold a pointer in a 64-bit
  // build.
  SendMessageA(combo, CB_SETITEMDATA, 2, (LPARAM)0x1234567890);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 2, 0), (LRESULT)0x1234567890);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 3, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(Text(combo), "fig");
  EXPECT_TRUE(g_commands.empty());  // programmatic: no CBN_SELCHANGE
  // A key press is user input, so unlike CB_SETCURSEL it must notify the parent.
  SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(g_commands.back(), Command(2000, CBN_SELCHANGE));
  // -1 starts the search at the first item, and case is ignored.
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)"APPLE"), 0);
  // A prefix search that starts after item 0 and finds "pear" at 2.
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRING, 0, (LPARAM)"p"), 2);
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 2, 0), 4);
  RECT dropped, window;
  SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
  GetWindowRect(combo, &window);
  EXPECT_EQ(dropped.bottom - dropped.top, 100);  // the dropped height given at creation
  // The window rectangle covers just the closed box, so it must be smaller than the dropped
  // height.
  EXPECT_LT(window.bottom - window.top, 100);
  EXPECT_EQ(SendMessageA(combo, CB_SETDROPPEDWIDTH, 300, 0), 300);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Text(combo), "");

  HWND list = Make(WC_LISTBOXA, LBS_NOTIFY, 2001);
  SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)"one");
  SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)"two");
  SendMessageA(list, LB_SETITEMDATA, 1, 77);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 77);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
  // Rows are taken to be 16 pixels high, so y = 19 lies three pixels into the second row, which
  // has index 1.
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 16 + 3));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(g_commands.back(), Command(2001, LBN_SELCHANGE));
  // Returns the number of items left. The deleted item was the selected one, so no selection
  // remains.
  EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 1, 0), 1);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(StandardControlTest, UpDownTrackbarAndProgressKeepTheirValues) {
  // The edit has to be created first: UDS_AUTOBUDDY takes the window that precedes the up-down as
  // its buddy.
  HWND edit = Make("Edit", 0, 3000, "5");
  HWND spin = Make(UPDOWN_CLASSA, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 3001);
  EXPECT_EQ((HWND)SendMessageA(spin, UDM_GETBUDDY, 0, 0), edit);
  SendMessageA(spin, UDM_SETRANGE32, 0, 2000);
  SendMessageA(spin, UDM_SETPOS32, 0, 1500);
  // The buddy text has a thousands separator, because UDS_NOTHOUSANDS is not among the styles.
  EXPECT_EQ(Text(edit), "1,500");
  // Turns two WM_NOTIFY codes into log entries: 9 with the step of a position change and 10 with
  // the id of the control that released the mouse. Returning 0 for UDN_DELTAPOS lets the change go
  // ahead. Other messages go on to ParentProc, so scrolls are still recorded.
  struct Delta {
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
      if (m == WM_NOTIFY && ((NMHDR*)lp)->code == UDN_DELTAPOS) {
        g_commands.emplace_back(9, (WORD)((NMUPDOWN*)lp)->iDelta);
        return 0;
      }
      if (m == WM_NOTIFY && ((NMHDR*)lp)->code == NM_RELEASEDCAPTURE) {
        g_commands.emplace_back(10, (WORD)((NMHDR*)lp)->idFrom);
        return 0;
      }
      return ParentProc(w, m, wp, lp);
    }
  };
  SetWindowLongPtrA(m_parent, GWLP_WNDPROC, (LONG_PTR)Delta::Proc);
  g_commands.clear();
  SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));  // the upper half: up
  EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 1501);
  EXPECT_NE(std::find(g_commands.begin(), g_commands.end(), Command(9, 1)), g_commands.end());
  ASSERT_FALSE(g_scrolls.empty());
  // The log has not been cleared since SetUp, so being the first entry also shows that
  // UDM_SETPOS32 sent no scroll message.
  EXPECT_EQ(g_scrolls[0], Scroll(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1501)));
  // Letting the button go says the up-down released the mouse.
  EXPECT_EQ(std::find(g_commands.begin(), g_commands.end(), Command(10, 3001)), g_commands.end());
  SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_NE(std::find(g_commands.begin(), g_commands.end(), Command(10, 3001)), g_commands.end());
  // The position is read from the buddy's text, so text that is no number must set the error flag.
  SetWindowTextA(edit, "abc");
  BOOL failed = FALSE;
  SendMessageA(spin, UDM_GETPOS32, 0, (LPARAM)&failed);
  EXPECT_TRUE(failed);

  HWND slider = Make(TRACKBAR_CLASSA, TBS_HORZ, 3002);
  SendMessageA(slider, TBM_SETRANGEMIN, FALSE, 0);
  SendMessageA(slider, TBM_SETRANGEMAX, FALSE, 20);
  SendMessageA(slider, TBM_SETPAGESIZE, 0, 4);
  // 50 is beyond the range 0 to 20 and is clamped to 20.
  SendMessageA(slider, TBM_SETPOS, TRUE, 50);
  EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 20);
  g_scrolls.clear();
  // Page Up lowers the value by the page size: 20 - 4 = 16.
  SendMessageA(slider, WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 16);
  EXPECT_EQ(g_scrolls.back(), Scroll(WM_HSCROLL, TB_PAGEUP));

  HWND progress = Make(PROGRESS_CLASSA, 0, 3003);
  SendMessageA(progress, PBM_SETRANGE, 0, MAKELPARAM(0, 1000));
  // Returns the position before the call, which is still 0.
  EXPECT_EQ(SendMessageA(progress, PBM_SETPOS, 320, 0), 0);
  EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 320);
  // FALSE asks for the upper limit of the range; TRUE would ask for the lower one.
  EXPECT_EQ(SendMessageA(progress, PBM_GETRANGE, FALSE, 0), 1000);
}

TEST_F(StandardControlTest, RichEditKeepsCharacterFormatsAcrossEdits) {
  HWND rich = Make(RICHEDIT_CLASSA, ES_MULTILINE, 4000, "hello world");
  // Selects bytes 0 to 5, which is "hello"; the end is exclusive.
  CHARRANGE range{0, 5};
  SendMessageA(rich, EM_EXSETSEL, 0, (LPARAM)&range);
  CHARFORMAT2A bold{};
  bold.cbSize = sizeof bold;
  // Only attributes named in the mask are applied, so bold and colour change while the font face
  // stays uniform. The mixed selection below relies on that.
  bold.dwMask = CFM_BOLD | CFM_COLOR;
  bold.dwEffects = CFE_BOLD;
  bold.crTextColor = RGB(255, 0, 0);
  EXPECT_TRUE(SendMessageA(rich, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&bold));
  range = CHARRANGE{0, 0};
  SendMessageA(rich, EM_EXSETSEL, 0, (LPARAM)&range);
  // Inserts three bytes in front of the formatted run, so the formats have to move along with
  // their characters.
  SendMessageA(rich, EM_REPLACESEL, FALSE, (LPARAM)">> ");
  CHARFORMAT2A read{};
  ASSERT_TRUE(Win32GetRichEditFormat(rich, 3, &read));  // "h" moved by three bytes
  EXPECT_TRUE(read.dwEffects & CFE_BOLD);
  EXPECT_EQ(read.crTextColor, RGB(255, 0, 0));
  // "w" was at 6 in "hello world" and is now at 9.
  ASSERT_TRUE(Win32GetRichEditFormat(rich, 9, &read));  // "w" stayed plain
  EXPECT_FALSE(read.dwEffects & CFE_BOLD);
  // Mixed selections report the differing attributes as unknown.
  range = CHARRANGE{3, 10};
  SendMessageA(rich, EM_EXSETSEL, 0, (LPARAM)&range);
  read.cbSize = sizeof read;
  DWORD mask = (DWORD)SendMessageA(rich, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&read);
  EXPECT_FALSE(mask & CFM_BOLD);
  EXPECT_TRUE(mask & CFM_FACE);
  char text[32];
  TEXTRANGEA textRange{{3, 8}, text};
  EXPECT_EQ(SendMessageA(rich, EM_GETTEXTRANGE, 0, (LPARAM)&textRange), 5);
  EXPECT_STREQ(text, "hello");
  // A maximum of -1 searches to the end of the text. "WORLD" matches at 9 without regard to case,
  // and the same search with FR_MATCHCASE finds nothing.
  FINDTEXTA find{{0, -1}, "WORLD"};
  EXPECT_EQ(SendMessageA(rich, EM_FINDTEXT, FR_DOWN, (LPARAM)&find), 9);
  EXPECT_EQ(SendMessageA(rich, EM_FINDTEXT, FR_DOWN | FR_MATCHCASE, (LPARAM)&find), -1);
  // No EN_CHANGE unless the event mask asks for it.
  g_commands.clear();
  SetWindowTextA(rich, "x");
  EXPECT_TRUE(g_commands.empty());
  SendMessageA(rich, EM_SETEVENTMASK, 0, ENM_CHANGE);
  SetWindowTextA(rich, "y");
  EXPECT_EQ(g_commands.back(), Command(4000, EN_CHANGE));
}

// Copying the controls of a hidden template dialog into a host, as sub-windows do.
INT_PTR CALLBACK HiddenTemplate(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) ShowWindow(dialog, SW_HIDE);
  return FALSE;
}

// Builds a hidden dialog from a template, copies its direct children into the test parent, then
// destroys the dialog. The checks afterwards run on the copies alone, so they must not depend on
// the source still existing.
TEST_F(StandardControlTest, TemplateControlsCanBeRecreatedWithClassStyleIdAndRect) {
  Win32DialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL;
  t.cx = 100;
  t.cy = 50;
  // The edit comes right before the up-down because the automatic buddy depends on that order, in
  // the template and again when the controls are copied.
  t.items = {{1201, "Edit", "5", WS_VISIBLE | WS_TABSTOP | ES_NUMBER, WS_EX_CLIENTEDGE, 4, 4, 40, 12},
             {1202, "msctls_updown32", "", WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT, 0, 44, 4, 10, 12},
             {1203, "ComboBox", "", WS_VISIBLE | CBS_DROPDOWNLIST, 0, 4, 20, 60, 80}};
  HWND source = CreateDialogIndirectParamA(nullptr, &t, m_parent, HiddenTemplate, 0);
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(IsWindowVisible(source));
  struct Copy {
    HWND from, to;
    static BOOL CALLBACK Each(HWND child, LPARAM param) {
      auto* copy = (Copy*)param;
      // The enumeration also visits deeper descendants, such as windows a control makes inside
      // itself. Only direct children are copied, since a new control makes its own inner windows.
      if (GetParent(child) != copy->from) return TRUE;
      char cls[64], text[64];
      GetClassNameA(child, cls, sizeof cls);
      GetWindowTextA(child, text, sizeof text);
      RECT r;
      GetWindowRect(child, &r);
      // The window rectangle is in screen coordinates, whereas a child is created at client
      // coordinates of its parent. Treating the rectangle as two points converts both corners.
      MapWindowPoints(nullptr, copy->from, (LPPOINT)&r, 2);
      if (strcmp(cls, "ComboBox") == 0) {
        RECT dropped;
        SendMessageA(child, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
        // A combo box reports its closed height, but creation expects the dropped one. Without
        // this the copy would have hardly any room for its list.
        r.bottom = r.top + (dropped.bottom - dropped.top);
      }
      HWND made = CreateWindowExA((DWORD)GetWindowLongA(child, GWL_EXSTYLE), cls, text,
                                  (DWORD)GetWindowLongA(child, GWL_STYLE), r.left + 100, r.top, r.right - r.left,
                                  r.bottom - r.top, copy->to, (HMENU)(INT_PTR)GetDlgCtrlID(child), nullptr, nullptr);
      // A window made by CreateWindowExA does not receive the dialog's font by itself, so the
      // handle is passed on.
      SendMessageA(made, WM_SETFONT, SendMessageA(child, WM_GETFONT, 0, 0), FALSE);
      return TRUE;
    }
  } copy{source, m_parent};
  // The enumeration finishes before the call returns, so handing it a pointer to a local object is
  // fine.
  EnumChildWindows(source, Copy::Each, (LPARAM)&copy);
  DestroyWindow(source);
  HWND edit = GetDlgItem(m_parent, 1201), spin = GetDlgItem(m_parent, 1202), combo = GetDlgItem(m_parent, 1203);
  ASSERT_TRUE(edit && spin && combo);
  // Compares the whole style word, so a bit lost or added while copying would fail here.
  EXPECT_EQ(GetWindowLongA(edit, GWL_STYLE), (LONG)(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_NUMBER));
  EXPECT_EQ(GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
  EXPECT_EQ((HWND)SendMessageA(spin, UDM_GETBUDDY, 0, 0), edit);  // re-buddied to the new edit
  RECT r;
  GetWindowRect(edit, &r);
  MapWindowPoints(nullptr, m_parent, (LPPOINT)&r, 2);
  EXPECT_EQ(r.left, 106);  // 4 dialog units = 6 pixels, moved by 100
  // 40 horizontal dialog units at the same rate of 1.5 pixels each.
  EXPECT_EQ(r.right - r.left, 60);
  // The copy must still report a font after the source dialog has been destroyed.
  EXPECT_NE(SendMessageA(edit, WM_GETFONT, 0, 0), 0);
}

}  // namespace

namespace {

// Draws the swatch for its owner-drawn child: a solid fill first, then a small stretched image.
// The test expects the recorded operations in this order.
LRESULT CALLBACK SwatchParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    auto* draw = (DRAWITEMSTRUCT*)lParam;
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    FillRect(draw->hDC, &draw->rcItem, brush);
    DeleteObject(brush);
    // A 2 x 2 bottom-up image: the first stored row is the lower one.
    const std::uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    BITMAPINFO info{};
    // The positive height of 2 marks the rows as stored from the bottom up; a negative one would
    // mean top-down.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SetStretchBltMode(draw->hDC, COLORONCOLOR);
    StretchDIBits(draw->hDC, 0, 0, 20, 20, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
    return TRUE;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Painting the button makes it send WM_DRAWITEM to its parent, and the recorder keeps what
// SwatchParent draws in reply. No visible screen output is needed to check it.
TEST(Win32Paint, OwnerDrawnControlsRecordWhatTheirParentDraws) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = SwatchParent;
  wc.lpszClassName = "TestSwatchParent";
  RegisterClassA(&wc);
  HWND parent = CreateWindowExA(0, "TestSwatchParent", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND swatch = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 5, 5, 40, 20, parent,
                                (HMENU)2175, nullptr, nullptr);
  std::vector<Win32PaintOperation> ops;
  ASSERT_TRUE(Win32PaintAndRecord(swatch, &ops));
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, Win32PaintOperation::Kind::Fill);
  EXPECT_EQ(ops[0].colour, RGB(10, 20, 30));
  // The rectangle is relative to the control, so its right edge equals the width of 40 and not 45
  // in the parent.
  EXPECT_EQ(ops[0].rect.right, 40);
  EXPECT_EQ(ops[1].kind, Win32PaintOperation::Kind::Image);
  // The image is recorded at its source size of 2 x 2, not at the stretched 20 x 20; the target
  // size is in the rectangle.
  ASSERT_EQ(ops[1].pixels.size(), 4u);
  // The upper row is stored last, so the first recorded pixel is the third one of the source
  // array.
  EXPECT_EQ(ops[1].pixels[0], 0xFFFF0000u);  // now top-down
  EXPECT_EQ(ops[1].rect.bottom, 20);
  DestroyWindow(parent);
}

}  // namespace
