// The spell checker over Hunspell: sessions, user lexicons and the check of an edit control.

#include "Platform/SpellCheck/SpellCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"

namespace {

// Shared between a test and AnswerBox. The hook appends each message it is shown to texts, in
// order, and takes the button ids in answers from the front, one per box.
struct Boxes {
  std::vector<std::string> texts;
  std::vector<int> answers;
};

int AnswerBox(HWND, LPCSTR text, LPCSTR, UINT, void* context) {
  auto* boxes = static_cast<Boxes*>(context);
  boxes->texts.push_back(text);
  // An exhausted queue answers IDNO, so a surplus box gets a defined reply and still shows up in
  // the number of texts.
  if (boxes->answers.empty()) return IDNO;
  const int answer = boxes->answers.front();
  boxes->answers.erase(boxes->answers.begin());
  return answer;
}

// The session opens in a member initialiser, before the constructor body runs, because the lexicon
// setters need an open one: without it they return SSCE_INVALID_SESSION_ERR.
struct SessionFixture {
  // One folder per process: ctest runs the tests of this file side by side.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("tarnwick-spellcheck-test-" + std::to_string(GetCurrentProcessId()));
  int16_t session = SSCE_OpenSession();
  Boxes boxes;
  SessionFixture() {
    std::filesystem::create_directories(folder);
    // One word ends in CRLF and the other in a bare LF, so both line endings are covered.
    std::ofstream(folder / "userdic.tlx") << "Vardel\r\nTarnwick\n";
    SSCE_SetMainLexPath("Lex");
    SSCE_SetMainLexFiles("ssceam.tlx");  // no such dictionary: the system English one is used
    SSCE_SetUserLexPath(folder.string().c_str());
    // Nothing here creates the second file, so the list also covers a lexicon that is absent.
    SSCE_SetUserLexFiles("userdic.tlx,missing.tlx");
    Win32SetMessageBoxHook(AnswerBox, &boxes);
  }
  ~SessionFixture() {
    // The hook holds a pointer to boxes and has to be gone before that member is destroyed.
    Win32SetMessageBoxHook(nullptr, nullptr);
    SSCE_CloseSession(session);
    std::filesystem::remove_all(folder);
  }
};

}  // namespace

TEST(SpellCheck, OneSessionAtATimeAndCallsNeedIt) {
  EXPECT_EQ(SSCE_SetMainLexPath("Lex"), SSCE_INVALID_SESSION_ERR);
  const int16_t session = SSCE_OpenSession();
  ASSERT_GE(session, 0);
  EXPECT_LT(SSCE_OpenSession(), 0);
  EXPECT_EQ(SSCE_CloseSession(session), SSCE_OK);
  EXPECT_EQ(SSCE_CloseSession(session), SSCE_INVALID_SESSION_ERR);
  EXPECT_EQ(SSCE_CheckCtrlDlg(nullptr, nullptr, 0), SSCE_INVALID_SESSION_ERR);
}

TEST(SpellCheck, WordsOfTheDictionaryAndTheUserLexiconPass) {
  SessionFixture f;
  ASSERT_GE(f.session, 0);
  EXPECT_TRUE(SSCE_CheckWord("dialog"));
  EXPECT_TRUE(SSCE_CheckWord("Vardel"));
  EXPECT_TRUE(SSCE_CheckWord("Tarnwick"));
  EXPECT_FALSE(SSCE_CheckWord("dialgo"));
  const std::vector<std::string> suggestions = SSCE_Suggest("dialgo");
  ASSERT_FALSE(suggestions.empty());
}

TEST(SpellCheck, CheckDialogReplacesAcceptedSuggestionsInTheControl) {
  SessionFixture f;
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExA(0, "Edit", "The helo wrld of Vardel 3rd", WS_CHILD, 0, 0, 200, 20, parent, nullptr,
                              nullptr, nullptr);
  // One answer per unknown word, in text order: "helo" is replaced and "wrld" is kept. "Vardel" is
  // in the user lexicon and "3rd" is expected to raise no box, which leaves two.
  f.boxes.answers = {IDYES, IDNO};
  EXPECT_EQ(SSCE_CheckCtrlDlg(parent, edit, 0), SSCE_OK);
  ASSERT_EQ(f.boxes.texts.size(), 2u);
  // rfind from position 0 can match only at the start, so this is a prefix test that leaves the
  // rest of the message open.
  EXPECT_EQ(f.boxes.texts[0].rfind("Not in dictionary: \"helo\"", 0), 0u);
  EXPECT_EQ(f.boxes.texts[1].rfind("Not in dictionary: \"wrld\"", 0), 0u);
  char text[64] = "";
  GetWindowTextA(edit, text, sizeof(text));
  const std::string checked = text;
  // The chosen replacement depends on the dictionary, so only the loss of "helo" and the unchanged
  // remainder are checked.
  EXPECT_EQ(checked.find("helo"), std::string::npos);
  EXPECT_NE(checked.find(" wrld of Vardel 3rd"), std::string::npos);

  f.boxes.texts.clear();
  // "wrld" is still in the control, so the second run has a word to stop at, and cancelling there
  // must end the check after one box.
  f.boxes.answers = {IDCANCEL};
  EXPECT_EQ(SSCE_CheckCtrlDlg(parent, edit, 0), SSCE_CANCEL);
  EXPECT_EQ(f.boxes.texts.size(), 1u);
  DestroyWindow(parent);
}
