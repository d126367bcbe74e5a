// The "Edit" control: single- and multi-line text with a selection, a
// length limit, read-only state, one level of undo and the EM_* messages.
// Positions and lengths count bytes of the UTF-8 text.

#include "Platform/Win32/Win32Controls.h"

#include "Platform/Win32/Win32WindowManager.h"
#include "Platform/Win32/Win32ControlEdit.h"
#include "Platform/Win32/Win32RichEdit.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace Win32Internal;

namespace {


DWORD StyleOf(HWND window) { return (DWORD)GetWindowLongA(window, GWL_STYLE); }

bool IsMultiline(HWND window) { return (StyleOf(window) & ES_MULTILINE) != 0; }

// Start of the UTF-8 character before a position, and end of the one after it.
size_t PreviousCharacter(const std::string& text, size_t position) {
  if (position == 0) return 0;
  size_t p = position - 1;
  while (p > 0 && ((unsigned char)text[p] & 0xC0) == 0x80) --p;
  if (p > 0 && text[p] == '\n' && text[p - 1] == '\r') --p;
  return p;
}

size_t NextCharacter(const std::string& text, size_t position) {
  if (position >= text.size()) return text.size();
  if (text[position] == '\r' && position + 1 < text.size() && text[position + 1] == '\n') return position + 2;
  size_t p = position + 1;
  while (p < text.size() && ((unsigned char)text[p] & 0xC0) == 0x80) ++p;
  return p;
}

std::vector<size_t> LineStarts(const std::string& text) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  return starts;
}

size_t LineEnd(const std::string& text, size_t start) {
  size_t end = text.find('\n', start);
  if (end == std::string::npos) return text.size();
  if (end > start && text[end - 1] == '\r') --end;
  return end;
}

void SyncWindowText(HWND window, EditState& state) {
  DefWindowProcA(window, WM_SETTEXT, 0, (LPARAM)state.m_text.c_str());
}

void Changed(HWND window, EditState& state) {
  state.m_isModified = true;
  SyncWindowText(window, state);
  EditNotify(window, state, EN_UPDATE);
  EditNotify(window, state, EN_CHANGE);
}

// Replaces the selection with text, cut to the limit; false when nothing fits.
bool ReplaceSelection(HWND window, EditState& state, std::string text, bool canUndo) {
  DWORD style = StyleOf(window);
  if (style & ES_UPPERCASE)
    for (char& c : text) c = (char)toupper((unsigned char)c);
  if (style & ES_LOWERCASE)
    for (char& c : text) c = (char)tolower((unsigned char)c);
  if (!(style & ES_MULTILINE)) {
    size_t line = text.find_first_of("\r\n");
    if (line != std::string::npos) text.resize(line);
  }
  size_t start = std::min(state.m_selectionStart, state.m_selectionEnd);
  size_t end = std::max(state.m_selectionStart, state.m_selectionEnd);
  size_t room = state.m_limit - std::min(state.m_limit, state.m_text.size() - (end - start));
  bool cut = text.size() > room;
  if (cut) {
    size_t n = room;
    while (n > 0 && n < text.size() && ((unsigned char)text[n] & 0xC0) == 0x80) --n;  // whole characters only
    text.resize(n);
  }
  if (text.empty() && start == end) {
    if (cut) NotifyParentCommand(window, EN_MAXTEXT);
    return false;
  }
  if (canUndo) {
    state.m_undoText = state.m_text;
    state.m_canUndo = true;
    state.m_canRedo = false;
  }
  state.m_text.replace(start, end - start, text);
  state.m_selectionStart = state.m_selectionEnd = start + text.size();
  Changed(window, state);
  if (cut) NotifyParentCommand(window, EN_MAXTEXT);
  return true;
}

}  // namespace

