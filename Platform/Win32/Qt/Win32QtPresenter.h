#pragma once
// The desktop presenter of the window layer: shows the headless window model
// with Qt 6 Widgets and feeds a person's input back as ordinary messages.
// This header includes no Qt, so the program can start the presenter without
// seeing Qt itself.
//
// Threads: create, use and destroy the presenter on the thread that owns the
// windows and runs the message loop (the UI thread); it becomes the
// presenter thread of the window manager.

#include "Platform/Win32/Win32Window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Win32QtPresenterImpl;

// A picture of a window as the presenter draws it.
struct Win32QtImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top-down, width * height
};

class Win32QtPresenter {
 public:
  // True when a desktop can be shown: DISPLAY or WAYLAND_DISPLAY is set, or
  // QT_QPA_PLATFORM names a platform plugin (offscreen included).
  static bool IsDisplayAvailable();
  // Starts the presenter when IsDisplayAvailable(), else returns null and the
  // window layer stays headless. argc/argv go to QApplication and must outlive
  // the presenter (Qt keeps them).
  static std::unique_ptr<Win32QtPresenter> StartIfDisplayAvailable(int& argc, char** argv);

  // Creates the QApplication when none exists, installs itself as the window
  // observer and mirrors the windows that already exist.
  Win32QtPresenter(int& argc, char** argv);
  ~Win32QtPresenter();
  Win32QtPresenter(const Win32QtPresenter&) = delete;
  Win32QtPresenter& operator=(const Win32QtPresenter&) = delete;

  // True when a person can answer (a real display, not "offscreen"): message
  // boxes and popup menus then wait for the person. Common dialogs are Qt's
  // on every platform (offscreen too; AnswerCommonDialog answers them there).
  bool IsInteractive() const;
  // Shows the program's current cursor (SetCursor, ShowCursor) and processes
  // pending desktop events (painting, input) without waiting.
  void ProcessEvents();
  // Waits (up to 30 s) for a common dialog the presenter shows (Open, Save,
  // folder, colour) and answers it as a person would: with a file or folder
  // path, or a colour "#rrggbb". For tests; call it from any thread but the
  // presenter's. False when no dialog opened or it did not close.
  bool AnswerCommonDialog(const std::string& value);
  // Draws a window (a top-level window with its menu bar, or a control) as it
  // is shown now. False when the window is not presented.
  bool Grab(HWND window, Win32QtImage* image);
  // Saves Grab's picture as a PNG file (UTF-8 path), scaled down (smoothly,
  // keeping its proportions) to fit maxWidth x maxHeight when both are above 0.
  // False on failure.
  bool SaveScreenshot(HWND window, const std::string& path, int maxWidth = 0, int maxHeight = 0);
  // The titles the window's menu bar draws now, left to right (UTF-8, "&"
  // marks kept); a title moved into the bar's overflow menu is not drawn and
  // not listed. Empty for a window without a menu bar or not presented.
  std::vector<std::string> MenuBarTitles(HWND window);
  // True when an installed font has a glyph for every character of a UTF-8 text.
  bool CanDisplay(const std::string& text) const;

  // A person's input as the desktop delivers it to the window's widget: a
  // left or right click (press and release) at a point of the window's client
  // area, or a key press and release (Qt::Key value and its text). The window
  // manager receives it as posted messages; the caller's message loop
  // dispatches them. False when the window is not presented.
  bool Click(HWND window, POINT clientPoint, bool isRightButton = false);
  bool PressKey(HWND window, int qtKey, const std::string& text = std::string());

 private:
  std::unique_ptr<Win32QtPresenterImpl> m_impl;
};
