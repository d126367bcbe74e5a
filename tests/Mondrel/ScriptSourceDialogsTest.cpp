// The new-script and rename dialogs, the new source's header, the check-in
// comment prompt and the external editor's start, driven by messages in a
// working folder of their own.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <iterator>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/NewScriptDlg.h"
#include "Mondrel/Script/ScriptEditProcs.h"
#include "Mondrel/Script/Manager/ScriptRenameDialog.h"
#include "Mondrel/Script/SourceScripts.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps every "\r\n" as it is on disk, which the byte-for-byte comparisons depend on.
// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content of an existing file. The stream closes on return, so the bytes are on
// disk before the next step reads them; the parent folder has to exist already.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Returns at most 255 bytes: longer text is cut to leave room for the terminating null.
std::string Text(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// MondrelVM's source folder inside the test's working folder, put back afterwards.
class ScriptSourceDialogsTest : public testing::Test {
 protected:
  // The previous source folder has to be read before SetFolders replaces it, or TearDown would
  // have nothing to put back. The relative paths count from the working folder that m_folder sets
  // up.
  void SetUp() override {
    MondrelVM::Create();
    m_previous = MondrelVM::GetSingleton()->GetSourceFolder();
    fs::create_directories("Source/Scripts");
    MondrelVM::GetSingleton()->SetFolders("Source/Scripts/", nullptr, nullptr);
  }
  // Runs even when an ASSERT has ended the test body early, so the singleton does not carry this
  // folder into the next test.
  void TearDown() override { MondrelVM::GetSingleton()->SetFolders(m_previous.c_str(), nullptr, nullptr); }

  // As a member it is built before SetUp and destroyed after TearDown, so the folder exists for as
  // long as MondrelVM refers to it.
  TemporaryWorkingFolder m_folder;
  std::string m_previous;
};

}  // namespace

