/*
 * Shows a text in a resizable window that can copy it to the clipboard and remembers its
 * placement. RecordLayout takes the controls' distances from the window's edges at WM_INITDIALOG,
 * and LayoutControls applies them at each later WM_SIZE. ShowErrorDlg is the entry point and opens
 * no window for an empty text.
 */
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"

#include <cstring>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Platform/Win32/Win32Clipboard.h"

namespace MRScript {

INT_PTR ErrorDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND dialog = GetWindow();
  switch (message) {
    case WM_INITDIALOG: {
      SetDlgItemTextA(dialog, kText, m_text.c_str());
      // Must come before the stored placement is applied: MoveWindow can raise WM_SIZE, and
      // LayoutControls needs the distances of the original layout.
      RecordLayout();
      int placement[4] = {};
      if (LoadWindowPlacement(kPlacement, placement))
        MoveWindow(dialog, placement[0], placement[1], placement[2], placement[3], TRUE);
      break;
    }
    case WM_SIZE:
      LayoutControls();
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kCopy && HIWORD(wParam) == 0) {
        CopyToClipboard();
        return TRUE;
      }
      // The placement is saved while the window still exists; the base class handles the command
      // afterwards.
      if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == 0)
        SaveWindowPlacement(dialog, kPlacement);
      break;
    default:
      break;
  }
  return ModalDialog::DialogProc(message, wParam, lParam);
}

void ErrorDlg::RecordLayout() {
  HWND dialog = GetWindow();
  RECT client{};
  GetClientRect(dialog, &client);
  const RECT text = ControlRectInClient(dialog, GetItem(kText));
  const RECT ok = ControlRectInClient(dialog, GetItem(IDOK));
  const RECT copy = ControlRectInClient(dialog, GetItem(kCopy));
  m_textLeft = text.left;
  m_textTop = text.top;
  m_textRightMargin = client.right - text.right;
  m_textBottomMargin = client.bottom - text.bottom;
  // Measured to the buttons' top edge, not their bottom: client height 300 with OK at 265 gives
  // 35, so at height 500 the buttons go to 465.
  m_buttonsBottom = client.bottom - ok.top;
  m_okRight = client.right - ok.left;
  m_copyLeft = copy.left;
}

void ErrorDlg::LayoutControls() {
  HWND dialog = GetWindow();
  if (dialog == nullptr || m_buttonsBottom == 0) return;  // sized before the layout was taken
  RECT client{};
  GetClientRect(dialog, &client);
  HWND text = GetItem(kText);
  HWND ok = GetItem(IDOK);
  HWND copy = GetItem(kCopy);
  const RECT okArea = ControlRectInClient(dialog, ok);
  const RECT copyArea = ControlRectInClient(dialog, copy);
  MoveWindow(text, m_textLeft, m_textTop, client.right - m_textRightMargin - m_textLeft,
             client.bottom - m_textBottomMargin - m_textTop, TRUE);
  MoveWindow(ok, client.right - m_okRight, client.bottom - m_buttonsBottom, okArea.right - okArea.left,
             okArea.bottom - okArea.top, TRUE);
  // Copy keeps its left edge but shares OK's distance from the bottom, so both stay on one line.
  MoveWindow(copy, m_copyLeft, client.bottom - m_buttonsBottom, copyArea.right - copyArea.left,
             copyArea.bottom - copyArea.top, TRUE);
}

void ErrorDlg::CopyToClipboard() {
  if (!OpenClipboard(GetWindow())) return;
  EmptyClipboard();
  // The clipboard takes its own copy of the terminated text.
  if (!m_text.empty()) SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(const_cast<char*>(m_text.c_str())));
  CloseClipboard();
}

void ShowErrorDlg(HWND window, const std::string& text) {
  if (text.empty()) return;
  ErrorDlg dialog(text);
  dialog.DoModal(ErrorDlg::kResource, window);
}

}  // namespace MRScript
