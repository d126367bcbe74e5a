// The script edit window driven by messages: titles, the read-only window
// (no save by any road), saving a text that fails to compile, leaving, the
// output pane's close button, Tab and the caret line.

#include "Mondrel/Script/EditDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32RichEdit.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

using MRScript::EditDlg;

// Answers the window's calls with preset results and records each text it is handed, so a test can
// check both whether a call came and what it carried. The flags are set before the window opens.
// The base is reference counted, so each test takes a count of its own before the window runs.
struct RecordingHandler : MRScript::IEditDlgUIHandler {
  bool readOnly = false;
  bool compiles = true;
  bool saves = true;
  std::vector<std::string> compiled;
  std::vector<std::string> saved;
  bool Compile(const std::string& text, std::string& output) override {
    compiled.push_back(text);
    // The failure text is what SavingATextThatFailsToCompileAsksFirst later reads back from the
    // output pane, so the two literals must stay equal.
    output = compiles ? "Compiled." : "Quarrel.osc(1,5): error: unknown name";
    return compiles;
  }
  bool IsReadOnly() override { return readOnly; }
  bool Save(const std::string& text) override {
    // Recorded before the result is known, so saved counts attempts to save, not successes.
    saved.push_back(text);
    return saves;
  }
};

// Part 0 carries the outcome of the last compile or save, part 1 the caret line.
std::string Status(HWND dialog, int part) {
  char text[128] = "";
  SendMessageA(GetDlgItem(dialog, EditDlg::kStatusBar), SB_GETTEXTA, WPARAM(part), reinterpret_cast<LPARAM>(text));
  return text;
}

std::string Title(HWND dialog) {
  char text[300] = "";
  GetWindowTextA(dialog, text, sizeof text);
  return text;
}

// GetMenuState returns all bits set for an id the menu does not have, so a missing item reads as
// disabled here. An EXPECT_FALSE on this function therefore does not prove that the item exists.
bool Enabled(HWND dialog, int id) {
  return (GetMenuState(GetMenu(dialog), UINT(id), MF_BYCOMMAND) & MF_GRAYED) == 0;
}

