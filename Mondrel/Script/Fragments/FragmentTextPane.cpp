/*
 * Holds one fragment's text in m_text and keeps it in step with an edit control while a window
 * exists. Functions that need the current text call StoreEditText first, so the edit wins while it
 * is shown and m_text serves afterwards. GetFragment turns that text into a fragment record, and
 * HandleMessage sends it to the handler for compiling. Create and Destroy bracket the window, and
 * the text survives both.
 */
#include "Mondrel/Script/Fragments/FragmentTextPane.h"

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"

namespace MRScript {

namespace {

// The placeholder's top-left corner in window's client coordinates.
bool PlaceholderOrigin(HWND window, int placeholder, POINT& origin) {
  HWND control = GetDlgItem(window, placeholder);
  if (control == nullptr) return false;
  RECT rect{};
  GetWindowRect(control, &rect);
  // GetWindowRect reports screen coordinates, and a null source window tells MapWindowPoints to
  // convert from those. The two points are the rectangle's corners.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  origin = {rect.left, rect.top};
  return true;
}

}  // namespace

FragmentTextPane::FragmentTextPane(uint32_t formID) : m_formID(formID) {}

FragmentScriptInfo::Pointer FragmentTextPane::GetFragment(const FragmentScriptInfo::Pointer& stored, bool makeNew,
                                                     const std::string* text) {
  std::string held;
  if (text != nullptr) {
    held = *text;
  } else {
    GetFragmentText(held);
  }
  if (held.empty()) return FragmentScriptInfo::Pointer();
  // Unchanged text returns the stored record itself, so a caller can compare pointers to see
  // whether anything was edited.
  if (stored && stored->present != 0 && stored->code == held) return stored;
  FragmentScriptInfo::Pointer base = stored && stored->present != 0 ? stored : FragmentScriptInfo::Pointer();
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (!base && vm != nullptr) {
    FragmentScriptMap& map = vm->GetFragmentScriptMap();
    // The record made earlier is reused only while the map still names the same script for this
    // form. After a change of script it no longer fits, and another is made if makeNew allows it.
    if (m_made && SameText(m_made->scriptName, map.GetScriptName(m_formID))) {
      base = m_made;
    } else if (makeNew) {
      // This call changes the map, so it depends on makeNew; a caller that only compares does not
      // add a function to the form.
      map.AddFragment(m_formID, m_made);
      base = m_made;
    }
  }
  // Records others hold are never changed: an edit is a new record.
  FragmentScriptInfo::Pointer fragment(base ? new FragmentScriptInfo(*base)
                                            : new FragmentScriptInfo(std::string(), std::string(), true));
  fragment->SetCode(held);
  fragment->sourceLoaded = 1;
  return fragment;
}

FragmentTextPane::~FragmentTextPane() { Destroy(); }

bool FragmentTextPane::Create(HWND window, int placeholder, uint32_t option, IFragmentUIHandler* handler) {
  // An earlier window is closed first, which saves its edit text into m_text; that text then fills
  // the new edit below.
  Destroy();
  m_handler = handler;
  m_option = option;
  POINT origin{};
  if (window == nullptr || !PlaceholderOrigin(window, placeholder, origin)) return false;
  auto controls = std::make_unique<QRNSubWindow>();
  controls->m_instance = GetModuleHandleA(nullptr);
  controls->m_parent = window;
  controls->m_x = origin.x;
  controls->m_y = origin.y;
  controls->m_anchor = GetDlgItem(window, placeholder);
  if (!controls->CreateFromTemplate(kTemplate)) return false;
  // The window members are set only once the template has been copied, so HasWindow stays false
  // after a failed Create.
  m_controls = std::move(controls);
  m_window = window;
  SetWindowTextA(Control(kTextEdit), m_text.c_str());
  SendMessageA(Control(kTextEdit), EM_SETREADONLY, option == kEditable ? FALSE : TRUE, 0);
  SetWindowTextA(Control(kResultText), "");
  m_result.clear();
  return true;
}

void FragmentTextPane::Destroy() {
  if (m_window == nullptr) return;
  // The text must be read before the controls are reset, because it comes from the edit itself.
  // The handler is released last.
  StoreEditText();
  m_controls.reset();
  m_window = nullptr;
  m_handler = nullptr;
}

void FragmentTextPane::Show(bool show) {
  if (!m_controls) return;
  for (HWND control : m_controls->m_controls) {
    if (control != nullptr) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
  }
}

void FragmentTextPane::MoveToPlaceholder(int placeholder) {
  POINT origin{};
  if (!m_controls || !PlaceholderOrigin(m_window, placeholder, origin)) return;
  // Controls are shifted by the difference between the new and the recorded origin, keeping their
  // layout and size: from (10, 20) to (30, 25) each moves by 20 and 5. The recorded origin is
  // updated at the end so the next move starts from the right place.
  const int dx = origin.x - m_controls->m_x;
  const int dy = origin.y - m_controls->m_y;
  if (dx == 0 && dy == 0) return;
  for (HWND control : m_controls->m_controls) {
    if (control == nullptr) continue;
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&rect), 2);
    MoveWindow(control, rect.left + dx, rect.top + dy, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  }
  m_controls->m_x = origin.x;
  m_controls->m_y = origin.y;
}

