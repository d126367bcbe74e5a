// Common dialogs answered headless, menus, accelerators and the clipboard.

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Event log written by PreviewHook and by the window procedure in the accelerator test. It
// outlives a single test, so each user clears it first.
std::vector<std::string> g_seen;

// Logs the custom data on initialisation and the chosen path on each selection change. The hook is
// given a child window of the dialog, so the path has to be asked from the parent.
UINT_PTR CALLBACK PreviewHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) g_seen.push_back("init " + std::to_string(((OPENFILENAMEA*)lParam)->lCustData));
  if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == CDN_SELCHANGE) {
    char path[MAX_PATH];
    LRESULT length = SendMessageA(GetParent(child), CDM_GETFILEPATH, sizeof path, (LPARAM)path);
    g_seen.push_back(std::string("selected ") + path + " " + std::to_string(length));
  }
  return 0;
}

TEST(Win32CommonDialog, OpenFileTakesTheQueuedAnswerAndRunsTheHook) {
  g_seen.clear();
  // The fields are accepted, the paths, the filter index and the colour. The 2 is expected back in
  // nFilterIndex.
  Win32QueueCommonDialogAnswer({true, {"/data/Meshes/rock.NIF"}, 2, 0});
  char file[MAX_PATH] = "";
  char title[64] = "";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  // Pairs of label and pattern, each ended by a null. The terminator of the literal adds the
  // second null that closes the list.
  ofn.lpstrFilter = "NetImmerse Models (*.NIF)\0*.NIF\0DDS Files (*.DDS)\0*.DDS\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  ofn.lpstrTitle = "Select File";
  // lpfnHook is used only when OFN_ENABLEHOOK is set.
  ofn.Flags = 0x00AA000C | OFN_ENABLEHOOK;
  ofn.lpfnHook = PreviewHook;
  ofn.lCustData = 5;
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  EXPECT_STREQ(file, "/data/Meshes/rock.NIF");
  EXPECT_STREQ(title, "rock.NIF");
  // Offsets count from zero: "/data/Meshes/" is 13 characters, so the name starts at 13, and
  // "rock." adds 5, so the extension starts at 18.
  EXPECT_EQ(ofn.nFileOffset, 13);
  EXPECT_EQ(ofn.nFileExtension, 18);
  EXPECT_EQ(ofn.nFilterIndex, 2u);
  // The path has 21 characters and the reported length also counts the terminating null, which
  // gives 22.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"init 5", "selected /data/Meshes/rock.NIF 22"}));

  // Save with a default extension; a short buffer reports the size needed.
  Win32QueueCommonDialogAnswer({true, {"/tmp/export"}, 0, 0});
  // Assigning the flags afresh drops OFN_ENABLEHOOK, so the hook stays out of the save calls
  // although lpfnHook is still set.
  ofn.Flags = OFN_OVERWRITEPROMPT;
  ofn.lpstrDefExt = "txt";
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  EXPECT_STREQ(file, "/tmp/export.txt");
  // The extension is given without its dot; leading dots still give one.
  const struct {
    const char* m_extension;
    const char* m_answer;
    const char* m_file;
  } saves[] = {{".txt", "/tmp/export", "/tmp/export.txt"},
               {"..txt", "/tmp/export", "/tmp/export.txt"},
               {".", "/tmp/export", "/tmp/export"},
               {".txt", "/tmp/export.csv", "/tmp/export.csv"}};
  for (const auto& save : saves) {
    Win32QueueCommonDialogAnswer({true, {save.m_answer}, 0, 0});
    ofn.lpstrDefExt = save.m_extension;
    ASSERT_TRUE(GetSaveFileNameA(&ofn)) << save.m_extension;
    EXPECT_STREQ(file, save.m_file) << save.m_extension;
  }
  ofn.lpstrDefExt = "txt";
  Win32QueueCommonDialogAnswer({true, {"/a/very/long/path.txt"}, 0, 0});
  // The path needs 21 characters and a null, so 8 bytes are too few. The call must fail and put
  // the required size, 22, into the first two bytes of the buffer.
  ofn.nMaxFile = 8;
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
  WORD needed;
  // Copied bytewise because the character buffer need not be aligned for a WORD.
  memcpy(&needed, file, 2);
  EXPECT_EQ(needed, 22);

  // Without an answer or hook the dialog is cancelled.
  ofn.nMaxFile = sizeof file;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  // Zero tells a plain cancel from an error such as the short buffer above.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  Win32QueueCommonDialogAnswer({true, {"/no/such/file.qdp"}, 0, 0});
  // The queued answer is accepted, yet the call must fail because the flag demands an existing
  // file.
  ofn.Flags = OFN_FILEMUSTEXIST;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
}

TEST(Win32CommonDialog, ColourAndFolderAnswers) {
  COLORREF custom[16] = {};
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(1, 2, 3);
  cc.lpCustColors = custom;
  cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
  // With no answer queued the dialog counts as cancelled, and the caller's colour must stay as it
  // was.
  EXPECT_FALSE(ChooseColorA(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
  Win32CommonDialogAnswer colour;
  colour.isAccepted = true;
  colour.colour = RGB(200, 100, 50);
  Win32QueueCommonDialogAnswer(colour);
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));

  Win32QueueCommonDialogAnswer({true, {"/data/Textures"}, 0, 0});
  char name[MAX_PATH];
  BROWSEINFOA info{};
  info.pszDisplayName = name;
  PIDLIST_ABSOLUTE list = SHBrowseForFolderA(&info);
  ASSERT_NE(list, nullptr);
  char path[MAX_PATH];
  EXPECT_TRUE(SHGetPathFromIDListA(list, path));
  // The item list yields the whole path, while the display name buffer receives only its last
  // part.
  EXPECT_STREQ(path, "/data/Textures");
  EXPECT_STREQ(name, "Textures");
  // The caller owns the returned item list and has to free it.
  ILFree(list);
}

