/*
 * Asks for a new script's values in a modal dialog and writes them out as the header of a new
 * source file. CreateNewScript drives the whole path: it runs the dialog over its own local
 * values, joins the source folder, the chosen name and ".osc" into a path, and has
 * WriteScriptHeader write the text that FormatScriptHeader builds. The dialog works on references
 * to the caller's values and assigns them only once every check has passed, so a cancelled or
 * refused dialog leaves them as they were.
 */
#include "Mondrel/Script/NewScriptDlg.h"

#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/ScriptDialog.h"
#include "Mondrel/Script/ScriptEditProcs.h"
#include "Mondrel/Script/SourceScripts.h"

namespace MRScript {

namespace {

constexpr const char* kNewScriptCaption = "New Script";

bool IsBlankDocumentation(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

class NewScriptDlg : public ModalDialog {
 public:
  NewScriptDlg(std::string& name, std::string& parentType, std::string& documentation, bool& hidden,
               bool& conditional)
      : m_name(name), m_parentType(parentType), m_documentation(documentation), m_hidden(hidden),
        m_conditional(conditional) {}

  // An OK that fails Validate is answered here and does not reach the base class, so the user can
  // correct the fields. An accepted OK and every other message, WM_INITDIALOG included, go on to
  // the base.
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    HWND dialog = GetWindow();
    if (message == WM_INITDIALOG) {
      SetDlgItemTextA(dialog, kNewScriptName, m_name.c_str());
      SetDlgItemTextA(dialog, kNewScriptParent, m_parentType.c_str());
      SetDlgItemTextA(dialog, kNewScriptDocumentation, m_documentation.c_str());
      CheckDlgButton(dialog, kNewScriptHidden, m_hidden ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, kNewScriptConditional, m_conditional ? BST_CHECKED : BST_UNCHECKED);
      SubclassScriptEdit(GetItem(kNewScriptName), &ScriptNameEditProc);
      SubclassScriptEdit(GetItem(kNewScriptParent), &ScriptNameEditProc);
      SubclassScriptEdit(GetItem(kNewScriptDocumentation), &DocStringEditProc);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == 0 && !Validate()) {
      return TRUE;
    }
    return ModalDialog::DialogProc(message, wParam, lParam);
  }

 private:
  // Reads the fields into locals and stops at the first problem, so one press of OK shows at most
  // one message.
  bool Validate() {
    HWND dialog = GetWindow();
    const std::string name = GetWindowTextFixed(GetItem(kNewScriptName));
    const std::string parentType = GetWindowTextFixed(GetItem(kNewScriptParent));
    const std::string documentation = GetWindowTextFixed(GetItem(kNewScriptDocumentation));
    if (name.empty()) {
      MessageBoxA(dialog, "Cannot have an empty name", kNewScriptCaption, MB_OK | MB_ICONERROR);
      return false;
    }
    // The key filters see typed characters only: a pasted text is checked here,
    // since the name and the documentation become a path and a header.
    std::string problem = DescribeScriptNameProblem(name, "script name");
    // An empty parent type is allowed; the script then gets no "extends" part.
    if (problem.empty() && !parentType.empty()) problem = DescribeScriptNameProblem(parentType, "parent type");
    // FormatScriptHeader puts this text between braces, so a brace inside it would upset the
    // block.
    if (problem.empty() && !IsAcceptableDocumentation(documentation)) {
      problem = "The documentation cannot hold \"{\" or \"}\".";
    }
    if (!problem.empty()) {
      MessageBoxA(dialog, problem.c_str(), kNewScriptCaption, MB_OK | MB_ICONERROR);
      return false;
    }
    if (SourceScriptExists(name.c_str())) {
      MessageBoxA(dialog, "That script already exists, please choose a different name", kNewScriptCaption,
                  MB_OK | MB_ICONERROR);
      return false;
    }
    m_name = name;
    m_parentType = parentType;
    // Text of only spaces, tabs and line ends becomes empty, so that no braces are written for it;
    // other text is kept untrimmed.
    m_documentation = IsBlankDocumentation(documentation) ? std::string() : documentation;
    m_hidden = IsDlgButtonChecked(dialog, kNewScriptHidden) == BST_CHECKED;
    m_conditional = IsDlgButtonChecked(dialog, kNewScriptConditional) == BST_CHECKED;
    return true;
  }

  std::string& m_name;
  std::string& m_parentType;
  std::string& m_documentation;
  bool& m_hidden;
  bool& m_conditional;
};

}  // namespace

bool ShowNewScriptDialog(HWND parent, std::string& name, std::string& parentType, std::string& documentation,
                         bool& hidden, bool& conditional) {
  NewScriptDlg dialog(name, parentType, documentation, hidden, conditional);
  return dialog.DoModal(kNewScriptDialog, parent);
}

std::string FormatScriptHeader(const std::string& name, const std::string& parentType,
                               const std::string& documentation, bool hidden, bool conditional) {
  const std::string parentPart = parentType.empty() ? std::string() : "extends " + parentType;
  const std::string documentationPart = documentation.empty() ? std::string() : "{" + documentation + "}\r\n";
  // The separating spaces stay even when a part is empty: "Foo" with parent "Form", not hidden but
  // conditional, gives "Scriptname Foo extends Form  Conditional" with two spaces before the flag.
  return "Scriptname " + name + " " + parentPart + " " + (hidden ? "Hidden" : "") + " " +
         (conditional ? "Conditional" : "") + "\r\n" + documentationPart;
}

bool WriteScriptHeader(const char* path, const std::string& name, const std::string& parentType,
                       const std::string& documentation, bool hidden, bool conditional) {
  if (path == nullptr) return false;
  const std::string header = FormatScriptHeader(name, parentType, documentation, hidden, conditional);
  // CREATE_NEW fails when the file exists, so a source that appeared after the dialog's own check
  // is not overwritten.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = true;
  size_t done = 0;
  while (done < header.size()) {
    DWORD wrote = 0;
    // WriteFile may take fewer bytes than asked, so the loop goes on from done; a successful call
    // that wrote nothing counts as failure, or the loop might not end.
    if (!WriteFile(file, header.data() + done, DWORD(header.size() - done), &wrote, nullptr) || wrote == 0) {
      written = false;
      break;
    }
    done += wrote;
  }
  CloseHandle(file);
  return written;
}

bool CreateNewScript(HWND parent, const std::string& defaultParent, std::string& name) {
  std::string chosen = "NewScript";
  std::string parentType = defaultParent;
  std::string documentation;
  bool hidden = false;
  bool conditional = false;
  if (!ShowNewScriptDialog(parent, chosen, parentType, documentation, hidden, conditional)) return false;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  const std::string path = (vm != nullptr ? vm->GetSourceFolder() : std::string()) + chosen + ".osc";
  // MAX_PATH counts the terminating null, so the path may have at most 259 characters. The null
  // test comes first: without a MondrelVM the path has no folder and must not be written.
  const bool written = vm != nullptr && path.size() < MAX_PATH &&
                       WriteScriptHeader(path.c_str(), chosen, parentType, documentation, hidden, conditional);
  if (written) {
    name = chosen;
  } else {
    MessageBoxA(parent, "Unable create the new script file.", kNewScriptCaption, MB_OK | MB_ICONERROR);
  }
  return written;
}

}  // namespace MRScript
