// The progress window of long UI-thread operations (see ProgressDialog.h).

#include "Mondrel/misc/DialogFramework/ProgressDialog.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

// The window carries the cancelled state as this property, not the ProgressDialog object, so a
// dialog made anew by Show starts out uncancelled.
constexpr const char kCancelledProperty[] = "ProgressCancelled";

// Shows itself when made; a Cancel button of the template marks the window cancelled.
INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) ShowWindow(dialog, SW_SHOW);
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    // The stored 1 only has to be non-null, because GetPropA answers null for a missing property.
    // The window stays open; closing it is left to the caller.
    SetPropA(dialog, kCancelledProperty, reinterpret_cast<HANDLE>(1));
    return 1;
  }
  return 0;
}

}  // namespace

ProgressDialog::ProgressDialog(HINSTANCE instance, HWND owner, int32_t first, int32_t last, int32_t step,
                               uint16_t templateId)
    : m_first(first), m_last(last), m_step(step), m_instance(instance), m_owner(owner), m_templateId(templateId) {
  InitCommonControls();
}

ProgressDialog::~ProgressDialog() { Close(); }

void ProgressDialog::Show() {
  // Without this a second Show would overwrite the handle of the window still open, and Close
  // could no longer reach it.
  Close();
  m_dialog = CreateDialogParamA(m_instance, MAKEINTRESOURCEA(m_templateId), m_owner, &ProgressDialogProc, 0);
  if (m_dialog == nullptr) return;
  m_bar = GetDlgItem(m_dialog, kBarControl);
  if (m_bar != nullptr) {
    // MAKELPARAM keeps the low 16 bits of each bound: 0..70000 would reach the bar as 0..4464.
    SendMessageA(m_bar, PBM_SETRANGE, 0, MAKELPARAM(m_first, m_last));
    SendMessageA(m_bar, PBM_SETSTEP, WPARAM(m_step), 0);
  } else {
    MessageBoxA(m_owner, "Invalid Progress Dialog.", "Progress Tracking Error", MB_OK | MB_TASKMODAL);
  }
  SetForegroundWindow(m_dialog);
}

void ProgressDialog::SetTitle(const char* text) {
  if (m_dialog == nullptr || text == nullptr) return;
  SetWindowTextA(m_dialog, text);
  UpdateWindow(m_dialog);
}

void ProgressDialog::SetText(const char* text) {
  if (m_dialog == nullptr || text == nullptr) return;
  HWND line = GetDlgItem(m_dialog, kTextControl);
  if (line == nullptr) return;
  SetWindowTextA(line, text);
  // Sends the pending WM_PAINT at once; otherwise the new text would wait until the caller's
  // thread dispatches messages.
  UpdateWindow(line);
}

void ProgressDialog::SetRange(int32_t first, int32_t last) {
  m_first = first;
  m_last = last;
  // Before Show there is no bar; the stored values then reach it when Show makes one.
  if (m_bar != nullptr) SendMessageA(m_bar, PBM_SETRANGE, 0, MAKELPARAM(first, last));
}

void ProgressDialog::Reset() {
  if (m_bar != nullptr) SendMessageA(m_bar, PBM_SETPOS, WPARAM(m_first), 0);
}

void ProgressDialog::SetPos(int32_t position) {
  if (m_bar != nullptr) SendMessageA(m_bar, PBM_SETPOS, WPARAM(position), 0);
}

void ProgressDialog::Step() {
  if (m_bar != nullptr) SendMessageA(m_bar, PBM_STEPIT, 0, 0);
}

void ProgressDialog::Close() {
  if (m_dialog != nullptr) DestroyWindow(m_dialog);
  // The null handles turn the other calls into no-ops and make IsCancelled answer false, so a
  // caller has to ask before closing.
  m_dialog = nullptr;
  m_bar = nullptr;
}

bool ProgressDialog::IsCancelled() const {
  return m_dialog != nullptr && GetPropA(m_dialog, kCancelledProperty) != nullptr;
}