// ---- Menus -------------------------------------------------------------------

UINT ChooseSecond(HMENU menu, int, int, HWND, void*) { return GetMenuItemID(menu, 1); }

TEST(Win32Menu, LoadedMenusCheckEnableRemoveAndTrack) {
  // Each entry holds text, command id, flags and children. Popups have id 0, so they can be
  // reached only by position.
  Win32RegisterMenuTemplate("MAINMENU", {{"&File", 0, MF_POPUP, {{"&Open\tCtrl-O", 40001, 0, {}},
                                                                  {"", 0, MF_SEPARATOR, {}},
                                                                  {"E&xit", 40002, 0, {}}}},
                                          {"&View", 0, MF_POPUP, {{"Sky", 40223, MF_CHECKED, {}}}}});
  // Registered in capitals and loaded in lower case: menu names are matched without regard to
  // case.
  HMENU menu = LoadMenuA(nullptr, "mainmenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  HMENU file = GetSubMenu(menu, 0);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  char text[32];
  // A lookup by command also searches the submenus, so an item of the File popup is found from the
  // menu bar.
  GetMenuStringA(menu, 40001, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Open\tCtrl-O");
  EXPECT_EQ(GetMenuState(menu, 40223, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
  // The return value is the state before the call, hence checked although the item has just been
  // unchecked.
  EXPECT_EQ(CheckMenuItem(menu, 40223, MF_UNCHECKED), (DWORD)MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu, 40223, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(EnableMenuItem(menu, 40002, MF_GRAYED), MF_ENABLED);
  // -1 marks an unknown id; otherwise the previous state is returned, as in the line above.
  EXPECT_EQ(EnableMenuItem(menu, 49999, MF_GRAYED), -1);
  EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION) >> 8, 3u);  // a popup's item count
  EXPECT_TRUE(DeleteMenu(menu, 40001, MF_BYCOMMAND));
  // The deletion went through the menu bar, but the item disappears from the popup that holds it:
  // 3 becomes 2.
  EXPECT_EQ(GetMenuItemCount(file), 2);
  EXPECT_FALSE(RemoveMenu(menu, 40001, MF_BYCOMMAND));

  // TrackPopupMenu posts the chosen command to the owner; grey commands cannot be chosen.
  HWND owner = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, 40826, "One");
  AppendMenuA(popup, MF_STRING, 40827, "Two");
  // Stands in for the user and picks the item at position 1, which is 40827.
  Win32SetPopupMenuHook(ChooseSecond, nullptr);
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 5, 5, 0, owner, nullptr));
  MSG msg;
  // Without TPM_RETURNCMD the choice is posted to the owner, so it has to be taken from the
  // message queue.
  ASSERT_TRUE(PeekMessageA(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(msg.wParam), 40827);
  EnableMenuItem(popup, 40827, MF_GRAYED);
  // The hook still picks 40827, but the item is now grey, so no command comes back.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 5, 5, 0, owner, nullptr), 0);
  Win32SetPopupMenuHook(nullptr, nullptr);
  DestroyMenu(popup);
  EXPECT_FALSE(IsMenu(popup));

  // The menu bar goes with its window.
  SetMenu(owner, menu);
  EXPECT_EQ(GetMenu(owner), menu);
  DestroyWindow(owner);
  EXPECT_FALSE(IsMenu(menu));
  // Destroying the bar destroys its popups too, so the submenu handle is invalid as well.
  EXPECT_FALSE(IsMenu(file));
}

TEST(Win32Menu, AcceleratorsBecomeCommandsAndTheClipboardHoldsText) {
  HWND target = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // FVIRTKEY makes the entries match key codes, not characters. The first also needs Ctrl; the
  // second must be pressed without it.
  ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'D', 40100}, {FVIRTKEY, VK_F5, 40101}};
  HACCEL table = CreateAcceleratorTableA(entries, 2);
  struct Catch {
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
      if (m == WM_COMMAND) g_seen.push_back(std::to_string(LOWORD(wp)) + "/" + std::to_string(HIWORD(wp)));
      return DefWindowProcA(w, m, wp, lp);
    }
  };
  // The command is sent straight to the window procedure, so replacing the procedure is enough to
  // catch it without a message loop.
  SetWindowLongPtrA(target, GWLP_WNDPROC, (LONG_PTR)Catch::Proc);
  g_seen.clear();
  MSG key{target, WM_KEYDOWN, 'D', 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateAcceleratorA(target, table, &key));  // Ctrl is not down
  Win32SetKeyDown(VK_CONTROL, true);
  EXPECT_TRUE(TranslateAcceleratorA(target, table, &key));
  // Ctrl has to be up again, since the F5 entry does not ask for it.
  Win32SetKeyDown(VK_CONTROL, false);
  key.wParam = VK_F5;
  EXPECT_TRUE(TranslateAcceleratorA(target, table, &key));
  // The high word of 1 marks a command that came from an accelerator.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"40100/1", "40101/1"}));
  DestroyAcceleratorTable(table);
  DestroyWindow(target);

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_NE(SetClipboardData(CF_TEXT, (HANDLE)"FormID\t0001A2B3"), nullptr);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_STREQ((const char*)GetClipboardData(CF_TEXT), "FormID\t0001A2B3");
  CloseClipboard();
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // only while open
}

}  // namespace
