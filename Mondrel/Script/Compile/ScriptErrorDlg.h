#pragma once
// MRScript::ErrorDlg: the script error window (442), the compiler's output
// of a compile started elsewhere, resizable, with a button that copies the
// text to the clipboard; its placement is kept under "Ostrel Script Error
// Window". UI thread.

#include <string>

#include "Mondrel/Script/ScriptDialog.h"
#include "Platform/Win32/Win32.h"

namespace MRScript {

class ErrorDlg : public ModalDialog {
 public:
  static constexpr uint16_t kResource = 442;
  static constexpr int kText = 5542;
  static constexpr int kCopy = 1019;
  static constexpr const char* kPlacement = "Ostrel Script Error Window";

  explicit ErrorDlg(std::string text) : m_text(std::move(text)) {}
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void RecordLayout();
  void LayoutControls();
  void CopyToClipboard();

  std::string m_text;
  // Distances kept on resizing, in client pixels.
  int m_textLeft = 0, m_textTop = 0, m_textRightMargin = 0, m_textBottomMargin = 0;
  int m_buttonsBottom = 0, m_okRight = 0, m_copyLeft = 0;
};

// Runs the error window over window with a copy of text; nothing for an empty text.
void ShowErrorDlg(HWND window, const std::string& text);

}  // namespace MRScript