// GetWindowRect gives screen coordinates; mapping both corners from the null window turns them
// into the dialog's client coordinates. With the client origin at (100, 50) on the screen, a
// control at (110, 70)-(210, 90) comes out as (10, 20)-(110, 40).
RECT ClientRect(HWND dialog, int id) {
  RECT area{};
  GetWindowRect(GetDlgItem(dialog, id), &area);
  POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
  MapWindowPoints(nullptr, dialog, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// A key with Ctrl held, as the text control sees it.
void CtrlKey(HWND dialog, WPARAM key) {
  // WM_KEYDOWN carries no modifier state, so Ctrl has to be down before the message is sent. It is
  // let go afterwards, or later keys in the same test would count as shortcuts too.
  Win32SetKeyDown(VK_CONTROL, true);
  SendMessageA(GetDlgItem(dialog, EditDlg::kText), WM_KEYDOWN, key, 0);
  Win32SetKeyDown(VK_CONTROL, false);
}

// Runs the window over text with handler; step acts on it and leaves it open or not.
void RunEditWindow(const std::string& title, const std::string& text, RecordingHandler* handler,
         const std::function<void(HWND)>& step, bool* ended = nullptr) {
  EditDlg dialog(title, text, handler);
  // The script must exist before DoModal, which does not return until the window has ended; step
  // runs while that call is still in progress.
  ModalDialogScript script({[&](HWND window) {
    step(window);
    // step may have closed the window itself; only one that is still there needs to be left.
    if (IsWindow(window)) {
      SetWindowTextA(GetDlgItem(window, EditDlg::kText), "");  // leaves without asking
      SendMessageA(window, WM_COMMAND, EditDlg::kExit, 0);
    }
  }});
  EXPECT_FALSE(dialog.DoModal(EditDlg::kResource, nullptr));
  // If the window had never opened, none of the checks inside step would have run and the test
  // would pass without testing anything.
  EXPECT_EQ(script.Opened(), 1);
  if (ended != nullptr) *ended = true;
}

}  // namespace

TEST(ScriptTextEditDlg, TheEntriesTitleTheWindowAndLetGoOfTheHandler) {
  TemporaryWorkingFolder folder;
  struct Row {
    std::function<void(HWND, RecordingHandler*)> open;
    const char* title;
  };
  // A null name becomes "<unknown>" for a script but "<nothing>" for a fragment. The result
  // script's row reaches "<nothing>" through an empty name instead.
  const std::vector<Row> rows = {
      {[](HWND p, RecordingHandler* h) { MRScript::EditScript(p, "QuarryGate", "x", h); }, "Editing script QuarryGate"},
      {[](HWND p, RecordingHandler* h) { MRScript::EditScript(p, nullptr, "x", h); }, "Editing script <unknown>"},
      {[](HWND p, RecordingHandler* h) { MRScript::EditFragment(p, "QuarryStage 10", "x", h); },
       "Editing fragment attached to QuarryStage 10"},
      {[](HWND p, RecordingHandler* h) { MRScript::EditFragment(p, nullptr, "x", h); },
       "Editing fragment attached to <nothing>"},
      {[](HWND p, RecordingHandler* h) { MRScript::EditResultScript(p, "QuarryInfo", "x", h); },
       "Editing result script attached to QuarryInfo"},
      {[](HWND p, RecordingHandler* h) { MRScript::EditResultScript(p, "", "x", h); },
       "Editing result script attached to <nothing>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    auto* handler = new RecordingHandler;
    // The test's own count keeps the handler alive after the window is gone, so that the count can
    // still be read.
    handler->IncRefCount();
    std::string title;
    ModalDialogScript script({[&](HWND window) {
      title = Title(window);
      // The text is unchanged, so the window leaves without a question; no recorder is set up here
      // to answer one.
      SendMessageA(window, WM_COMMAND, EditDlg::kExit, 0);
    }});
    row.open(nullptr, handler);
    EXPECT_EQ(title, row.title);
    // Back to one means that every count the window took was given back; the next line then drops
    // the last.
    EXPECT_EQ(handler->GetRefCount(), 1u);
    handler->DecRefCount();
  }
}

TEST(ScriptTextEditDlg, AReadOnlyWindowStoresNothingByAnyRoad) {
  TemporaryWorkingFolder folder;
  RecordingHandler handler;
  handler.IncRefCount();  // on the stack: never destroyed through the count
  handler.readOnly = true;
  MessageBoxRecorder boxes;
  RunEditWindow("Editing script QuarryLocked", "Scriptname QuarryLocked\r\n", &handler, [&](HWND window) {
    EXPECT_EQ(Title(window), "Editing script QuarryLocked (READ ONLY)");
    HWND text = GetDlgItem(window, EditDlg::kText);
    EXPECT_NE(GetWindowLongA(text, GWL_STYLE) & ES_READONLY, 0);
    EXPECT_FALSE(Enabled(window, EditDlg::kSave));
    EXPECT_TRUE(Enabled(window, EditDlg::kCompile));
    // Status part 0 still shows the text from Ctrl+S when G arrives, so for G the check says only
    // that nothing replaced it. The empty saved list after the run is what shows that neither key
    // stored anything.
    for (WPARAM key : {WPARAM('S'), WPARAM('G')}) {
      CtrlKey(window, key);
      EXPECT_EQ(Status(window, 0), "Save Canceled");
    }
    // A command sent directly gets past the greyed menu item, so the window itself has to refuse
    // it.
    SendMessageA(window, WM_COMMAND, EditDlg::kSave, 0);
    EXPECT_EQ(Status(window, 0), "Save Canceled");
    EXPECT_FALSE(Enabled(window, EditDlg::kGoTo));
  });
  EXPECT_TRUE(handler.saved.empty());
  EXPECT_TRUE(boxes.m_boxes.empty());
}

TEST(ScriptTextEditDlg, SavingATextThatFailsToCompileAsksFirst) {
  TemporaryWorkingFolder folder;
  struct Row {
    int answer;
    const char* status;
    size_t saves;
  };
  // The answer to the one question decides everything: No leaves the handler uncalled, Yes hands
  // it the failing text once.
  for (const Row& row : {Row{IDNO, "Save Canceled", 0}, Row{IDYES, "Save Succeeded", 1}}) {
    SCOPED_TRACE(row.status);
    RecordingHandler handler;
    handler.IncRefCount();
    handler.compiles = false;
    MessageBoxRecorder boxes;
    boxes.m_answers = {row.answer};
    std::string lastSaved;
    {
      // Built here and not through RunEditWindow, because the last saved text has to be read from
      // the dialog after DoModal returns.
      EditDlg dialog("Editing script QuarryBroken", "Scriptname QuarryBroken\r\n", &handler);
      ModalDialogScript script({[&](HWND window) {
        SetWindowTextA(GetDlgItem(window, EditDlg::kText), "Scriptname QuarryBroken\r\nint x = \r\n");
        CtrlKey(window, 'S');
        EXPECT_EQ(Status(window, 0), row.status);
        char output[128] = "";
        GetDlgItemTextA(window, EditDlg::kOutput, output, sizeof output);
        EXPECT_STREQ(output, "Quarrel.osc(1,5): error: unknown name");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, EditDlg::kOutput)));
        // After a refused save the text still differs from the saved one, and leaving would ask a
        // second question. Emptying it first keeps the count of boxes at exactly one.
        SetWindowTextA(GetDlgItem(window, EditDlg::kText), "");
        SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
      }});
      dialog.DoModal(EditDlg::kResource, nullptr);
      lastSaved = dialog.GetLastSavedText();
    }
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    EXPECT_EQ(boxes.m_boxes[0].text, "Compilation failed - are you sure you want to save?");
    EXPECT_EQ(boxes.m_boxes[0].caption, "Save Warning");
    EXPECT_EQ(handler.saved.size(), row.saves);
    // A refused save leaves the text the dialog was constructed with as the last saved one.
    EXPECT_EQ(lastSaved, row.saves != 0 ? "Scriptname QuarryBroken\r\nint x = \r\n" : "Scriptname QuarryBroken\r\n");
  }
}

