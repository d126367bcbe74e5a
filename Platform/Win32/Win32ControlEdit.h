#pragma once
// Internal: the state of an "Edit" control, shared with the rich edit control
// that builds on it. Not a public header.

#include "Platform/Win32/Win32WindowManager.h"

#include <string>

namespace Win32Internal {

class EditState : public ControlState {
 public:
  std::string m_text;
  size_t m_selectionStart = 0;
  size_t m_selectionEnd = 0;
  size_t m_limit = 0x7FFFFFFE;
  bool m_isModified = false;
  std::string m_undoText;
  bool m_canUndo = false;
  bool m_canRedo = false;  // the last change was undone (one level, as undo)
  char m_passwordChar = 0;
  WORD m_leftMargin = 0, m_rightMargin = 0;
  bool m_isRich = false;   // a rich edit: change notifications follow m_eventMask
  DWORD m_eventMask = 0;   // ENM_* of a rich edit
  virtual ~EditState() = default;
};

// Sends an EN_* notification as the control's kind allows.
void EditNotify(HWND window, const EditState& state, WORD code);

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace Win32Internal
