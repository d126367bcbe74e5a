// The script edit window driven by messages: an edit marks the title, a
// refused save keeps the edited text in the window and the old one in the
// script, closing asks, New's script goes when its save is declined, a type
// change alone recompiles, Previous wraps, a deleted script is read-only,
// undo and redo; the window's keys (find, go to line, indent) and its tab
// stops.

#include "Mondrel/QRNForms/Gameplay/ScriptEditWindow.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "ModalDialogScript.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32RichEdit.h"
#include "Platform/Win32/Win32RichEditParagraph.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXMain/MessageHandler.h"

namespace {

// Plays the user of one script edit window and reads back title, text, selection and the scripts
// themselves. The fixture routes message boxes to AnswerBox, which takes its replies from the
// queue in Boxes and keeps the texts shown. A test adds compiled scripts, stores the handle from
// ScriptEditWindow::Open in m_window, on which the other helpers rely, and then acts through Type,
// Command and Key. Dialogs the window opens itself are answered by a ModalDialogScript, which must
// be set up before the command or key that opens them.
struct Boxes {
  std::deque<int> answers;
  std::deque<std::string> texts;
};

int AnswerBox(HWND, LPCSTR text, LPCSTR, UINT, void* context) {
  auto* boxes = static_cast<Boxes*>(context);
  boxes->texts.push_back(text != nullptr ? text : "");
  // With no answer queued the box is declined, so an unexpected question does not block the test,
  // and its text is still recorded.
  if (boxes->answers.empty()) return IDNO;
  const int answer = boxes->answers.front();
  boxes->answers.pop_front();
  return answer;
}

class ScriptEditWindowTest : public ::testing::Test {
 protected:
  ScriptEditWindowTest() { Win32SetMessageBoxHook(AnswerBox, &m_boxes); }
  // The window goes first, while the hook still answers any box it raises; the hook goes before
  // m_boxes, whose address it holds. IsWindow is needed because a test may have closed the window
  // through Exit already.
  ~ScriptEditWindowTest() override {
    if (m_window != nullptr && IsWindow(m_window)) DestroyWindow(m_window);
    Win32SetMessageBoxHook(nullptr, nullptr);
    SetForceNextWarningBox(false);
  }
  QRNScript* Add(uint32_t formID, const char* text) {
    auto* script = static_cast<QRNScript*>(m_handler->CreateFormByType(kFormTypeSCPT));
    script->SetFormID(formID, false);
    script->SetText(text);
    m_handler->AddForm(script);
    EXPECT_TRUE(ScriptCompiler::GetSingleton().Compile(script, ScriptCompileMode::kDefault));
    // Cleared last, so that an altered flag seen later in a test comes from the window and not
    // from this setup.
    script->SetAltered(false);
    return script;
  }
  std::string Title() const {
    char text[256] = "";
    GetWindowTextA(m_window, text, sizeof text);
    return text;
  }
  std::string EditText() const {
    // Reads at most 1023 characters; a longer text would come back cut.
    char text[1024] = "";
    GetWindowTextA(GetDlgItem(m_window, ScriptEditWindow::kEdit), text, sizeof text);
    return text;
  }
  // A person's edit: the text, the modified flag, the change notice.
  void Type(const char* text) {
    HWND edit = GetDlgItem(m_window, ScriptEditWindow::kEdit);
    // Setting the text resets the control's modified flag, so the flag is raised afterwards, and
    // the notice is sent last so that the window finds it set.
    SetWindowTextA(edit, text);
    SendMessageA(edit, EM_SETMODIFY, TRUE, 0);
    SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(ScriptEditWindow::kEdit, EN_CHANGE), LPARAM(edit));
  }
  void Command(uint32_t id) { SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  // A key pressed in the text as the message loop sees it; true when the window took it.
  bool Key(WPARAM key, bool control = false, bool shift = false) {
    // The message carries only the key, so the modifiers are set as key state, and both are
    // released again below so they do not leak into the next call. The message is never
    // dispatched: a key the window does not take leaves the text as it was.
    Win32SetKeyDown(VK_CONTROL, control);
    Win32SetKeyDown(VK_SHIFT, shift);
    MSG message{};
    message.hwnd = GetDlgItem(m_window, ScriptEditWindow::kEdit);
    message.message = WM_KEYDOWN;
    message.wParam = key;
    const bool taken = ScriptEditWindow::TranslateKey(&message);
    Win32SetKeyDown(VK_CONTROL, false);
    Win32SetKeyDown(VK_SHIFT, false);
    return taken;
  }
  std::pair<DWORD, DWORD> Selection() const {
    DWORD start = 0;
    DWORD end = 0;
    // The positions come back through the two pointers because the message's return value has only
    // 16 bits for each.
    SendMessageA(GetDlgItem(m_window, ScriptEditWindow::kEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

  ReportCapture m_capture;
  DataHandlerScope m_handler{0x800};
  Boxes m_boxes;
  HWND m_window = nullptr;
};

}  // namespace

TEST_F(ScriptEditWindowTest, EditsSavesAndClosesAsTheUserAnswers) {
  QRNScript* first = Add(0xA30, "scn AFirst\r\nbegin GameMode\r\nend\r\n");
  QRNScript* last = Add(0xA31, "scn ZLast\r\n");
  m_window = ScriptEditWindow::Open(first, nullptr);
  ASSERT_NE(m_window, nullptr);
  EXPECT_EQ(ScriptEditWindow::GetCurrentWindow(), m_window);
  EXPECT_EQ(Title(), "Script Edit - [AFirst]");
  EXPECT_EQ(EditText(), "scn AFirst\r\nbegin GameMode\r\nend\r\n");

  // An edit marks the title; a refused save keeps the edited text, the script its old one.
  Type("scn AFirst\r\nbegin GameMode\r\nNoSuchThing\r\nend\r\n");
  EXPECT_EQ(Title(), "Script Edit - [AFirst] *");
  Command(ScriptEditWindow::kSave);
  EXPECT_EQ(m_capture.Count("Script command \"NoSuchThing\" not found."), 1);
  // The script gets the window's text only when it compiles; here the old text stays.
  EXPECT_EQ(std::string(first->GetText()), "scn AFirst\r\nbegin GameMode\r\nend\r\n");
  EXPECT_NE(EditText().find("NoSuchThing"), std::string::npos);
  // Closing asks; Yes compiles again and fails, so the window stays.
  m_boxes.answers = {IDYES};
  Command(ScriptEditWindow::kExit);
  EXPECT_TRUE(IsWindow(m_window));
  EXPECT_EQ(m_boxes.texts.back(), "Do you want to save the current script?\n\nCurrent = AFirst");

  // A good text saves; undo and redo work on the text.
  Type("scn AFirst\r\nbegin GameMode\r\nReturn\r\nend\r\n");
  Command(ScriptEditWindow::kSaveButton);  // the toolbar's Save
  EXPECT_EQ(first->GetHeader().m_isCompiled, 1);
  // One term for each line of the text: scn 4, begin 10, Return 4 and end 4, which makes 22 bytes.
  EXPECT_EQ(first->GetCompiledData().size(), 4u + 10u + 4u + 4u);
  // The star's place matters: inside the brackets it marks a script changed since loading, while
  // after them, as in the title above, it marks text in the window that is not saved yet.
  EXPECT_EQ(Title(), "Script Edit - [AFirst *]");
  HWND edit = GetDlgItem(m_window, ScriptEditWindow::kEdit);
  SendMessageA(edit, EM_SETSEL, 0, 3);
  // TRUE makes the replacement undoable, which the Undo and Redo commands below depend on.
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("SCN"));
  Command(ScriptEditWindow::kUndo);
  EXPECT_EQ(EditText().substr(0, 3), "scn");
  Command(ScriptEditWindow::kRedo);
  EXPECT_EQ(EditText().substr(0, 3), "SCN");

  // Previous from the first script shows the last one (after the save question, answered No).
  m_boxes.answers = {IDNO};
  Command(ScriptEditWindow::kPrevious);
  EXPECT_EQ(Title(), "Script Edit - [ZLast]");

  // Changing only the type saves and recompiles.
  HWND types = GetDlgItem(m_window, ScriptEditWindow::kTypeCombo);
  // CB_SETCURSEL sends no selection notice to the parent, so Save has to find the new type by
  // reading the combo box itself. Entry 1 is the quest type.
  SendMessageA(types, CB_SETCURSEL, 1, 0);
  Command(ScriptEditWindow::kSave);
  EXPECT_TRUE(last->IsQuestScript());
  EXPECT_TRUE(last->IsAltered());

  // New makes a script; declining its save on Exit discards it and closes the window.
  const uint32_t scripts = m_handler->GetFormCount(kFormTypeSCPT);
  Command(ScriptEditWindow::kNew);
  EXPECT_EQ(m_handler->GetFormCount(kFormTypeSCPT), scripts + 1);
  m_boxes.answers = {IDNO};
  Command(ScriptEditWindow::kExit);
  EXPECT_EQ(m_handler->GetFormCount(kFormTypeSCPT), scripts);
  EXPECT_FALSE(IsWindow(m_window));
  EXPECT_EQ(ScriptEditWindow::GetCurrentWindow(), nullptr);

  // A deleted script is shown read-only.
  last->SetDeleted(true);
  // The first window is gone by now; m_window takes the new one, so the fixture's destructor
  // closes it.
  m_window = ScriptEditWindow::Open(last, nullptr);
  EXPECT_NE(GetWindowLongA(GetDlgItem(m_window, ScriptEditWindow::kEdit), GWL_STYLE) & ES_READONLY, 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_window, ScriptEditWindow::kTypeCombo)));
}

