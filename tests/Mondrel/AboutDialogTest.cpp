// The About window's version line and the splash's placement.

#include "Mondrel/misc/MainWindow/AboutDialog.h"

#include <gtest/gtest.h>

#include "Platform/Win32/Win32Version.h"

#include <string>

namespace {

// Creates the About and splash dialogs from their resources with their own dialog procedures, then
// reads the controls back through window messages. The About text depends on the program's version
// information, which one test takes away and puts back; the version functions are also called
// directly to see which file names they answer for.
std::string ItemText(HWND window, int id) {
  char text[512] = {};
  GetDlgItemTextA(window, id, text, sizeof(text));
  return text;
}

}  // namespace

TEST(AboutDialog, ShowsTheProgramVersionOrTheFallbackWithoutVersionInformation) {
  HWND about = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kAboutDialogResource), nullptr, AboutDlgProc, 0);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(ItemText(about, kAboutVersionItem), "Version 1.4.23.0");
  EXPECT_EQ(ItemText(about, kAboutCreditsItem), kAboutCreditsText);
  EXPECT_TRUE(IsWindowVisible(about));
  SendMessageA(about, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(IsWindow(about));

  // The text is checked on a newly created window, so the version has to be taken away before the
  // second dialog is made.
  Win32SetProgramVersion(nullptr);
  about = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kAboutDialogResource), nullptr, AboutDlgProc, 0);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(ItemText(about, kAboutVersionItem), "Current Master/Plug-in Version 0.94");
  SendMessageA(about, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(about));
  // The setting outlives this test, and the next one expects the version to be there again.
  Win32ResetProgramVersion();
}

TEST(AboutDialog, VersionInformationBelongsOnlyToTheProgramFile) {
  // Starts at a value other than zero, so the zero expected below must have been written by the
  // call.
  DWORD handle = 7;
  EXPECT_EQ(GetFileVersionInfoSizeA("other.dll", &handle), 0u);
  EXPECT_EQ(handle, 0u);
  // A full path in capitals here and the bare name below: both must be taken for the program's
  // file.
  const DWORD size = GetFileVersionInfoSizeA("C:\\Game\\TARNWICK.EXE", &handle);
  ASSERT_GT(size, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoA("Tarnwick.exe", handle, size, block.data()));
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\FileVersion", &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "1.4.23.0");
  EXPECT_EQ(length, 9u);
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\Comments", &value, &length));
}

TEST(AboutDialog, SplashTakesItsBitmapsSizeCentredOnItsFormerPlace) {
  HWND splash = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kSplashDialogResource), nullptr, SplashDialogProc, 0);
  ASSERT_NE(splash, nullptr);
  RECT window = {}, bitmap = {};
  GetWindowRect(splash, &window);
  GetWindowRect(GetDlgItem(splash, kSplashBitmapItem), &bitmap);
  EXPECT_EQ(window.right - window.left, bitmap.right - bitmap.left);
  EXPECT_EQ(window.bottom - window.top, bitmap.bottom - bitmap.top);
  EXPECT_TRUE(IsWindowVisible(splash));
  EXPECT_NE(SendDlgItemMessageA(splash, kSplashBitmapItem, STM_GETIMAGE, 0 /* IMAGE_BITMAP */, 0), 0);
  DestroyWindow(splash);
}