TEST_F(ScriptSourceDialogsTest, TheHeaderIsWrittenByteForByteIntoANewFileOnly) {
  struct Row {
    const char* parent;
    const char* documentation;
    bool hidden, conditional;
    const char* expected;
  };
  // The expected spaces follow from four parts joined by single blanks: name, extends clause,
  // Hidden, Conditional. An empty part still leaves its blank, so a bare name ends in three spaces
  // and a name with only a parent in two. Documentation goes on a line of its own in braces, and
  // without it that line is missing altogether.
  const std::vector<Row> rows = {
      {"ObjectReference", "", false, false, "Scriptname MyScript extends ObjectReference  \r\n"},
      {"", "abc", true, true, "Scriptname MyScript  Hidden Conditional\r\n{abc}\r\n"},
      {"", "", false, false, "Scriptname MyScript   \r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    // Each row needs a fresh file, because the writer refuses an existing one. On the first pass
    // there is nothing to remove, which is no error.
    fs::remove("Source/Scripts/MyScript.osc");
    ASSERT_TRUE(MRScript::WriteScriptHeader("Source/Scripts/MyScript.osc", "MyScript", row.parent, row.documentation,
                                            row.hidden, row.conditional));
    EXPECT_EQ(ReadFile("Source/Scripts/MyScript.osc"), row.expected);
    // An existing file is never overwritten.
    EXPECT_FALSE(MRScript::WriteScriptHeader("Source/Scripts/MyScript.osc", "Other", "", "", false, false));
    EXPECT_EQ(ReadFile("Source/Scripts/MyScript.osc"), row.expected);
  }
}

TEST_F(ScriptSourceDialogsTest, CreateNewScriptWritesTheDialogsValuesAndRefusesAnExistingName) {
  WriteFile("Source/Scripts/QuarryTaken.osc", "Scriptname QuarryTaken\r\n");
  MessageBoxRecorder boxes;
  std::string name = "unchanged";
  std::string initialName, initialParent;
  // The steps run while CreateNewScript is inside its modal dialog, so they have to be set up
  // before the call. They capture by reference, and the checks on what they collected come after
  // the dialog has closed.
  ModalDialogScript script({[&](HWND dialog) {
    // Read before anything is typed: the name starts as "NewScript", not as the caller's
    // "unchanged", while the parent comes from the argument.
    initialName = Text(dialog, MRScript::kNewScriptName);
    initialParent = Text(dialog, MRScript::kNewScriptParent);
    SetDlgItemTextA(dialog, MRScript::kNewScriptName, "QuarryTaken");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindowVisible(dialog));  // refused: stays open
    // The refused OK left the dialog open, so the same dialog takes the empty name next and then a
    // valid one.
    SetDlgItemTextA(dialog, MRScript::kNewScriptName, "");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    SetDlgItemTextA(dialog, MRScript::kNewScriptName, "QuarryFresh");
    SetDlgItemTextA(dialog, MRScript::kNewScriptDocumentation, " \r\n\t ");
    CheckDlgButton(dialog, MRScript::kNewScriptHidden, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }});
  ASSERT_TRUE(MRScript::CreateNewScript(nullptr, "Actor", name));
  EXPECT_EQ(initialName, "NewScript");
  EXPECT_EQ(initialParent, "Actor");
  EXPECT_EQ(name, "QuarryFresh");
  // Two refusals give two boxes, in the order of the attempts; the accepted third OK adds none.
  // The count is asserted first because the lines below index into the list.
  ASSERT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(boxes.m_boxes[0].text, "That script already exists, please choose a different name");
  EXPECT_EQ(boxes.m_boxes[0].caption, "New Script");
  EXPECT_EQ(boxes.m_boxes[1].text, "Cannot have an empty name");
  EXPECT_EQ(ReadFile("Source/Scripts/QuarryTaken.osc"), "Scriptname QuarryTaken\r\n");
  // Documentation of blanks only is dropped.
  EXPECT_EQ(ReadFile("Source/Scripts/QuarryFresh.osc"), "Scriptname QuarryFresh extends Actor Hidden \r\n");
}

TEST_F(ScriptSourceDialogsTest, TheNameFilterTakesOnlyScriptNameCharactersAndOKChecksAPastedText) {
  struct Row {
    const char* before;
    int selectionStart, selectionEnd;
    char typed;
    const char* after;
  };
  // 38 bytes is the longest name. Typing at its end would make 39 and is dropped, while typing
  // over the selected last character keeps 38 and is taken. Both strings must outlive the rows,
  // which hold only their c_str() pointers.
  const std::string full(38, 'a');
  const std::string replacedLast = std::string(37, 'a') + "b";
  const std::vector<Row> rows = {
      {"", 0, 0, '7', ""},                                 // no leading digit
      {"_", 1, 1, '1', "_1"},
      {"_1", 2, 2, 'a', "_1a"},
      {"ab", 2, 2, '/', "ab"},
      {"ab", 2, 2, '.', "ab"},
      {full.c_str(), 38, 38, 'b', full.c_str()},           // the 39th character
      {full.c_str(), 37, 38, 'b', replacedLast.c_str()},
      {"ab", 2, 2, '\b', "a"},
      {"ab", 2, 2, char(0xE4), "ab\xC3\xA4"},             // a letter past ASCII (U+00E4), as the compiler takes it
  };
  std::vector<std::string> results;
  std::vector<std::string> expected;
  for (const Row& row : rows) expected.push_back(row.after);
  MessageBoxRecorder boxes;
  std::string name = "QuarryFilter", parentType, documentation;
  bool hidden = false, conditional = false;
  bool pastedStayed = false, bracesStayed = false;
  std::string documentationAfterBrace;
  ModalDialogScript script({[&](HWND dialog) {
    HWND edit = GetDlgItem(dialog, MRScript::kNewScriptName);
    for (const Row& row : rows) {
      // Setting the text afresh makes each row independent of the one before it.
      SetWindowTextA(edit, row.before);
      SendMessageA(edit, EM_SETSEL, WPARAM(row.selectionStart), LPARAM(row.selectionEnd));
      // Without the unsigned cast, 0xE4 would be sign-extended where char is signed and reach the
      // edit as a different character code.
      SendMessageA(edit, WM_CHAR, WPARAM(static_cast<unsigned char>(row.typed)), 0);
      results.push_back(Text(dialog, MRScript::kNewScriptName));
    }
    HWND documentationEdit = GetDlgItem(dialog, MRScript::kNewScriptDocumentation);
    SetWindowTextA(documentationEdit, "ab");
    SendMessageA(documentationEdit, EM_SETSEL, 2, 2);
    SendMessageA(documentationEdit, WM_CHAR, '{', 0);
    documentationAfterBrace = Text(dialog, MRScript::kNewScriptDocumentation);
    // Pasted texts pass no key filter: OK refuses them and says why.
    SetWindowTextA(edit, "../x");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    pastedStayed = IsWindowVisible(dialog) != FALSE;
    SetWindowTextA(edit, "QuarryPasted");
    SetWindowTextA(documentationEdit, "a} Hidden {b");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    bracesStayed = IsWindowVisible(dialog) != FALSE;
    // Cancel makes the dialog return false and leaves the caller's name alone, although the edit
    // held "QuarryPasted" by then.
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_FALSE(MRScript::ShowNewScriptDialog(nullptr, name, parentType, documentation, hidden, conditional));
  EXPECT_EQ(results, expected);
  EXPECT_EQ(documentationAfterBrace, "ab");
  EXPECT_TRUE(pastedStayed);
  EXPECT_TRUE(bracesStayed);
  ASSERT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "\"../x\" cannot be a script name: a script name starts with a letter or \"_\", goes on with letters, "
            "digits and \"_\" (UTF-8 letters too), and is at most 38 bytes long.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "New Script");
  EXPECT_EQ(boxes.m_boxes[1].text, "The documentation cannot hold \"{\" or \"}\".");
  EXPECT_EQ(name, "QuarryFilter");
  EXPECT_FALSE(fs::exists("Source/Scripts/x.osc"));
}

TEST_F(ScriptSourceDialogsTest, RenameRefusesAnEmptyExistingOrPastedName) {
  WriteFile("Source/Scripts/QuarryOld.osc", "Scriptname QuarryOld\r\n");
  MessageBoxRecorder boxes;
  std::string name = "QuarryOld";
  bool okEnabledWhenEmpty = true;
  ModalDialogScript script({[&](HWND dialog) {
    EXPECT_EQ(Text(dialog, MRScript::kRenameScriptName), "QuarryOld");
    // The dialog opens with the old name, whose source exists, so OK without any change is already
    // refused.
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);  // exists
    SetDlgItemTextA(dialog, MRScript::kRenameScriptName, "");
    okEnabledWhenEmpty = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    // The message goes straight to the dialog, past the disabled button, so the handler's own
    // check for an empty name has to answer.
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);  // empty
    SetDlgItemTextA(dialog, MRScript::kRenameScriptName, "..\\QuarryEscape");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);  // pasted
    EXPECT_TRUE(IsWindowVisible(dialog));
    SetDlgItemTextA(dialog, MRScript::kRenameScriptName, "QuarryNew");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }});
  EXPECT_TRUE(MRScript::ShowRenameScriptDialog(nullptr, name));
  EXPECT_EQ(name, "QuarryNew");
  EXPECT_FALSE(okEnabledWhenEmpty);
  ASSERT_EQ(boxes.m_boxes.size(), 3u);
  EXPECT_EQ(boxes.m_boxes[0].text, "Script already exists, please choose another name");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Script Rename Error");
  EXPECT_EQ(boxes.m_boxes[1].text, "You must enter a script name");
  // rfind with position 0 tests only whether the text starts with this prefix.
  EXPECT_EQ(boxes.m_boxes[2].text.rfind("\"..\\QuarryEscape\" cannot be a script name: ", 0), 0u) << boxes.m_boxes[2].text;
}

TEST_F(ScriptSourceDialogsTest, TheCheckInPromptKeepsTheLastCommentAndReadsAtMost4095Bytes) {
  const std::string big(5000, 'c');
  WriteFile(MRScript::kCheckInCommentFile, big);
  std::string shown, caption;
  std::string comment = "untouched";
  {
    // Emptied, OK answers as Cancel does: false, file and comment kept.
    ModalDialogScript script({[&](HWND dialog) {
      shown = Text(dialog, QRNDialog::kTextInputEdit);
      char text[64] = "";
      GetWindowTextA(dialog, text, sizeof text);
      caption = text;
      SetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, "");
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    }});
    EXPECT_FALSE(MRScript::GetCheckInComment(nullptr, comment));
  }
  EXPECT_EQ(caption, "Perforce Check-In Comment");
  EXPECT_EQ(comment, "untouched");
  // All 5000 bytes are still there, so showing a shortened comment does not shorten the file.
  EXPECT_EQ(ReadFile(MRScript::kCheckInCommentFile), big);
  std::string full(4096, '\0');
  {
    ModalDialogScript script({[&](HWND dialog) {
      // The buffer holds 4095 characters and the terminating null. Resizing to the returned count
      // cuts the unused tail, so the later comparison covers exactly what was read.
      full.resize(size_t(GetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, full.data(), int(full.size()))));
      SetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, "Quarry gate fixed");
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    }});
    EXPECT_TRUE(MRScript::GetCheckInComment(nullptr, comment));
  }
  EXPECT_EQ(full, std::string(4095, 'c'));
  EXPECT_EQ(comment, "Quarry gate fixed");
  EXPECT_EQ(ReadFile(MRScript::kCheckInCommentFile), "Quarry gate fixed");
}