TEST_F(ScriptEditWindowTest, KeysFindGoToLineAndIndentTheSelectedLines) {
  QRNScript* script = Add(0xA40, "scn Keys\r\nshort a\r\nshort b\r\nshort c\r\n");
  m_window = ScriptEditWindow::Open(script, nullptr);
  ASSERT_NE(m_window, nullptr);
  HWND edit = GetDlgItem(m_window, ScriptEditWindow::kEdit);
  PARAFORMAT format{};
  // The control uses cbSize to recognise the structure, so it must be set before the query.
  format.cbSize = sizeof format;
  SendMessageA(edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
  // The 32 stops lie 300 twips apart, so the last one is at 32 * 300 = 9600.
  ASSERT_EQ(format.cTabCount, 32);
  EXPECT_EQ(format.rgxTabs[0], 300);
  EXPECT_EQ(format.rgxTabs[31], 9600);

  // Builds a dialog step that fills in the input box and presses OK; the step keeps only the
  // pointer, which is fine for string literals.
  auto typeAndOK = [](const char* text) {
    return [text](HWND dialog) {
      SetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, text);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
  };
  {
    // F3 before any search asks for the text; the search ignores case.
    ModalDialogScript dialogs({typeAndOK("SHORT")});
    EXPECT_TRUE(Key(VK_F3));
    EXPECT_EQ(dialogs.Opened(), 1);
  }
  // "scn Keys" and its line break take 10 characters, so the first "short" spans 10 to 15. The
  // next line starts 9 later, and the repeated search, which goes on from the selection, finds 19
  // to 24.
  EXPECT_EQ(Selection(), std::make_pair(DWORD(10), DWORD(15)));
  {
    // An empty list of steps: a repeated F3 must reuse the last search text without opening a
    // dialog.
    ModalDialogScript dialogs(std::vector<ModalDialogScript::Step>{});
    EXPECT_TRUE(Key(VK_F3));
    EXPECT_EQ(dialogs.Opened(), 0);
  }
  EXPECT_EQ(Selection(), std::make_pair(DWORD(19), DWORD(24)));
  {
    ModalDialogScript dialogs({typeAndOK("scn")});
    EXPECT_TRUE(Key('F', true));
    EXPECT_EQ(dialogs.Opened(), 1);
  }
  EXPECT_EQ(Selection(), std::make_pair(DWORD(19), DWORD(24)));  // no hit after the selection
  {
    ModalDialogScript dialogs({typeAndOK("3")});
    EXPECT_TRUE(Key('G', true));
    EXPECT_EQ(dialogs.Opened(), 1);
  }
  EXPECT_EQ(Selection(), std::make_pair(DWORD(19), DWORD(26)));

  // Tab and Shift+Tab over a selection; the caret goes to the start.
  const struct {
    const char* text;
    DWORD start, end;
    bool shift;
    bool taken;
    const char* expected;
  } cases[] = {
      {"scn Keys\r\nshort a\r\nshort b\r\nshort c\r\n", 10, 35, false, true,
       "scn Keys\r\n\tshort a\r\n\tshort b\r\n\tshort c\r\n"},
      {"scn Keys\r\n\tshort a\r\n\tshort b\r\n\tshort c\r\n", 10, 38, true, true,
       "scn Keys\r\nshort a\r\nshort b\r\nshort c\r\n"},
      {"scn Keys\r\nshort a\r\n", 0, 14, false, true, "\tscn Keys\r\n\tshort a\r\n"},
      {"\tscn Keys\r\n\tshort a\r\n", 0, 14, true, true, "scn Keys\r\nshort a\r\n"},
      {"scn Keys\r\n", 3, 3, false, false, "scn Keys\r\n"},  // no selection: an ordinary key
  };
  for (const auto& c : cases) {
    SetWindowTextA(edit, c.text);
    SendMessageA(edit, EM_SETSEL, c.start, c.end);
    EXPECT_EQ(Key(VK_TAB, false, c.shift), c.taken) << c.expected;
    EXPECT_EQ(EditText(), c.expected);
    if (c.taken) {
      EXPECT_EQ(Selection(), std::make_pair(DWORD(0), DWORD(0)));
      EXPECT_EQ(Title(), "Script Edit - [Keys] *");
    }
  }
  // Clears the modified flag so that teardown does not destroy a window with an unsaved edit.
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
}

TEST_F(ScriptEditWindowTest, PreferencesColourTheTextOnOKAndCancelChangesNothing) {
  m_window = ScriptEditWindow::Open(Add(0xA41, "scn Colours\r\n"), nullptr);
  ASSERT_NE(m_window, nullptr);
  HWND edit = GetDlgItem(m_window, ScriptEditWindow::kEdit);
  auto colours = [&]() {
    CHARFORMAT2A format{};
    Win32GetRichEditFormat(edit, 0, &format);
    // The background colour has no query message; setting one returns the previous, so black is
    // set for a moment and the old colour put back.
    const COLORREF back = COLORREF(SendMessageA(edit, EM_SETBKGNDCOLOR, 0, 0));
    SendMessageA(edit, EM_SETBKGNDCOLOR, 0, LPARAM(back));
    return std::make_pair(format.crTextColor, back);
  };
  EXPECT_EQ(colours(), std::make_pair(RGB(0, 0, 0), RGB(255, 255, 255)));
  // Only the red fields are typed, so green and blue keep what the dialog shows.
  auto pick = [](const char* foregroundRed, const char* backgroundRed, int button) {
    return [=](HWND dialog) {
      SetDlgItemTextA(dialog, ScriptEditWindow::kForegroundRed, foregroundRed);
      SetDlgItemTextA(dialog, ScriptEditWindow::kBackgroundRed, backgroundRed);
      SendMessageA(dialog, WM_COMMAND, button, 0);
    };
  };
  // The rows build on one another. Cancel must leave black on white; OK with red 255 and 0 gives
  // red text on RGB(0, 255, 255), since the white background loses only its red; the last row
  // restores the defaults for whatever runs next.
  const struct {
    const char* foregroundRed;
    const char* backgroundRed;
    int button;
    COLORREF text, back;
  } cases[] = {
      {"255", "0", IDCANCEL, RGB(0, 0, 0), RGB(255, 255, 255)},
      {"255", "0", IDOK, RGB(255, 0, 0), RGB(0, 255, 255)},
      {"0", "255", IDOK, RGB(0, 0, 0), RGB(255, 255, 255)},  // the defaults again
  };
  for (const auto& c : cases) {
    ModalDialogScript dialogs({pick(c.foregroundRed, c.backgroundRed, c.button)});
    Command(ScriptEditWindow::kPreferences);
    EXPECT_EQ(dialogs.Opened(), 1);
    EXPECT_EQ(colours(), std::make_pair(c.text, c.back)) << c.foregroundRed << c.button;
  }
}

TEST_F(ScriptEditWindowTest, HelpOpensThePageOfItsSettingOrSaysWhyNot) {
  m_window = ScriptEditWindow::Open(Add(0xA42, "scn HelpPages\r\n"), nullptr);
  ASSERT_NE(m_window, nullptr);
  auto status = [this]() {
    char text[512] = "";
    // SB_GETTEXTA takes no buffer size, so the buffer has to be larger than any status text
    // expected here.
    SendMessageA(GetDlgItem(m_window, ScriptEditWindow::kStatusBar), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  // An empty address names the setting in the status line, and a page that does not exist names
  // the address. /bin/true stands for a page that opens, after which the status line must stay
  // untouched.
  const struct {
    uint32_t command;
    const char* setting;
    const char* address;
    const char* status;
  } cases[] = {
      {ScriptEditWindow::kHelpContents, "sScriptHelpContents:General", "",
       "No help page is set (sScriptHelpContents:General)."},
      {ScriptEditWindow::kHelpCommands, "sScriptHelpCommands:General", "",
       "No help page is set (sScriptHelpCommands:General)."},
      {ScriptEditWindow::kHelpFunctions, "sScriptHelpFunctions:General", "/no/such/help/page.html",
       "The help page could not be opened: /no/such/help/page.html"},
      {ScriptEditWindow::kHelpContents, "sScriptHelpContents:General", "/bin/true", "unchanged"},
  };
  for (const auto& c : cases) {
    Setting* setting = INISettingCollection::GetSingleton()->Find(c.setting);
    ASSERT_NE(setting, nullptr) << c.setting;
    // Copied because SetString below replaces the string this pointer refers to; the old value
    // goes back before the check, so a failed expectation does not leave the setting changed.
    const std::string previous = setting->GetString() != nullptr ? setting->GetString() : "";
    setting->SetString(c.address);
    SendMessageA(GetDlgItem(m_window, ScriptEditWindow::kStatusBar), SB_SETTEXTA, 0, LPARAM("unchanged"));
    Command(c.command);
    setting->SetString(previous.c_str());
    EXPECT_EQ(status(), c.status) << c.setting << " " << c.address;
  }
  // Help problems go to the status line only; none of them may appear as a report.
  EXPECT_EQ(m_capture.m_reports.size(), 0u);
}
