/*
 * Restricts what can be typed into script name and documentation edits, and checks finished texts.
 * SubclassScriptEdit keeps a control's former window procedure in its extra data, and the
 * replacement procedures hand on through PassToPreviousEditProc whatever they do not refuse. The
 * filters look at single typed characters, so text that gets in another way, such as WM_PASTE, is
 * left to the IsAcceptable functions, which look at the whole string.
 */
#include "Mondrel/Script/ScriptEditProcs.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/misc/TextCompileReader.h"

namespace MRScript {

namespace {

WNDPROC ScriptEditPreviousProcedure(HWND window) {
  auto* data = static_cast<DialogExtraDialogData*>(QRNDialog::GetExtraData(window, kDialogExtraDialogData));
  return data != nullptr ? reinterpret_cast<WNDPROC>(data->m_word) : nullptr;
}

// Passes message on; on WM_DESTROY the previous procedure goes back first.
LRESULT PassToPreviousEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Fetched before DestroyExtraList below removes the element that stores it; otherwise WM_DESTROY
  // could not be passed on.
  WNDPROC previous = ScriptEditPreviousProcedure(window);
  if (message == WM_DESTROY) {
    if (previous != nullptr) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    QRNDialog::DestroyExtraList(window);
  }
  if (previous == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(previous, window, message, wParam, lParam);
}

bool IsScriptNameLetterOrDigit(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}


}  // namespace

bool SubclassScriptEdit(HWND control, WNDPROC procedure) {
  if (control == nullptr || procedure == nullptr) return false;
  BaseExtraList* list = QRNDialog::CreateExtraList(control);
  // A control that already has a list is refused. Subclassing it twice with one procedure would
  // store that procedure as its own predecessor, and each message would then recurse without end.
  if (list == nullptr) return false;
  const LONG_PTR previous = GetWindowLongPtrA(control, GWLP_WNDPROC);
  // Stored before the procedure is switched, so the first message to reach the new one finds its
  // predecessor.
  list->AddExtra(new DialogExtraDialogData(static_cast<uintptr_t>(previous)));
  SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
  return true;
}

LRESULT CALLBACK KeepSelectionEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Without DLGC_HASSETSEL the dialog manager does not select the whole text when Tab moves the
  // focus here.
  if (message == WM_GETDLGCODE) return PassToPreviousEditProc(window, message, wParam, lParam) & ~LRESULT(DLGC_HASSETSEL);
  return PassToPreviousEditProc(window, message, wParam, lParam);
}

LRESULT CALLBACK ScriptNameEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR) {
    const auto c = static_cast<unsigned char>(wParam);
    DWORD start = 0, end = 0;
    SendMessageA(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Characters past ASCII are letters to the script compiler; the whole name is checked on OK.
    bool refused = wParam < 0x80 && !IsScriptNameLetterOrDigit(c) && c != '_' && c != '\b';
    // A digit may not become the first character. This also covers typing over a selection that
    // begins at 0.
    if (wParam < 0x80 && c >= '0' && c <= '9' && start == 0) refused = true;
    // At full length a character is still let through when it replaces a selection, since the name
    // does not grow, and backspace only shortens it.
    if (wParam != '\b' && size_t(GetWindowTextLengthA(window)) >= kMaxScriptNameLength && start == end) refused = true;
    if (refused) {
      MessageBeep(MB_OK);
      return 0;
    }
  }
  return PassToPreviousEditProc(window, message, wParam, lParam);
}

LRESULT CALLBACK DocStringEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && (wParam == '{' || wParam == '}')) {
    MessageBeep(MB_OK);
    return 0;
  }
  return PassToPreviousEditProc(window, message, wParam, lParam);
}

bool IsAcceptableScriptName(const std::string& name) {
  if (name.empty() || name.size() > kMaxScriptNameLength) return false;
  if (name[0] >= '0' && name[0] <= '9') return false;
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsScriptNameLetterOrDigit(c) || c == '_') {
      ++i;
      continue;
    }
    // Every well-formed character past ASCII is a letter to the script compiler.
    size_t length = 0;
    bool valid = false;
    TextCompileReader::DecodeCharacter(name, i, length, valid);
    // A length of 1 is an ASCII character the test above turned down, such as a space or "-". This
    // also keeps the loop moving, as i advances by at least 2. With a two-byte letter after "Ab_",
    // i goes from 3 to 5.
    if (!valid || length < 2) return false;
    i += length;
  }
  return true;
}

std::string DescribeScriptNameProblem(const std::string& name, const char* what) {
  // An empty result means the name is acceptable.
  if (IsAcceptableScriptName(name)) return std::string();
  return std::string("\"") + name + "\" cannot be a " + what +
         ": a script name starts with a letter or \"_\", goes on with letters, digits and \"_\" (UTF-8 letters "
         "too), and is at most " + std::to_string(kMaxScriptNameLength) + " bytes long.";
}

bool IsAcceptableDocumentation(const std::string& text) { return text.find_first_of("{}") == std::string::npos; }

std::string GetWindowTextFixed(HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  std::vector<char> buffer(size_t(length) + 1, '\0');
  const int read = GetWindowTextA(window, buffer.data(), length + 1);
  // Built from the count really copied, because GetWindowTextLengthA may report more than the text
  // holds and the rest of the buffer would end up in the string as zero bytes.
  return std::string(buffer.data(), size_t(read > 0 ? read : 0));
}

}  // namespace MRScript