namespace Win32Internal {

void EditNotify(HWND window, const EditState& state, WORD code) {
  if (state.m_isRich) {
    // ENM_CHANGE 0x1, ENM_UPDATE 0x2; focus notifications always go out.
    if (code == EN_CHANGE && !(state.m_eventMask & 0x1)) return;
    if (code == EN_UPDATE && !(state.m_eventMask & 0x2)) return;
  }
  NotifyParentCommand(window, code);
}

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    EditState* state = AttachControl<EditState>(window);
    auto* create = (CREATESTRUCTA*)lParam;
    if (state && create->lpszName && !IS_INTRESOURCE(create->lpszName)) state->m_text = create->lpszName;
    if (state && (create->style & ES_PASSWORD)) state->m_passwordChar = '*';
  }
  EditState* state = ControlOf<EditState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  std::string& text = state->m_text;
  switch (message) {
    case WM_NCCREATE:
      DefWindowProcA(window, message, wParam, lParam);
      return TRUE;
    case WM_SETTEXT:
      text = lParam ? (const char*)lParam : "";
      state->m_selectionStart = state->m_selectionEnd = 0;
      state->m_isModified = false;
      state->m_canUndo = false;
      state->m_canRedo = false;
      SyncWindowText(window, *state);
      if (!IsMultiline(window) || state->m_isRich) {
        EditNotify(window, *state, EN_UPDATE);
        EditNotify(window, *state, EN_CHANGE);
      }
      return TRUE;
    case WM_GETTEXT:
      return CopyText(text, (LPSTR)lParam, (int)wParam);
    case WM_GETTEXTLENGTH:
      return (LRESULT)text.size();
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      const MSG* msg = (const MSG*)lParam;
      if (IsMultiline(window) && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
          (StyleOf(window) & ES_WANTRETURN))
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case EM_GETSEL: {
      DWORD start = (DWORD)std::min(state->m_selectionStart, state->m_selectionEnd);
      DWORD end = (DWORD)std::max(state->m_selectionStart, state->m_selectionEnd);
      if (wParam) *(DWORD*)wParam = start;
      if (lParam) *(DWORD*)lParam = end;
      return MAKELRESULT(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL: {
      long start = (long)(int)wParam, end = (long)(int)lParam;
      long size = (long)text.size();
      if (start == -1) {
        // Removes the selection, leaving the caret where it was.
        state->m_selectionStart = state->m_selectionEnd;
      } else {
        if (end < 0 || end > size) end = size;
        if (start > size) start = size;
        state->m_selectionStart = (size_t)std::min(start, end);
        state->m_selectionEnd = (size_t)std::max(start, end);
      }
      Notify(window, Win32WindowChange::Selection);
      return 0;
    }
    case EM_REPLACESEL:
      ReplaceSelection(window, *state, lParam ? (const char*)lParam : "", wParam != 0);
      return 0;
    case EM_LIMITTEXT:
      state->m_limit = wParam ? (size_t)wParam : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return (LRESULT)state->m_limit;
    case EM_GETMODIFY:
      return state->m_isModified;
    case EM_SETMODIFY:
      state->m_isModified = wParam != 0;
      return 0;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(window);
      SetWindowLongA(window, GWL_STYLE, (LONG)(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      return TRUE;
    }
    case EM_GETLINECOUNT:
      return IsMultiline(window) ? (LRESULT)LineStarts(text).size() : 1;
    case EM_LINEINDEX: {
      std::vector<size_t> starts = LineStarts(text);
      long line = (long)(int)wParam;
      if (line < 0) line = (long)EditProc(window, EM_LINEFROMCHAR, (WPARAM)-1, 0);
      return line < (long)starts.size() ? (LRESULT)starts[(size_t)line] : -1;
    }
    case EM_LINEFROMCHAR: {
      size_t position = (int)wParam < 0 ? std::min(state->m_selectionStart, state->m_selectionEnd) : (size_t)wParam;
      std::vector<size_t> starts = LineStarts(text);
      auto it = std::upper_bound(starts.begin(), starts.end(), position);
      return (LRESULT)(it - starts.begin()) - 1;
    }
    case EM_LINELENGTH: {
      size_t position = (int)wParam < 0 ? state->m_selectionStart : (size_t)wParam;
      if (position > text.size()) return 0;
      std::vector<size_t> starts = LineStarts(text);
      size_t start = *(std::upper_bound(starts.begin(), starts.end(), position) - 1);
      return (LRESULT)(LineEnd(text, start) - start);
    }
    case EM_GETLINE: {
      std::vector<size_t> starts = LineStarts(text);
      if (!lParam || wParam >= starts.size()) return 0;
      WORD size = *(WORD*)lParam;
      size_t start = starts[wParam];
      size_t n = std::min<size_t>(LineEnd(text, start) - start, size);
      memcpy((char*)lParam, text.data() + start, n);  // no terminator, as on Windows
      return (LRESULT)n;
    }
    case EM_CANUNDO:
      return state->m_canUndo;
    case EM_UNDO:
    case WM_UNDO: {
      if (!state->m_canUndo) return FALSE;
      std::swap(text, state->m_undoText);
      state->m_selectionStart = state->m_selectionEnd = text.size();
      Changed(window, *state);
      state->m_canRedo = true;
      return TRUE;
    }
    case EM_REDO: {
      // The undone change comes back; undo can take it away again.
      if (!state->m_isRich || !state->m_canRedo) return FALSE;
      std::swap(text, state->m_undoText);
      state->m_selectionStart = state->m_selectionEnd = text.size();
      Changed(window, *state);
      state->m_canRedo = false;
      return TRUE;
    }
    case EM_CANREDO:
      return state->m_isRich && state->m_canRedo;
    case EM_EMPTYUNDOBUFFER:
      state->m_canUndo = false;
      state->m_undoText.clear();
      return 0;
    case EM_SETPASSWORDCHAR:
      state->m_passwordChar = (char)wParam;
      Notify(window, Win32WindowChange::Content);
      return 0;
    case EM_GETPASSWORDCHAR:
      return (unsigned char)state->m_passwordChar;
    case EM_SETMARGINS:
      if (wParam & 1) state->m_leftMargin = LOWORD(lParam);
      if (wParam & 2) state->m_rightMargin = HIWORD(lParam);
      return 0;
    case EM_GETMARGINS:
      return MAKELRESULT(state->m_leftMargin, state->m_rightMargin);
    case EM_GETFIRSTVISIBLELINE:
    case EM_SCROLLCARET:
    case EM_LINESCROLL:
    case EM_SETTABSTOPS:
      return message == EM_GETFIRSTVISIBLELINE ? 0 : TRUE;
    case EM_GETRECT: {
      if (lParam) GetClientRect(window, (LPRECT)lParam);
      return 0;
    }
    case EM_POSFROMCHAR: {
      std::vector<size_t> starts = LineStarts(text);
      size_t position = std::min<size_t>(wParam, text.size());
      size_t line = (size_t)(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin()) - 1;
      return MAKELRESULT((WORD)(state->m_leftMargin + 6 * (position - starts[line])), (WORD)(13 * line));
    }
    case EM_CHARFROMPOS: {
      std::vector<size_t> starts = LineStarts(text);
      size_t line = std::min<size_t>((size_t)std::max(0, GET_Y_LPARAM(lParam) / 13), starts.size() - 1);
      size_t column = (size_t)std::max(0, (GET_X_LPARAM(lParam) - state->m_leftMargin + 3) / 6);
      size_t position = std::min(starts[line] + column, LineEnd(text, starts[line]));
      return MAKELRESULT((WORD)position, (WORD)line);
    }
    case WM_CHAR: {
      if (StyleOf(window) & ES_READONLY) return 0;
      unsigned ch = (unsigned)wParam;
      if (ch == VK_BACK) {
        if (state->m_selectionStart == state->m_selectionEnd) {
          if (state->m_selectionStart == 0) return 0;
          state->m_selectionStart = PreviousCharacter(text, state->m_selectionStart);
        }
        ReplaceSelection(window, *state, "", true);
        return 0;
      }
      if (ch == '\r') {
        if (IsMultiline(window)) ReplaceSelection(window, *state, "\r\n", true);
        return 0;
      }
      if (ch == '\t' && !IsMultiline(window)) return 0;
      if (ch < 0x20 && ch != '\t') return 0;
      if ((StyleOf(window) & ES_NUMBER) && (ch < '0' || ch > '9')) return 0;
      // Characters beyond ASCII arrive as code points; store them as UTF-8.
      std::string utf8;
      if (ch < 0x80) {
        utf8 = std::string(1, (char)ch);
      } else if (ch < 0x800) {
        utf8 = {(char)(0xC0 | (ch >> 6)), (char)(0x80 | (ch & 0x3F))};
      } else if (ch < 0x10000) {
        utf8 = {(char)(0xE0 | (ch >> 12)), (char)(0x80 | ((ch >> 6) & 0x3F)), (char)(0x80 | (ch & 0x3F))};
      } else {
        utf8 = {(char)(0xF0 | (ch >> 18)), (char)(0x80 | ((ch >> 12) & 0x3F)), (char)(0x80 | ((ch >> 6) & 0x3F)),
                (char)(0x80 | (ch & 0x3F))};
      }
      ReplaceSelection(window, *state, utf8, true);
      return 0;
    }
    case WM_KEYDOWN: {
      bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      size_t caret = state->m_selectionEnd;
      switch (wParam) {
        case VK_DELETE:
          if (StyleOf(window) & ES_READONLY) return 0;
          if (state->m_selectionStart == state->m_selectionEnd)
            state->m_selectionEnd = NextCharacter(text, state->m_selectionEnd);
          ReplaceSelection(window, *state, "", true);
          return 0;
        case VK_LEFT: caret = PreviousCharacter(text, caret); break;
        case VK_RIGHT: caret = NextCharacter(text, caret); break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = text.size(); break;
        default: return 0;
      }
      state->m_selectionEnd = caret;
      if (!shift) state->m_selectionStart = caret;
      Notify(window, Win32WindowChange::Selection);
      return 0;
    }
    case WM_CUT:
    case WM_COPY: {
      size_t start = std::min(state->m_selectionStart, state->m_selectionEnd);
      size_t end = std::max(state->m_selectionStart, state->m_selectionEnd);
      if (start == end || state->m_passwordChar) return 0;
      Win32SetClipboardText(text.substr(start, end - start).c_str());
      if (message == WM_CUT && !(StyleOf(window) & ES_READONLY)) ReplaceSelection(window, *state, "", true);
      return 0;
    }
    case WM_PASTE: {
      if (StyleOf(window) & ES_READONLY) return 0;
      std::string pasted;
      if (Win32GetClipboardText(&pasted)) ReplaceSelection(window, *state, pasted, true);
      return 0;
    }
    case WM_CLEAR:
      if (!(StyleOf(window) & ES_READONLY)) ReplaceSelection(window, *state, "", true);
      return 0;
    case WM_LBUTTONDOWN:
      if (GetFocus() != window) SetFocus(window);
      return 0;
    case WM_SETFOCUS:
      NotifyParentCommand(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParentCommand(window, EN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace Win32Internal
