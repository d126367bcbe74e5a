#include "Mondrel/Script/ScriptEditProcs.h"

#include <vector>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"

namespace MRScript {

namespace {

WNDPROC ScriptEditPreviousProcedure(HWND window) {
  auto* data = static_cast<DialogExtraDialogData*>(QRNDialog::GetExtraData(window, kDialogExtraDialogData));
  return data != nullptr ? reinterpret_cast<WNDPROC>(data->m_word) : nullptr;
}

// Passes message on; on WM_DESTROY the previous procedure goes back first.
LRESULT PassToPreviousEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
  if (list == nullptr) return false;
  const LONG_PTR previous = GetWindowLongPtrA(control, GWLP_WNDPROC);
  list->AddExtra(new DialogExtraDialogData(static_cast<uintptr_t>(previous)));
  SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
  return true;
}

LRESULT CALLBACK KeepSelectionEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return PassToPreviousEditProc(window, message, wParam, lParam) & ~LRESULT(DLGC_HASSETSEL);
  return PassToPreviousEditProc(window, message, wParam, lParam);
}

LRESULT CALLBACK ScriptNameEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR) {
    const auto c = static_cast<unsigned char>(wParam);
    DWORD start = 0, end = 0;
    SendMessageA(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    bool refused = !IsScriptNameLetterOrDigit(c) && c != '_' && c != '\b';
    if (c >= '0' && c <= '9' && start == 0) refused = true;
    if (c != '\b' && size_t(GetWindowTextLengthA(window)) >= kMaxScriptNameLength && start == end) refused = true;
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
  for (char c : name)
    if (!IsScriptNameLetterOrDigit(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

bool IsAcceptableDocumentation(const std::string& text) { return text.find_first_of("{}") == std::string::npos; }

std::string GetWindowTextFixed(HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  std::vector<char> buffer(size_t(length) + 1, '\0');
  const int read = GetWindowTextA(window, buffer.data(), length + 1);
  return std::string(buffer.data(), size_t(read > 0 ? read : 0));
}

}  // namespace MRScript
