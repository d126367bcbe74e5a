/*
 * Runs a modal script editor: a rich edit control for the text, an output pane for compiler
 * messages and a status bar, with storing and compiling left to the handler. Keys arrive as
 * EN_MSGFILTER notifications in OnNotify and menu choices as WM_COMMAND in OnCommand; both end in
 * the same Save and Compile. m_lastSaved starts as the given text and then holds what the handler
 * last accepted, and Exit compares against it. The layout is recorded once, before the first move,
 * and LayoutControls derives positions from it afterwards.
 */
#include "Mondrel/Script/EditDlg.h"

#include <cstdio>

#include "Mondrel/Script/ScriptEditProcs.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32RichEdit.h"
#include "Platform/Win32/Win32RichEditParagraph.h"

namespace MRScript {

namespace {

constexpr size_t kEditTitleSize = 260;
constexpr int kEditTabStops = 32;
constexpr LONG kEditTabTwips = 300;
constexpr int kEditStatusRightPart = 100;
// Posted to itself after a key or click reached the text: shows the caret line then.
constexpr UINT kEditCaretMessage = WM_APP + 0x41;

// The title cut to what a 260-character buffer holds.
std::string BoundedEditTitle(std::string title) {
  // One place is left for the terminator, so a title of 300 characters becomes 259.
  if (title.size() > kEditTitleSize - 1) title.resize(kEditTitleSize - 1);
  return title;
}

std::string FormatEditTitle(const char* format, const char* value) {
  char title[kEditTitleSize] = "";
  std::snprintf(title, sizeof title, format, value);
  return title;
}

void RunEditDlg(HWND parent, const std::string& title, const std::string& text, IEditDlgUIHandler* handler) {
  EditDlg dialog(title, text, handler);
  dialog.DoModal(EditDlg::kResource, parent);
}

}  // namespace

// Takes a reference on the handler that the destructor gives back, and asks once whether the text
// is read-only. The title is bounded a second time because the suffix can push it past the limit.
EditDlg::EditDlg(const std::string& title, const std::string& text, IEditDlgUIHandler* handler)
    : m_title(BoundedEditTitle(title)), m_lastSaved(text), m_handler(handler) {
  if (m_handler != nullptr) {
    m_handler->IncRefCount();
    m_readOnly = m_handler->IsReadOnly();
  }
  if (m_readOnly) m_title = BoundedEditTitle(m_title + kReadOnlySuffix);
}

EditDlg::~EditDlg() {
  if (m_handler != nullptr) m_handler->DecRefCount();
}

// Order matters here: the text goes in before the event mask is set, so loading it raises no
// selection notices; the layout is recorded before any move, while the controls still stand as the
// template placed them.
void EditDlg::OnInitDialog() {
  HWND dialog = GetWindow();
  m_textControl = GetItem(kText);
  m_menu = GetMenu(dialog);
  m_statusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", dialog, kStatusBar);
  SetWindowTextA(dialog, m_title.c_str());

  PARAFORMAT paragraph{};
  paragraph.cbSize = sizeof paragraph;
  paragraph.dwMask = PFM_TABSTOPS;
  paragraph.cTabCount = kEditTabStops;
  // Tab stops at even steps: 300, 600 and so on up to 9600 twips, which is 15 points apart.
  for (int i = 0; i < kEditTabStops; ++i) paragraph.rgxTabs[i] = kEditTabTwips * (i + 1);
  SendMessageA(m_textControl, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
  SetWindowTextA(m_textControl, m_lastSaved.c_str());
  // Key and mouse events are what make the control send EN_MSGFILTER, on which FilterKey and the
  // caret line depend.
  SendMessageA(m_textControl, EM_SETEVENTMASK, 0, ENM_SELCHANGE | ENM_KEYEVENTS | ENM_MOUSEEVENTS);
  SubclassScriptEdit(m_textControl, &KeepSelectionEditProc);

  HWND output = GetItem(kOutput);
  SetWindowTextA(output, "");
  SendMessageA(output, EM_SETEVENTMASK, 0, ENM_SELCHANGE);
  if (m_readOnly) SendMessageA(m_textControl, EM_SETREADONLY, TRUE, 0);

  RecordLayout();
  int placement[4] = {};
  if (LoadWindowPlacement(kPlacement, placement)) {
    // A changed size makes Windows send WM_SIZE, which lays the controls out; without a stored
    // placement that has to be done directly.
    MoveWindow(dialog, placement[0], placement[1], placement[2], placement[3], TRUE);
  } else {
    LayoutControls();
  }
  UpdateMenu();
  ShowCaretLine();
}

// Vertical places of the pane, its label and its close button are kept as distances up from the
// client bottom. With a client height of 400 and a pane from 300 to 390, m_outputTop is 100 and
// m_outputBottom is 10.
void EditDlg::RecordLayout() {
  HWND dialog = GetWindow();
  RECT client{};
  GetClientRect(dialog, &client);
  const RECT text = ControlRectInClient(dialog, m_textControl);
  const RECT output = ControlRectInClient(dialog, GetItem(kOutput));
  const RECT label = ControlRectInClient(dialog, GetItem(kOutputLabel));
  const RECT close = ControlRectInClient(dialog, GetItem(kCloseOutput));
  m_textLeft = text.left;
  m_textTop = text.top;
  m_textRightMargin = client.right - text.right;
  m_textBottomMargin = client.bottom - text.bottom;
  m_outputLeft = output.left;
  m_outputTop = client.bottom - output.top;
  m_outputBottom = client.bottom - output.bottom;
  m_outputRightMargin = client.right - output.right;
  m_labelLeft = label.left;
  m_labelBottom = client.bottom - label.top;
  m_closeRight = client.right - close.left;
  m_closeBottom = client.bottom - close.top;
  m_layoutTaken = true;
}

void EditDlg::LayoutControls() {
  HWND dialog = GetWindow();
  if (dialog == nullptr || !m_layoutTaken) return;  // sized before the layout was taken
  RECT client{};
  GetClientRect(dialog, &client);
  int barHeight = 0;
  if (m_statusBar != nullptr) {
    RECT bar{};
    GetWindowRect(m_statusBar, &bar);
    barHeight = bar.bottom - bar.top;
    // Each part is given by its right edge, and -1 runs the last one to the window's edge; the
    // caret line gets the last 100 pixels.
    const int parts[2] = {client.right - kEditStatusRightPart, -1};
    SendMessageA(m_statusBar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  }
  HWND output = GetItem(kOutput);
  HWND label = GetItem(kOutputLabel);
  HWND close = GetItem(kCloseOutput);
  // The status bar is not part of the recorded distances, so its height comes off separately. With
  // the pane hidden the text reaches down to where the pane would end: client 600, bar 20 and
  // m_outputBottom 10 give 570.
  const int textBottom = client.bottom - barHeight - (m_outputShown ? m_textBottomMargin : m_outputBottom);
  MoveWindow(m_textControl, m_textLeft, m_textTop, client.right - m_textRightMargin - m_textLeft,
             textBottom - m_textTop, TRUE);
  // In the same example with m_outputTop 100, the pane starts at 480 and is 90 high.
  MoveWindow(output, m_outputLeft, client.bottom - barHeight - m_outputTop,
             client.right - m_outputRightMargin - m_outputLeft, m_outputTop - m_outputBottom, TRUE);
  const RECT labelArea = ControlRectInClient(dialog, label);
  MoveWindow(label, m_labelLeft, client.bottom - barHeight - m_labelBottom, labelArea.right - labelArea.left,
             labelArea.bottom - labelArea.top, TRUE);
  const RECT closeArea = ControlRectInClient(dialog, close);
  MoveWindow(close, client.right - m_closeRight, client.bottom - barHeight - m_closeBottom,
             closeArea.right - closeArea.left, closeArea.bottom - closeArea.top, TRUE);
  const int show = m_outputShown ? SW_SHOW : SW_HIDE;
  ShowWindow(output, show);
  ShowWindow(label, show);
  ShowWindow(close, show);
}

bool EditDlg::TextHasFocus() const { return m_textControl != nullptr && GetFocus() == m_textControl; }

// What is enabled depends on focus, selection and pane state, so callers run this again after such
// changes.
void EditDlg::UpdateMenu() {
  if (m_menu == nullptr) return;
  auto enable = [this](int id, bool on) { EnableMenuItem(m_menu, UINT(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(kSave, !m_readOnly && m_handler != nullptr);
  enable(kCompile, m_handler != nullptr);
  if (TextHasFocus()) {
    CHARRANGE selection{};
    SendMessageA(m_textControl, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    const bool selected = selection.cpMin != selection.cpMax;
    enable(kUndo, SendMessageA(m_textControl, EM_CANUNDO, 0, 0) != 0);
    enable(kRedo, SendMessageA(m_textControl, EM_CANREDO, 0, 0) != 0);
    enable(kCut, selected);
    enable(kCopy, selected);
    enable(kPaste, SendMessageA(m_textControl, EM_CANPASTE, 0, 0) != 0);
    // Delete stays enabled without a selection because OnCommand then removes the character after
    // the caret.
    enable(kDelete, true);
  } else {
    CHARRANGE selection{};
    SendMessageA(GetItem(kOutput), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    enable(kCopy, selection.cpMin != selection.cpMax);
    for (int id : {kUndo, kRedo, kCut, kPaste, kDelete}) enable(id, false);
  }
  CheckMenuItem(m_menu, UINT(kOutputPane), MF_BYCOMMAND | (m_outputShown ? MF_CHECKED : MF_UNCHECKED));
  for (int id : {kFind, kFindNext, kGoTo}) enable(id, false);
}

void EditDlg::ShowCaretLine() {
  if (m_statusBar == nullptr || m_textControl == nullptr) return;
  CHARRANGE selection{};
  SendMessageA(m_textControl, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  const LRESULT line = SendMessageA(m_textControl, EM_EXLINEFROMCHAR, 0, selection.cpMin);
  const LRESULT lines = SendMessageA(m_textControl, EM_GETLINECOUNT, 0, 0);
  char text[64] = "";
  std::snprintf(text, sizeof text, "Line %d\\%d", int(line) + 1, int(lines));
  SendMessageA(m_statusBar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(text));
}

void EditDlg::SetStatus(const char* text) {
  if (m_statusBar != nullptr) SendMessageA(m_statusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

std::string EditDlg::WindowText() const { return GetWindowTextFixed(m_textControl); }

void EditDlg::ShowOutput(bool show) {
  m_outputShown = show;
  UpdateMenu();
  LayoutControls();
}

// The pane opens after a success too, so the compiler's output can be read either way.
bool EditDlg::CompileAndShow(const std::string& text) {
  if (m_handler == nullptr) return false;
  std::string output;
  const bool compiled = m_handler->Compile(text, output);
  SetWindowTextA(GetItem(kOutput), output.c_str());
  ShowOutput(true);
  return compiled;
}

void EditDlg::Compile() {
  const std::string text = WindowText();
  if (text.empty()) return;
  SetStatus("Compiling...");
  SetStatus(CompileAndShow(text) ? "Compile Succeeded" : "Compile Failed");
}

// Compiles first, and a failed compile blocks the save unless the user confirms. An empty text
// skips the compiler and is handed on as an empty string. The handler stores the same text that
// was compiled, not a second read of the control.
void EditDlg::Save() {
  SetStatus("Saving...");
  // A read-only text is never stored, whichever way the save was asked for.
  if (m_readOnly) {
    SetStatus("Save Canceled");
    return;
  }
  const std::string text = WindowText();
  std::string stored;
  bool allowed = true;
  if (!text.empty()) {
    const bool compiled = m_handler == nullptr || CompileAndShow(text);
    if (!compiled) {
      allowed = MessageBoxA(GetWindow(), "Compilation failed - are you sure you want to save?", "Save Warning",
                            MB_YESNO | MB_ICONWARNING) == IDYES;
    }
    stored = text;
  }
  if (!allowed) {
    SetStatus("Save Canceled");
  } else if (m_handler == nullptr) {
    SetStatus("Save Succeeded");
  } else if (m_handler->Save(stored)) {
    // Updated only after the handler accepted the text, so that Exit still asks after a failed
    // save.
    m_lastSaved = stored;
    SetStatus("Save Succeeded");
  } else {
    MessageBoxA(GetWindow(), "Save failed, make sure the file is not read only and/or checked out.", "Save Error",
                MB_OK | MB_ICONERROR);
    SetStatus("Save Failed");
  }
}

void EditDlg::Exit() {
  const std::string text = WindowText();
  if (!text.empty() && text != m_lastSaved &&
      MessageBoxA(GetWindow(), "Are you sure you wish to discard your changes?", "Exit Warning",
                  MB_YESNO | MB_ICONWARNING) != IDYES) {
    return;
  }
  // Saved only once leaving is certain, and before End, while the window is still there to be
  // measured.
  SaveWindowPlacement(GetWindow(), kPlacement);
  End(false);
}

bool EditDlg::FilterKey(UINT message, WPARAM key) {
  if (message != WM_KEYDOWN) return false;
  if (key == VK_TAB) {
    // The tab is inserted here and the key reported as consumed, so the control does not act on it
    // too; with a read-only text the key is just swallowed. TRUE makes the insertion undoable.
    if (!m_readOnly) SendMessageA(m_textControl, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\t"));
    return true;
  }
  // A negative key state means Ctrl is down, so the shortcuts below need it.
  if (GetKeyState(VK_CONTROL) >= 0) return false;
  if (key == 'S' || key == 'G') {
    Save();
    return true;
  }
  if (key == VK_F7) {
    Compile();
    return true;
  }
  return false;
}

INT_PTR EditDlg::OnNotify(const NMHDR* header) {
  if (header == nullptr) return FALSE;
  HWND output = GetItem(kOutput);
  if (header->hwndFrom == m_textControl && header->code == EN_MSGFILTER) {
    const auto* filter = reinterpret_cast<const MSGFILTER*>(header);
    const bool consumed = FilterKey(filter->msg, filter->wParam);
    switch (filter->msg) {
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
        // Posted so that the control has acted on the message first.
        PostMessageA(GetWindow(), kEditCaretMessage, 0, 0);
        break;
      default:
        break;
    }
    // A dialog procedure's return value only says whether the message was handled; the answer for
    // the control goes through SetMessageResult. A non-zero answer to EN_MSGFILTER makes the
    // control drop the key.
    SetMessageResult(consumed ? 1 : 0);
    return TRUE;
  }
  if (header->code == EN_SELCHANGE && (header->hwndFrom == m_textControl || header->hwndFrom == output)) {
    UpdateMenu();
    return TRUE;
  }
  return FALSE;
}

bool EditDlg::OnCommand(int id, int code) {
  const bool textFocused = TextHasFocus();
  if ((id == kText || id == kOutput) && code == EN_KILLFOCUS) {
    UpdateMenu();
    return true;
  }
  switch (id) {
    case kSave:
      Save();
      return true;
    case kCopy:
      SendMessageA(textFocused ? m_textControl : GetItem(kOutput), WM_COPY, 0, 0);
      return true;
    case kCut:
    case kPaste:
    case kUndo:
    case kRedo:
      // With the focus elsewhere these commands do nothing yet still count as handled, so the base
      // class does not see them.
      if (textFocused) {
        const UINT message = id == kCut ? WM_CUT : id == kPaste ? WM_PASTE : id == kUndo ? EM_UNDO : EM_REDO;
        SendMessageA(m_textControl, message, 0, 0);
      }
      return true;
    case kDelete:
      if (textFocused) {
        CHARRANGE selection{};
        SendMessageA(m_textControl, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
        // An empty selection is widened by one character, from 5-5 to 5-6, so Delete removes what
        // follows the caret.
        if (selection.cpMin == selection.cpMax) {
          ++selection.cpMax;
          SendMessageA(m_textControl, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
        }
        SendMessageA(m_textControl, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
      }
      return true;
    case kSelectAll: {
      HWND focus = GetFocus();
      HWND output = GetItem(kOutput);
      if (focus == m_textControl || focus == output) {
        CHARRANGE all{0, -1};
        SendMessageA(focus, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
      }
      return true;
    }
    case kCloseOutput:
      ShowOutput(false);
      return true;
    case kOutputPane:
      ShowOutput(!m_outputShown);
      return true;
    case kCompile:
      Compile();
      return true;
    case kExit:
    // The dialog manager turns Esc into IDCANCEL, so Esc gets the same question about unsaved
    // changes.
    case IDCANCEL:
      Exit();
      return true;
    default:
      return false;
  }
}

INT_PTR EditDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      break;  // the modal default shows the window
    case WM_SIZE:
      // The bar docks itself to the new size first, because LayoutControls reads its height.
      if (m_statusBar != nullptr) SendMessageA(m_statusBar, WM_SIZE, wParam, lParam);
      LayoutControls();
      return TRUE;
    case WM_NEXTDLGCTL:
      // Claiming the message keeps the dialog manager from moving the focus off the text.
      if (TextHasFocus()) {
        SetMessageResult(0);
        return TRUE;
      }
      break;
    case WM_NOTIFY:
      return OnNotify(reinterpret_cast<const NMHDR*>(lParam));
    case kEditCaretMessage:
      ShowCaretLine();
      UpdateMenu();
      return TRUE;
    case WM_COMMAND:
      if (OnCommand(LOWORD(wParam), HIWORD(wParam))) return TRUE;
      break;
    default:
      break;
  }
  return ModalDialog::DialogProc(message, wParam, lParam);
}

void EditScript(HWND parent, const char* scriptName, const std::string& text, IEditDlgUIHandler* handler) {
  RunEditDlg(parent, FormatEditTitle("Editing script %s", scriptName != nullptr ? scriptName : "<unknown>"), text, handler);
}

void EditFragment(HWND parent, const char* owner, const std::string& text, IEditDlgUIHandler* handler) {
  // An empty owner is treated like a null one here, whereas EditScript replaces only a null name.
  RunEditDlg(parent, FormatEditTitle("Editing fragment attached to %s", owner != nullptr && owner[0] != '\0' ? owner : "<nothing>"),
                text, handler);
}

void EditResultScript(HWND parent, const char* owner, const std::string& text, IEditDlgUIHandler* handler) {
  RunEditDlg(parent,
                FormatEditTitle("Editing result script attached to %s", owner != nullptr && owner[0] != '\0' ? owner : "<nothing>"),
                text, handler);
}

}  // namespace MRScript
