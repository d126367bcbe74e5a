/*
 * Handles the messages of two dialogs: one shows a version line and the credits, the other takes
 * the size of its bitmap. Both prepare themselves in WM_INITDIALOG and call ShowWindow last, so
 * their contents and size are set by then.
 */
#include "Mondrel/misc/MainWindow/AboutDialog.h"

#include "Platform/Win32/Win32Version.h"

#include <cstdio>
#include <vector>

const char kAboutCreditsText[] =
    "Tarnwick, the world and data editor of Vardel.\r\n"
    "\r\n"
    "Built by the Tarnwick team for the designers of Vardel.\r\n"
    "Thanks to everyone who tested the editor and reported what broke.";

namespace {

constexpr int kTextBufferSize = 512;
constexpr double kFallbackFileVersion = 0.94;
constexpr char kProgramFileName[] = "Tarnwick.exe";
constexpr char kProductVersionKey[] = "\\StringFileInfo\\040904b0\\ProductVersion";

// text must have room for kTextBufferSize characters, the limit given to snprintf on both paths.
void FormatVersionLine(char* text) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(kProgramFileName, &handle);
  if (size > 0) {
    std::vector<char> block(size);
    LPVOID value = nullptr;
    UINT length = 0;
    if (GetFileVersionInfoA(kProgramFileName, handle, size, block.data()) &&
        VerQueryValueA(block.data(), kProductVersionKey, &value, &length) && value != nullptr) {
      // value points into block, so the string is copied out before block is freed on return.
      std::snprintf(text, kTextBufferSize, "Version %s", static_cast<const char*>(value));
      return;
    }
  }
  // Reached when the file has no version data or lacks the key; the line then ends in 0.94.
  std::snprintf(text, kTextBufferSize, "Current Master/Plug-in Version %.02f", kFallbackFileVersion);
}

}  // namespace

INT_PTR CALLBACK AboutDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG: {
      char text[kTextBufferSize] = {};
      FormatVersionLine(text);
      SetDlgItemTextA(window, kAboutVersionItem, text);
      SetDlgItemTextA(window, kAboutCreditsItem, kAboutCreditsText);
      ShowWindow(window, SW_SHOW);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        DestroyWindow(window);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK SplashDialogProc(HWND window, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (message != WM_INITDIALOG) return FALSE;
  RECT windowRect = {};
  RECT bitmapRect = {};
  GetWindowRect(window, &windowRect);
  GetWindowRect(GetDlgItem(window, kSplashBitmapItem), &bitmapRect);
  const int width = bitmapRect.right - bitmapRect.left;
  const int height = bitmapRect.bottom - bitmapRect.top;
  // Keeps the window's centre in place: a window 400 wide at 100 with a bitmap 300 wide moves to
  // 100 + (400 - 300) / 2 = 150. A bitmap wider than the window makes the difference negative and
  // moves the edge left.
  const int left = windowRect.left + ((windowRect.right - windowRect.left) - width) / 2;
  const int top = windowRect.top + ((windowRect.bottom - windowRect.top) - height) / 2;
  MoveWindow(window, left, top, width, height, TRUE);
  ShowWindow(window, SW_SHOW);
  return TRUE;
}
