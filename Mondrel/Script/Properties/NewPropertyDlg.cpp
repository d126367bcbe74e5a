/*
 * Asks for a new script property in a modal dialog, then formats it as a declaration and appends
 * it to the source file. The dialog shows the caller's NewPropertyInput as defaults and writes
 * back to it only when OK passes Validate. Formatting and appending are separate functions, so the
 * caller can do other work on the file between the dialog and the write.
 */
#include "Mondrel/Script/Properties/NewPropertyDlg.h"

#include <cstring>

#include "Mondrel/Script/Properties/PropertyEditPanes.h"
#include "Mondrel/Script/ScriptDialog.h"
#include "QXSystem/QXSystemFile.h"

namespace MRScript {

namespace {

constexpr uint16_t kNewPropertyResource = 437;
constexpr int kTypeBox = 5501;
constexpr int kArrayCheck = 5818;
constexpr int kNameEdit = 5502;
constexpr int kValueEdit = 5503;
constexpr int kHiddenCheck = 5504;
constexpr int kConditionalCheck = 1007;
constexpr int kDocumentationEdit = 5505;
constexpr size_t kMaxNameLength = 38;
constexpr const char* kCaption = "New Property";

std::string ItemText(HWND window, int id) {
  HWND item = GetDlgItem(window, id);
  // A missing control counts as empty text. Otherwise the buffer holds length + 1 characters for
  // the terminator: length 3 gives a buffer of 4, cut back to the real text by the resize below.
  const int length = item != nullptr ? GetWindowTextLengthA(item) : 0;
  std::string text(size_t(length) + 1, '\0');
  if (length > 0) GetWindowTextA(item, text.data(), length + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// An empty string is blank too, as the search finds nothing in it.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

bool IsChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

class NewPropertyDlg : public ModalDialog {
 public:
  NewPropertyDlg(const std::vector<std::string>& typeNames, NewPropertyInput& input, bool conditionalAllowed)
      : m_typeNames(typeNames), m_input(input), m_conditionalAllowed(conditionalAllowed) {}

  // An OK that fails Validate is answered here and never reaches the base, so the dialog stays
  // open with what the user typed.
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_INITDIALOG) {
      Fill();
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK && !Validate()) {
      return TRUE;
    }
    return ModalDialog::DialogProc(message, wParam, lParam);
  }

 private:
  void Fill() {
    HWND window = GetWindow();
    HWND types = GetItem(kTypeBox);
    for (const std::string& name : m_typeNames) SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SetWindowTextA(types, m_input.type.c_str());
    SetDlgItemTextA(window, kNameEdit, m_input.name.c_str());
    SetDlgItemTextA(window, kValueEdit, m_input.initialValue.c_str());
    SetDlgItemTextA(window, kDocumentationEdit, m_input.documentation.c_str());
    CheckDlgButton(window, kHiddenCheck, m_input.hidden ? BST_CHECKED : BST_UNCHECKED);
    // The box starts checked only when the caller's default asks for it and the script allows it;
    // when not allowed it is also greyed out.
    CheckDlgButton(window, kConditionalCheck, m_input.conditional && m_conditionalAllowed ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetItem(kConditionalCheck), m_conditionalAllowed ? TRUE : FALSE);
    // The type box's edit part, where the box has one, and the name take identifiers only.
    if (HWND edit = ::GetWindow(types, GW_CHILD)) PropDlgInternal::InstallKeyFilter(edit, PropDlgInternal::KeyFilter::kIdentifier);
    PropDlgInternal::InstallKeyFilter(GetItem(kNameEdit), PropDlgInternal::KeyFilter::kIdentifier);
  }

  // The type is one offered or an identifier; pasted text gets no further than the filter's keys would.
  bool IsAcceptableType(const std::string& type) const {
    // An offered name is taken in its exact spelling, even when it would fail the identifier rule
    // or its 38 character limit.
    for (const std::string& name : m_typeNames) {
      if (name == type) return true;
    }
    return IsValidPropertyName(type.c_str());
  }

  bool Validate() {
    HWND window = GetWindow();
    const std::string type = ItemText(window, kTypeBox);
    const std::string name = ItemText(window, kNameEdit);
    bool valid = true;
    // Both emptiness checks run before returning, so a user who left type and name empty is told
    // of both.
    if (type.empty()) {
      MessageBoxA(window, "Cannot have an empty type", kCaption, MB_OK | MB_ICONERROR);
      valid = false;
    }
    if (name.empty()) {
      MessageBoxA(window, "Cannot have an empty name", kCaption, MB_OK | MB_ICONERROR);
      valid = false;
    }
    if (!valid) return false;
    std::string value = ItemText(window, kValueEdit);
    std::string documentation = ItemText(window, kDocumentationEdit);
    // Text of nothing but white space becomes empty, so that the declaration gets no "=" or braces
    // around blanks.
    if (IsBlank(value)) value.clear();
    if (IsBlank(documentation)) documentation.clear();
    // A paste passes the key filters: braces would end the documentation
    // comment, other characters would break the declaration.
    if (!IsAcceptableType(type) || !IsValidPropertyName(name.c_str()) ||
        documentation.find_first_of("{}") != std::string::npos) {
      MessageBeep(MB_OK);
      return false;
    }
    // The brackets are added after the type was checked, because the identifier rule would refuse
    // them: "int" with the array box checked becomes "int[]".
    m_input.type = IsChecked(window, kArrayCheck) ? type + "[]" : type;
    m_input.name = name;
    m_input.initialValue = value;
    m_input.documentation = documentation;
    m_input.hidden = IsChecked(window, kHiddenCheck);
    m_input.conditional = m_conditionalAllowed && IsChecked(window, kConditionalCheck);
    return true;
  }

  // Both references belong to the caller and must outlive the dialog, which holds since DoModal
  // runs inside RunNewPropertyDialog.
  const std::vector<std::string>& m_typeNames;
  NewPropertyInput& m_input;
  bool m_conditionalAllowed;
};

}  // namespace

bool IsValidPropertyName(const char* name) {
  const size_t length = name != nullptr ? std::strlen(name) : 0;
  // Null and empty names both arrive as length 0 and are refused before name[0] is read.
  if (length == 0 || length > kMaxNameLength || (name[0] >= '0' && name[0] <= '9')) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = name[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool RunNewPropertyDialog(HWND parent, const std::vector<std::string>& typeNames, NewPropertyInput& input,
                          bool conditionalAllowed) {
  NewPropertyDlg dialog(typeNames, input, conditionalAllowed);
  return dialog.DoModal(kNewPropertyResource, parent);
}

std::string FormatPropertyDeclaration(const NewPropertyInput& input) {
  // Built as a growing text: a long documentation string is written whole.
  const std::string value = !input.initialValue.empty() ? "= " + input.initialValue : "";
  const std::string documentation = !input.documentation.empty() ? "{" + input.documentation + "}\r\n" : "";
  // The leading line break keeps the declaration off an unfinished last line. Parts left out keep
  // their blanks: int, Foo and nothing else gives "int Property Foo  Auto  ".
  return "\r\n" + input.type + " Property " + input.name + " " + value + " Auto " +
         (input.hidden ? "Hidden" : "") + " " + (input.conditional ? "Conditional" : "") + "\r\n" + documentation;
}

bool AppendPropertyDeclaration(const char* path, const NewPropertyInput& input) {
  const std::string text = FormatPropertyDeclaration(input);
  QXSystemFile file;
  if (file.Open(path, QXSystemFile::kWrite, QXSystemFile::kOpenOrCreateAppend, false) != QXFileCode::Success) {
    return false;
  }
  size_t written = 0;
  // A write may take fewer bytes than asked: with 100 bytes and 60 written, the next round sends
  // the 40 from offset 60. A success that wrote nothing ends as a failure, or the loop would never
  // finish.
  while (written < text.size()) {
    uint64_t bytes = 0;
    const QXFileCode code = file.Write(text.data() + written, uint32_t(text.size() - written), &bytes);
    if (code != QXFileCode::Success || bytes == 0) return false;
    written += size_t(bytes);
  }
  file.Close();
  return true;
}

}  // namespace MRScript