// Each row replaces the text, asks to leave through IDCANCEL and compares the number of questions
// and whether the window stayed. Only the two rows with the added ";x" line get a question; the
// answer then decides.
TEST(ScriptTextEditDlg, LeavingAsksOnlyForAChangedNonEmptyText) {
  TemporaryWorkingFolder folder;
  struct Row {
    const char* text;
    std::vector<int> answers;
    size_t boxes;
    bool stays;
  };
  const std::vector<Row> rows = {
      {"Scriptname QuarryExit\r\n", {}, 0, false},      // unchanged
      {"", {}, 0, false},                               // everything deleted
      {"Scriptname QuarryExit\r\n;x\r\n", {IDNO}, 1, true},
      {"Scriptname QuarryExit\r\n;x\r\n", {IDYES}, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    RecordingHandler handler;
    handler.IncRefCount();
    MessageBoxRecorder boxes;
    boxes.m_answers.assign(row.answers.begin(), row.answers.end());
    bool stayed = false;
    EditDlg dialog("Editing script QuarryExit", "Scriptname QuarryExit\r\n", &handler);
    ModalDialogScript script({[&](HWND window) {
      SetWindowTextA(GetDlgItem(window, EditDlg::kText), row.text);
      SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
      // A dialog that has ended can still exist until its modal loop unwinds, so being visible is
      // checked as well as being a window.
      stayed = IsWindow(window) && IsWindowVisible(window);
      // Ends the window without going through its exit question again; otherwise DoModal would not
      // return for the row that answers No.
      if (stayed) EndDialog(window, IDCANCEL);
    }});
    dialog.DoModal(EditDlg::kResource, nullptr);
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_EQ(boxes.m_boxes.size(), row.boxes);
    if (row.boxes != 0) EXPECT_EQ(boxes.m_boxes[0].caption, "Exit Warning");
    EXPECT_EQ(stayed, row.stays);
  }
}

TEST(ScriptTextEditDlg, ClosingTheOutputPaneWidensTheTextDownToWhereThePaneEnded) {
  TemporaryWorkingFolder folder;
  RecordingHandler handler;
  handler.IncRefCount();
  RunEditWindow("Editing script QuarryPane", "Scriptname QuarryPane\r\n", &handler, [&](HWND window) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, EditDlg::kOutput)));
    // The text's rectangle before the pane was ever shown, which closing the pane must bring back
    // at the bottom edge.
    const RECT hidden = ClientRect(window, EditDlg::kText);
    SendMessageA(window, WM_COMMAND, EditDlg::kCompile, 0);
    EXPECT_EQ(Status(window, 0), "Compile Succeeded");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, EditDlg::kOutput)));
    EXPECT_EQ(GetMenuState(GetMenu(window), EditDlg::kOutputPane, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    const RECT shown = ClientRect(window, EditDlg::kText);
    const RECT output = ClientRect(window, EditDlg::kOutput);
    EXPECT_LT(shown.bottom, output.top);
    SendMessageA(window, WM_COMMAND, EditDlg::kCloseOutput, 0);
    const RECT widened = ClientRect(window, EditDlg::kText);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, EditDlg::kOutput)));
    // The text takes over the pane's whole area: its bottom edge moves to where the pane ended,
    // which is also where the text ended at the start, while its top stays put.
    EXPECT_EQ(widened.bottom, output.bottom);
    EXPECT_EQ(widened.bottom, hidden.bottom);
    EXPECT_EQ(widened.top, shown.top);
    EXPECT_EQ(GetMenuState(GetMenu(window), EditDlg::kOutputPane, MF_BYCOMMAND) & MF_CHECKED, 0u);
  });
  // One entry shows that the compile command reached the handler once with the full text, and that
  // closing the pane did not compile again.
  EXPECT_EQ(handler.compiled, std::vector<std::string>{"Scriptname QuarryPane\r\n"});
}

TEST(ScriptTextEditDlg, TabGoesIntoTheTextAndTheStatusShowsTheCaretLine) {
  TemporaryWorkingFolder folder;
  RecordingHandler handler;
  handler.IncRefCount();
  RunEditWindow("Editing script QuarryTab", "a\r\nb\r\nc", &handler, [&](HWND window) {
    HWND text = GetDlgItem(window, EditDlg::kText);
    SetFocus(text);
    // An empty selection just before "b": "a" is at 0, CR at 1 and LF at 2, so a line end counts
    // as two characters here. The tab must land at 3, giving "a", CR, LF, tab, "b".
    CHARRANGE atB{3, 3};
    SendMessageA(text, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&atB));
    SendMessageA(text, WM_KEYDOWN, VK_TAB, 0);
    char buffer[32] = "";
    GetWindowTextA(text, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "a\r\n\tb\r\nc");
    // In a dialog Tab normally moves to the next control; here the focus has to stay in the text.
    EXPECT_EQ(GetFocus(), text);
    // Emptying the queue lets pending messages be handled before the caret part is read.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    // The caret is on the second of three lines; the escaped literal holds a single backslash.
    EXPECT_EQ(Status(window, 1), "Line 2\\3");
  });
}
