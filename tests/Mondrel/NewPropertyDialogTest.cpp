// The new-property dialog and the declaration it appends to a script's
// source: the declaration byte for byte, the append, and the dialog's checks
// of its input driven inside its modal loop.

#include "Mondrel/Script/Properties/NewPropertyDlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Mondrel/DialogDrivingSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Checks the property declaration text, its appending to a script file and the dialog that
// collects its parts. Input builds the value that goes straight to the formatter or the append, or
// into RunDialog as the dialog's starting content. RunDialog acts inside the modal loop: it lets
// the test fill the controls, presses OK, cancels a dialog that refuses, and returns the outcome
// with the edited input.
MRScript::NewPropertyInput Input(const char* type, const char* name, const char* value, const char* documentation,
                                 bool hidden = false, bool conditional = false) {
  MRScript::NewPropertyInput input;
  input.type = type;
  input.name = name;
  input.initialValue = value;
  input.documentation = documentation;
  input.hidden = hidden;
  input.conditional = conditional;
  return input;
}

// Binary mode keeps each \r\n as two bytes, which the exact comparison needs. A file that cannot
// be opened reads as an empty string.
std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct DialogRun {
  bool result = false;
  bool stayedOpen = false;
  bool conditionalEnabled = false;
  MRScript::NewPropertyInput input;
};

// Runs the dialog: set fills its controls, then OK; a dialog that stays
// open after OK is cancelled.
DialogRun RunDialog(const std::function<void(HWND)>& set, bool conditionalAllowed,
                    MRScript::NewPropertyInput input = Input("int", "NewProperty", "", "")) {
  DialogRun run;
  // The dialog edits this copy in place, so the caller finds the accepted values in the returned
  // run.
  run.input = input;
  const std::vector<std::string> types = {"int", "float", "角色"};
  ModalDialogScript steps({[&](HWND window) {
    // Read before the test's own callback, which may close the dialog.
    run.conditionalEnabled = IsWindowEnabled(GetDlgItem(window, 1007)) != FALSE;
    set(window);
    DialogDriving::Command(window, IDOK, BN_CLICKED);
    // EndDialog hides a modal dialog at once but destroys it only when its loop ends, so a window
    // that still exists may already be closed. Visibility tells the two apart.
    run.stayedOpen = IsWindow(window) && IsWindowVisible(window);
    // Without this, a refused input would keep the modal loop, and the test, running forever.
    if (run.stayedOpen) DialogDriving::Command(window, IDCANCEL, BN_CLICKED);
  }});
  run.result = MRScript::RunNewPropertyDialog(nullptr, types, run.input, conditionalAllowed);
  return run;
}

}  // namespace