void FragmentTextPane::StoreEditText() {
  HWND edit = m_window != nullptr ? Control(kTextEdit) : nullptr;
  if (edit == nullptr) return;
  const int length = GetWindowTextLengthA(edit);
  // GetWindowTextA writes a terminator as well, hence one extra byte, which the resize removes
  // again. Without an edit the function has already returned and m_text keeps its value.
  std::string text(size_t(length) + 1, '\0');
  GetWindowTextA(edit, text.data(), length + 1);
  text.resize(size_t(length > 0 ? length : 0));
  m_text = text;
}

bool FragmentTextPane::GetFragmentText(std::string& text) {
  StoreEditText();
  text = m_text;
  return !m_text.empty();
}

void FragmentTextPane::SetFragmentText(const std::string* text) {
  const std::string wanted = text != nullptr ? *text : std::string();
  StoreEditText();
  // Equal text returns early, leaving the edit and its caret alone and m_modified as it was.
  if (wanted == m_text) return;
  m_text = wanted;
  m_modified = false;
  if (m_window != nullptr) SetWindowTextA(Control(kTextEdit), m_text.c_str());
}

void FragmentTextPane::UpdateFragmentText(const std::string& /*scriptName*/) {
  std::string text;
  // The setter receives the text just read and finds it equal, so the only effect is that m_text
  // is brought up to date with the edit.
  if (GetFragmentText(text)) SetFragmentText(&text);
}

bool FragmentTextPane::RenameScript(const std::string& scriptName) {
  if (m_handler == nullptr || !m_handler->RenameScript(scriptName)) return false;
  UpdateFragmentText(scriptName);
  return true;
}

HWND FragmentTextPane::Control(int id) const {
  if (!m_controls) return nullptr;
  // Searches the pane's own list, because GetDlgItem on a dialog with several panes could return
  // another pane's control with the same ID.
  for (HWND control : m_controls->m_controls) {
    if (GetDlgCtrlID(control) == id) return control;
  }
  return nullptr;
}

bool FragmentTextPane::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window != m_window || m_window == nullptr || message != WM_COMMAND) return false;
  const int control = LOWORD(wParam);
  // Several panes may share one dialog: only messages from this pane's own controls count.
  HWND from = reinterpret_cast<HWND>(lParam);
  if (from != nullptr && from != Control(control)) return false;
  if (control == kTextEdit) {
    // Other notifications from the edit are claimed too, but only EN_CHANGE marks the text as
    // modified.
    if (HIWORD(wParam) == EN_CHANGE) m_modified = true;
    return true;
  }
  if (control != kCompileButton || HIWORD(wParam) != BN_CLICKED) return false;
  std::string text;
  // The return value is ignored on purpose of the flow here: empty text is still passed to the
  // handler, which decides the outcome.
  GetFragmentText(text);
  std::string output;
  const bool compiled = m_handler != nullptr && m_handler->CompileFragment(text, output);
  if (m_handler == nullptr) output = "The fragment cannot be compiled here.";
  // A successful compile without output shows "Compiled."; with output, that output is shown. On
  // failure the handler's message is shown as it is, even if empty.
  m_result = compiled ? (output.empty() ? std::string("Compiled.") : output) : output;
  SetWindowTextA(Control(kResultText), m_result.c_str());
  return true;
}

}  // namespace MRScript
