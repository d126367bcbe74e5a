// Dialog extra-data lists: typed per-window state, keyed look-ups, timers.

#include "Mondrel/misc/DialogFramework/QRNDialog.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"

namespace {

// A plain window is enough, since the extra list hangs on a window handle and needs no dialog. The
// list is destroyed first because it is found through the window.
struct WindowFixture {
  HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ~WindowFixture() {
    QRNDialog::DestroyExtraList(window);
    DestroyWindow(window);
  }
};

}  // namespace

TEST(QRNDialog, ExtraListIsCreatedOnceAndDestroyedWithItsElements) {
  WindowFixture f;
  EXPECT_EQ(QRNDialog::GetExtraData(f.window, kDialogExtraParam), nullptr);
  BaseExtraList* list = QRNDialog::CreateExtraList(f.window);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(QRNDialog::CreateExtraList(f.window), nullptr);  // the existing list stays
  EXPECT_EQ(QRNDialog::GetExtraList(f.window), list);

  auto* sub1 = new QRNSubWindow;
  auto* sub2 = new QRNSubWindow;
  // Two elements of the same type with another type between them: the look-up has to compare the
  // ID as well as the type and walk past what does not match. ID 3 matches neither and gives null.
  list->AddExtra(new DialogExtraSubWindow(sub1, 1));
  list->AddExtra(new DialogExtraWorkingData(3, 4));
  list->AddExtra(new DialogExtraSubWindow(sub2, 2));
  EXPECT_EQ(QRNDialog::GetSubWindow(f.window, 2), sub2);
  EXPECT_EQ(QRNDialog::GetSubWindow(f.window, 1), sub1);
  EXPECT_EQ(QRNDialog::GetSubWindow(f.window, 3), nullptr);
  list->AddExtra(new DialogExtraRects);
  EXPECT_EQ(list->GetHead()->GetType(), kDialogExtraRects);  // type 21 goes to the front
  EXPECT_NE(QRNDialog::GetRects(f.window), nullptr);

  QRNDialog::DestroyExtraList(f.window);
  // The window's user data must read 0 once the list is gone; the form getters then answer null,
  // as they do for a window that has no list.
  EXPECT_EQ(GetWindowLongPtrA(f.window, GWLP_USERDATA), 0);
  EXPECT_EQ(QRNDialog::GetDialogForm(f.window), nullptr);
  EXPECT_EQ(QRNDialog::GetLocalCopyForm(f.window), nullptr);
}

TEST(QRNDialog, TimersTakeTheSmallestFreeID) {
  WindowFixture f;
  // 0 means that no timer was added, so usable IDs start at 1.
  EXPECT_EQ(QRNDialog::AddTimer(f.window, 100), 0u);  // no list
  BaseExtraList* list = QRNDialog::CreateExtraList(f.window);
  EXPECT_EQ(QRNDialog::AddTimer(f.window, 100), 1u);
  EXPECT_EQ(QRNDialog::AddTimer(f.window, 100), 2u);
  // With 1 removed and 2 still in use, the next timer gets 1 again and not 3.
  list->RemoveExtra(QRNDialog::FindTimer(f.window, 1));
  EXPECT_EQ(QRNDialog::FindTimer(f.window, 1), nullptr);
  EXPECT_EQ(QRNDialog::AddTimer(f.window, 100), 1u);
  EXPECT_EQ(QRNDialog::AddTimer(nullptr, 100), 0u);
}

TEST(QRNDialog, SubWindowCopiesTheTemplateControlsIntoItsParent) {
  Win32DialogTemplate t;
  t.style = WS_POPUP;
  t.cx = 100;
  t.cy = 50;
  t.items = {
      {4001, "Edit", "abc", WS_VISIBLE | WS_TABSTOP, 0, 10, 10, 40, 12},
      {4002, "ComboBox", "", WS_VISIBLE | CBS_DROPDOWNLIST, 0, 10, 30, 40, 60},
  };
  Win32RegisterDialogTemplate(MAKEINTRESOURCEA(64001), t);
  WindowFixture f;
  QRNSubWindow sub;
  EXPECT_FALSE(sub.CreateFromTemplate(64001));  // no parent or instance yet
  sub.m_parent = f.window;
  // A non-null instance is all this test needs; the template comes from the registration above,
  // not from a loaded module.
  sub.m_instance = reinterpret_cast<HINSTANCE>(1);
  sub.m_x = 20;
  sub.m_y = 5;
  ASSERT_TRUE(sub.CreateFromTemplate(64001));
  HWND edit = GetDlgItem(f.window, 4001);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(GetDlgItem(f.window, 4002), nullptr);
  EXPECT_EQ(sub.m_controls.GetCount(), 2u);
  char text[16] = "";
  GetWindowTextA(edit, text, sizeof(text));
  EXPECT_STREQ(text, "abc");
  // The template item did not ask for WS_VSCROLL, so the bit must have been added while the combo
  // box was created.
  EXPECT_NE(GetWindowLongPtrA(GetDlgItem(f.window, 4002), GWL_STYLE) & WS_VSCROLL, 0);
  RECT rect{};
  GetWindowRect(edit, &rect);
  // GetWindowRect answers in screen coordinates. Mapping from null, the screen, with a count of 2
  // converts both corners of the rectangle to the parent's client coordinates.
  MapWindowPoints(nullptr, f.window, reinterpret_cast<LPPOINT>(&rect), 2);
  // The edit sits at 10 dialog units plus the offset of 20. Dialog units scale with the font, so
  // the check is a lower bound and not an exact pixel.
  EXPECT_GT(rect.left, 20);  // template position plus the offset
  sub.EnableControls(false);
  EXPECT_FALSE(IsWindowEnabled(edit));
  sub.DestroyControls();
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(sub.m_controls.GetCount(), 0u);
}

TEST(QRNDialog, ToolWindowsOwnedByTheMainWindowComeToTheTop) {
  HWND mainWindow = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  QRNDialog::SetMainWindow(mainWindow);
  EXPECT_TRUE(BringToolWindowsToTop());  // none yet
  HWND tool = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, mainWindow, nullptr, nullptr, nullptr);
  HWND other = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // The result turns false once the main window owns a visible tool window. The window named other
  // has no owner, so it is not one of them.
  EXPECT_FALSE(BringToolWindowsToTop());
  DestroyWindow(other);
  DestroyWindow(tool);
  // The main window is kept in static state, so it is cleared before the handle dies and later
  // tests do not meet a stale one.
  QRNDialog::SetMainWindow(nullptr);
  DestroyWindow(mainWindow);
}