TEST(NewPropertyDialog, DeclarationsAreWrittenByteForByte) {
  struct Case {
    MRScript::NewPropertyInput input;
    const char* text;
  };
  // The blanks around a part stay when the part is absent. Without a value there are two before
  // Auto, and without Hidden there are two after it, as in "Auto  Conditional".
  const Case cases[] = {
      {Input("float", "Speed", "1.5", ""), "\r\nfloat Property Speed = 1.5 Auto  \r\n"},
      {Input("int", "Count", "", ""), "\r\nint Property Count  Auto  \r\n"},
      {Input("float[]", "Rates", "", "", true, false), "\r\nfloat[] Property Rates  Auto Hidden \r\n"},
      {Input("角色", "pBoss", "", "The boss.", false, true),
       "\r\n角色 Property pBoss  Auto  Conditional\r\n{The boss.}\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(MRScript::FormatPropertyDeclaration(c.input), c.text);
  // A documentation string longer than any fixed buffer is written whole.
  const std::string longText(3000, 'd');
  const std::string declaration = MRScript::FormatPropertyDeclaration(Input("int", "Long", "", longText.c_str()));
  EXPECT_EQ(declaration, "\r\nint Property Long  Auto  \r\n{" + longText + "}\r\n");
}

TEST(NewPropertyDialog, TheDeclarationIsAppendedToTheSource) {
  TemporaryWorkingFolder folder;
  folder.Write("NewPropertyScript.osc", "Scriptname NewPropertyScript\r\n");
  ASSERT_TRUE(MRScript::AppendPropertyDeclaration("NewPropertyScript.osc", Input("int", "Count", "3", "")));
  // The declaration begins with its own line break, so after a source that ends in one, a blank
  // line appears.
  EXPECT_EQ(ReadFile("NewPropertyScript.osc"), "Scriptname NewPropertyScript\r\n\r\nint Property Count = 3 Auto  \r\n");
  // The folders do not exist, and the failure is reported by the return value.
  EXPECT_FALSE(MRScript::AppendPropertyDeclaration("Missing/Folder/X.osc", Input("int", "Count", "", "")));
}

TEST(NewPropertyDialog, OKChecksTheInput) {
  struct Case {
    const char* name;
    const char* type;
    const char* propertyName;
    const char* value;
    const char* documentation;
    bool array;
    // An empty list with accepted false means that OK is refused without a box. The first row
    // expects both boxes, so the check goes on after the empty type.
    std::vector<std::string> boxes;
    bool accepted;
    const char* outType;
  };
  const std::vector<Case> cases = {
      {"empty type and name: both boxes, type first", "", "", "", "", false,
       {"Cannot have an empty type", "Cannot have an empty name"}, false, ""},
      {"empty type only", "", "Speed", "", "", false, {"Cannot have an empty type"}, false, ""},
      {"float with the array box", "float", "Speed", "1.5", "", true, {}, true, "float[]"},
      {"a pasted path in the name", "float", "../x", "", "", false, {}, false, ""},
      {"a name of 39 characters", "int", "abcdefghijklmnopqrstuvwxyzabcdefghijklm", "", "", false, {}, false, ""},
      {"braces in the documentation", "int", "Speed", "", "a}b{c", false, {}, false, ""},
      {"a pasted brace in the type", "int}", "Speed", "", "", false, {}, false, ""},
      {"the actor type, blanks dropped", "角色", "pBoss", "  \t", "\r\n", false, {}, true, "角色"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxRecorder boxes;
    const DialogRun run = RunDialog(
        [&](HWND window) {
          // Setting the text sends no WM_CHAR, so key filtering does not apply and OK itself has
          // to catch bad content. The long name has 26 + 13 = 39 characters.
          SetWindowTextA(GetDlgItem(window, 5501), c.type);  // typed or pasted into the box
          SetDlgItemTextA(window, 5502, c.propertyName);
          SetDlgItemTextA(window, 5503, c.value);
          SetDlgItemTextA(window, 5505, c.documentation);
          CheckDlgButton(window, 5818, c.array ? BST_CHECKED : BST_UNCHECKED);
        },
        false);
    std::vector<std::string> shown;
    for (const ShownBox& box : boxes.m_boxes) {
      shown.push_back(box.text);
      EXPECT_EQ(box.caption, "New Property");
    }
    EXPECT_EQ(shown, c.boxes);
    EXPECT_EQ(run.result, c.accepted);
    EXPECT_EQ(run.stayedOpen, !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(run.input.type, c.outType);
      EXPECT_EQ(run.input.documentation, "");
      const std::string value = c.value;
      // A value of blanks only, such as "  \t", comes back empty, while "1.5" comes back
      // unchanged.
      EXPECT_EQ(run.input.initialValue, value.find_first_not_of(" \t") == std::string::npos ? "" : value);
    }
  }
}

TEST(NewPropertyDialog, TheConditionalBoxFollowsTheScriptsFlag) {
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    // The input starts as conditional and the box is ticked even when it is disabled. With the
    // flag not allowed, the result must still be false and the word must be missing from the
    // declaration.
    const DialogRun run = RunDialog([](HWND window) { CheckDlgButton(window, 1007, BST_CHECKED); }, allowed,
                                    Input("int", "Gate", "", "", false, true));
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.conditionalEnabled, allowed);
    EXPECT_EQ(run.input.conditional, allowed);
    EXPECT_EQ(MRScript::FormatPropertyDeclaration(run.input).find("Conditional") != std::string::npos, allowed);
  }
}

TEST(NewPropertyDialog, TheNameTakesIdentifierKeysOnly) {
  std::string typed;
  RunDialog(
      [&](HWND window) {
        HWND name = GetDlgItem(window, 5502);
        // The field starts with the default name, and a leading digit can be tested only in an
        // empty field.
        SetWindowTextA(name, "");
        for (const char key : std::string("1a[_2.b")) SendMessageA(name, WM_CHAR, WPARAM(key), 0);
        typed = DialogDriving::Text(window, 5502);
        DialogDriving::Command(window, IDCANCEL, BN_CLICKED);
      },
      false);
  // The 1 is dropped as a first character, [ and . are dropped anywhere, and the 2 is kept because
  // it follows other characters.
  EXPECT_EQ(typed, "a_2b");
}
