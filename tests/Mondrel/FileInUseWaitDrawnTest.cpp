// The wait for a file that another process holds, as the desktop presenter
// draws it (Qt offscreen): the file's path and the time waited show their
// texts, Cancel shows, the other windows of the thread are disabled while it
// waits and enabled again after, and Cancel gives the failed result.

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/OffscreenPresenter.h"
#include "Mondrel/OtherProcessHold.h"
#include "Mondrel/misc/VersionControl/CheckInRecords.h"
#include "Platform/Win32/Win32.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tests/Mondrel/ModalDialogScript.h"

namespace {

constexpr int kPathText = 1231;
constexpr int kTimeText = 1232;

std::string TextOf(HWND dialog, int id) {
  char text[300] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

uint32_t Pixel(COLORREF colour) {
  return 0xFF000000u | (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
}

bool IsDark(uint32_t pixel) {
  const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return r + g + b < 3 * 110;
}

// What the user sees of one control: its rectangle in the dialog's picture.
struct ControlPicture {
  bool visible = false;
  int dark = 0;      // pixels of text or frame colour
  int face = 0;      // pixels of the dialog's face colour
  int pixels = 0;
};

ControlPicture Picture(const Win32QtImage& image, HWND dialog, int id) {
  ControlPicture picture;
  HWND control = GetDlgItem(dialog, id);
  picture.visible = control != nullptr && IsWindowVisible(control);
  if (control == nullptr) return picture;
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  const uint32_t face = Pixel(GetSysColor(COLOR_BTNFACE));
  for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, image.height); ++y) {
    for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, image.width); ++x) {
      const uint32_t pixel = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
      ++picture.pixels;
      if (IsDark(pixel)) ++picture.dark;
      if (pixel == face) ++picture.face;
    }
  }
  return picture;
}

// Runs the thread's messages until the time text reads wanted (at most limitMs).
bool WaitForTimeText(Win32QtPresenter& presenter, HWND dialog, const std::string& wanted, int limitMs) {
  for (int waited = 0; waited < limitMs; waited += 20) {
    SettlePresenter(presenter);
    if (TextOf(dialog, kTimeText) == wanted) return true;
    Sleep(20);
  }
  return false;
}

}  // namespace

TEST(FileInUseWaitDrawn, TheWaitShowsThePathTheTimeAndCancelWhileAnotherProcessHoldsTheFile) {
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories("Data");
  std::ofstream("Data/Main.qdm", std::ios::binary) << std::string(64, 'x');
  // The holder starts before the presenter's threads do.
  OtherProcessHold holder("Data/Main.qdm");
  ASSERT_TRUE(holder.IsHolding());
  auto presenter = StartOffscreenPresenter();
  HWND other = CreateWindowExA(0, "Static", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  SetFileInUseCancelAllowed(true);
  std::string path, firstTime, laterTime, title;
  ControlPicture pathPicture, timePicture, cancelPicture, emptyPicture;
  bool otherDisabled = false, cancelEnabled = false, ticked = false;
  int opened = 0;
  HANDLE result = nullptr;
  {
    ModalDialogScript script({[&](HWND dialog) {
      SettlePresenter(*presenter);
      path = TextOf(dialog, kPathText);
      firstTime = TextOf(dialog, kTimeText);
      char caption[300] = "";
      GetWindowTextA(dialog, caption, sizeof caption);
      title = caption;
      otherDisabled = !IsWindowEnabled(other);
      cancelEnabled = IsWindowEnabled(GetDlgItem(dialog, IDCANCEL));
      // One tick later the file is still held: the dialog stays and counts on.
      ticked = WaitForTimeText(*presenter, dialog, "01 Waiting", 3000);
      laterTime = TextOf(dialog, kTimeText);
      Win32QtImage image;
      if (presenter->Grab(dialog, &image)) {
        pathPicture = Picture(image, dialog, kPathText);
        timePicture = Picture(image, dialog, kTimeText);
        cancelPicture = Picture(image, dialog, IDCANCEL);
      }
      // The same path control without its text: what the text itself draws.
      SetDlgItemTextA(dialog, kPathText, "");
      SettlePresenter(*presenter);
      if (presenter->Grab(dialog, &image)) emptyPicture = Picture(image, dialog, kPathText);
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }});
    result = WaitForFileInUse("Data\\Main.qdm");
    opened = script.Opened();
  }
  const DWORD error = GetLastError();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(result, INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, DWORD(ERROR_CANCELLED));
  EXPECT_EQ(path, "Data\\Main.qdm");
  EXPECT_EQ(firstTime, "00 Waiting");
  EXPECT_TRUE(ticked) << laterTime;
  // The title names the account that owns the file: the test's own, which made it.
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(title, std::string("File in use by '") + account->pw_name + "'");
  EXPECT_TRUE(otherDisabled);
  EXPECT_TRUE(cancelEnabled);
  EXPECT_TRUE(IsWindowEnabled(other));
  // The texts are drawn: dark glyph pixels inside each static, none once the path's text is gone.
  EXPECT_TRUE(pathPicture.visible);
  EXPECT_TRUE(timePicture.visible);
  EXPECT_TRUE(cancelPicture.visible);
  EXPECT_GT(pathPicture.dark, 20);
  EXPECT_GT(timePicture.dark, 20);
  EXPECT_LT(emptyPicture.dark, pathPicture.dark / 4);
  EXPECT_GT(emptyPicture.face, emptyPicture.pixels / 2);
  // The Cancel button: its frame and label stand out from the face.
  EXPECT_GT(cancelPicture.dark, 20);
  EXPECT_LT(cancelPicture.face, cancelPicture.pixels);
  DestroyWindow(other);
  presenter->ProcessEvents();
  presenter.reset();
}
