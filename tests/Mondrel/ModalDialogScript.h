#pragma once
// Drives modal dialogs from a test: each dialog created on the thread while
// the script lives (but the child dialogs placed inside others) gets the next step, run inside its modal loop once its
// WM_INITDIALOG is done (through a message posted to a helper window). A
// step acts on the dialog like a user (types, clicks, ends it).

#include "Platform/Win32/Win32.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class ModalDialogScript {
 public:
  using Step = std::function<void(HWND dialog)>;

  // dialogClasses: window classes besides the standard dialog's whose windows also take steps.
  explicit ModalDialogScript(std::vector<Step> steps, std::vector<std::string> dialogClasses = {}) {
    Current() = this;
    m_steps = std::move(steps);
    m_dialogClasses = std::move(dialogClasses);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &HelperProc;
    windowClass.lpszClassName = "ModalDialogScriptHelper";
    RegisterClassA(&windowClass);
    m_helper = CreateWindowExA(0, "ModalDialogScriptHelper", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    m_hook = SetWindowsHookExA(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
  }
  ~ModalDialogScript() {
    UnhookWindowsHookEx(m_hook);
    DestroyWindow(m_helper);
    Current() = nullptr;
  }
  ModalDialogScript(const ModalDialogScript&) = delete;
  ModalDialogScript& operator=(const ModalDialogScript&) = delete;

  // How many dialogs ran their loop while the script lived.
  int Opened() const { return m_opened; }

 private:
  static ModalDialogScript*& Current() {
    static ModalDialogScript* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    ModalDialogScript* script = Current();
    if (code == HCBT_CREATEWND && script != nullptr) {
      char name[32] = {};
      GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
      bool dialog = std::strcmp(name, "#32770") == 0;
      for (const std::string& other : script->m_dialogClasses) dialog = dialog || other == name;
      if (dialog) {
        PostMessageA(script->m_helper, WM_APP, 0, LPARAM(wParam));
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static LRESULT CALLBACK HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ModalDialogScript* script = Current();
    if (message == WM_APP && script != nullptr) {
      // Dialogs gone before their loop ran (message boxes a test hook answered) take no step.
      HWND dialog = reinterpret_cast<HWND>(lParam);
      if (!IsWindow(dialog)) return 0;
      // Panes a dialog places inside itself (child dialogs) are no dialogs a person answers.
      if ((GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD) != 0) return 0;
      const size_t index = size_t(script->m_opened++);
      if (index < script->m_steps.size()) script->m_steps[index](dialog);
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }

  std::vector<Step> m_steps;
  std::vector<std::string> m_dialogClasses;
  HWND m_helper = nullptr;
  HHOOK m_hook = nullptr;
  int m_opened = 0;
};