TEST_F(ScriptSourceDialogsTest, AMissingSourceOpensNothingInTheShell) {
  EXPECT_FALSE(MRScript::OpenScriptSourceInShell("QuarryNowhere"));
}

TEST_F(ScriptSourceDialogsTest, AnExistingSourceOpensInTheShellByItsAbsolutePath) {
  WriteFile("Source/Scripts/QuarryGate.osc", "Scriptname QuarryGate\r\n");
  // The desktop's opener, found first on the search path, writes down what it was given.
  fs::create_directories("bin");
  const fs::path opened = fs::absolute("opened.txt");
  // The text is written under a ".part" name and then moved, so the file waited for below appears
  // only when complete. printf '%s' adds no newline, which would otherwise become part of the
  // path.
  WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened.string() + ".part' && mv '" +
                                opened.string() + ".part' '" + opened.string() + "'\n");
  fs::permissions("bin/xdg-open", fs::perms::owner_all, fs::perm_options::replace);
  const char* searchPath = std::getenv("PATH");
  const bool hadPath = searchPath != nullptr;
  // Copied before setenv, which may invalidate the pointer getenv returned. hadPath keeps an unset
  // variable apart from an empty one.
  const std::string previous = hadPath ? searchPath : "";
  setenv("PATH", (fs::absolute("bin").string() + (hadPath ? ":" + previous : "")).c_str(), 1);
  const bool started = MRScript::OpenScriptSourceInShell("QuarryGate");
  // Restored before the first ASSERT, which could otherwise leave the test with the changed search
  // path still in place.
  if (hadPath) {
    setenv("PATH", previous.c_str(), 1);
  } else {
    unsetenv("PATH");
  }
  ASSERT_TRUE(started);
  // The opener may finish after the call has returned, so this polls for up to 200 × 25 ms, about
  // five seconds.
  for (int i = 0; i < 200 && !fs::exists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_TRUE(fs::exists(opened));
  const fs::path given = ReadFile(opened);
  EXPECT_TRUE(given.is_absolute()) << given;
  // Compares the files themselves, not the spelling of their paths.
  EXPECT_TRUE(fs::equivalent(given, "Source/Scripts/QuarryGate.osc")) << given;
}
