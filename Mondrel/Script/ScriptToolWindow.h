#pragma once
// MRScript::Internal::ScriptToolWindow: what the script manager's modeless
// windows share: the window they made (null while closed), bringing it up
// and closing it from the owner's side. The object outlives its window.
// UI thread only.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

namespace MRScript::Internal {

class ScriptToolWindow {
 public:
  ScriptToolWindow(const ScriptToolWindow&) = delete;
  ScriptToolWindow& operator=(const ScriptToolWindow&) = delete;

  // Shows the window and brings it to the top; false when it has none or it did not come up.
  bool ShowOnTop();
  // Closes a window still open and forgets it (the manager's end); the
  // window's procedure no longer reaches the object.
  void Detach();
  HWND GetWindow() const { return m_window; }

 protected:
  ScriptToolWindow() = default;
  ~ScriptToolWindow() = default;
  // Makes the modeless window of dialog resource over parent unless one is
  // open; self is the procedure's WM_INITDIALOG parameter.
  void Create(HWND parent, int resource, DLGPROC procedure, LPARAM self);

  HWND m_window = nullptr;
};

}  // namespace MRScript::Internal
