#pragma once
// ProgressDialog: the modeless progress window that long operations on the
// UI thread show while they run (the heightmap editor, the file copy, lip
// sync, the check-in). The template is the caller's: 3166 holds a bar
// alone, 3238 a line of text (control 2217) above the bar; the bar is
// control 31007. There is no message loop: the caller pushes every change in
// from its own loop and each text change repaints at once. A template with a
// Cancel button (IDCANCEL) lets the caller's loop ask IsCancelled.
// Every call other than Show and Close does nothing while the dialog is not
// shown. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class ProgressDialog {
 public:
  static constexpr uint16_t kBarTemplate = 3166;      // a bar alone
  static constexpr uint16_t kTextBarTemplate = 3238;  // a line of text above the bar
  static constexpr int kBarControl = 31007;
  static constexpr int kTextControl = 2217;

  // Stores the values and makes sure the common controls are registered;
  // no window yet. instance holds the template, owner (may be null) owns the dialog.
  ProgressDialog(HINSTANCE instance, HWND owner, int32_t first, int32_t last, int32_t step, uint16_t templateId);
  // Closes a dialog that is still shown.
  ~ProgressDialog();
  ProgressDialog(const ProgressDialog&) = delete;
  ProgressDialog& operator=(const ProgressDialog&) = delete;

  // Destroys a window still open and makes a new one from the template; the
  // bar gets first..last and the step. A template without the bar shows
  // "Invalid Progress Dialog." and leaves the bar unset.
  void Show();
  // The dialog's caption; null changes nothing.
  void SetTitle(const char* text);
  // The text line (control 2217); nothing without that control or for null.
  void SetText(const char* text);
  // Stores the range and gives it to the bar (which keeps 16 bits of last).
  void SetRange(int32_t first, int32_t last);
  // Moves the bar to first.
  void Reset();
  void SetPos(int32_t position);
  // Advances the bar by the step; past last it starts again from first.
  void Step();
  // Destroys the window when there is one; the object may be shown again.
  void Close();
  // Whether the shown window's Cancel button was pressed (the caller's loop dispatches the click).
  bool IsCancelled() const;

  HWND GetWindow() const { return m_dialog; }
  HWND GetBar() const { return m_bar; }
  int32_t GetFirst() const { return m_first; }
  int32_t GetLast() const { return m_last; }

 private:
  HWND m_dialog = nullptr;
  HWND m_bar = nullptr;
  int32_t m_first = 0;
  int32_t m_last = 0;
  int32_t m_step = 0;
  HINSTANCE m_instance = nullptr;
  HWND m_owner = nullptr;
  uint16_t m_templateId = 0;
};
