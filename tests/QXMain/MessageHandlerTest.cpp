/*
 * Drives the message handler from its print functions to its two outputs, log files and message
 * boxes, and checks both. The fixture points the logs at a temporary folder, installs a hook that
 * answers each box from a script, and then initialises a handler. A test queues its answers first,
 * prints, and compares the return value, the recorded boxes and the exact text of the logs. The
 * script and the recorded calls are globals because the hooks are plain functions, so SetUp resets
 * them for every test. Cases that end the process run in a child and report through its exit code.
 */
#include "QXMain/MessageHandler.h"

#include "Platform/Gamebryo/NiMessages.h"

#include "QXMain/EngineBaseFolder.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <deque>
#include <regex>
#include <string>
#include <vector>

namespace {

// One box as the hook saw it; the style therefore includes the flags the handler added on the way.
struct BoxCall {
  std::string text;
  std::string caption;
  uint32_t style;
  std::string cancelLabel;  // the Cancel button's label as the box showed it
};

// Answers the boxes of the window layer (MessageBoxA) in place of a user.
struct BoxScript {
  std::vector<BoxCall> calls;
  std::deque<int> answers;  // then IDYES
};
BoxScript g_boxes;

// Runs while the box exists, so the button can still be read; the return value stands for the
// user's click. Answers are used up front to back, one per box.
int ScriptedAnswer(HWND box, LPCSTR text, LPCSTR caption, UINT type, void*) {
  char label[64] = "";
  // A box without a Cancel button has no such item, and the label stays empty.
  if (HWND cancel = GetDlgItem(box, IDCANCEL)) GetWindowTextA(cancel, label, sizeof(label));
  g_boxes.calls.push_back({text, caption, type, label});
  if (g_boxes.answers.empty()) return IDYES;
  const int answer = g_boxes.answers.front();
  g_boxes.answers.pop_front();
  return answer;
}

// The shell's part: shows the box through the window layer.
int ShowThroughWindowLayer(const char* text, const char* caption, uint32_t style) {
  return MessageBoxA(nullptr, text, caption, style);
}

std::vector<std::string> g_debugOutput;
void CaptureDebugOutput(const char* text) { g_debugOutput.push_back(text); }

std::vector<std::string> g_listenerCalls;
void RecordAssertion(const char* file, int line, const char* format) {
  // A null file or format is recorded as an empty string, because std::string must not be built
  // from null.
  g_listenerCalls.push_back(std::string(file ? file : "") + ":" + std::to_string(line) + ":" + (format ? format : ""));
}

// The stamp at the start of program flow and programmer output lines: six digits, a colon and a
// space. Warnings and stack traces are written without it.
const std::regex kTimeStamped(R"(\d{6}: )");

// Removes the pattern wherever it occurs, so a test's own text must not contain six digits
// followed by a colon and a space.
std::string StripTimeStamps(const std::string& text) { return std::regex_replace(text, kTimeStamped, ""); }

// Owns every handler a test installs through Init. Tests start with boxes enabled and yes-to-all
// allowed; those that only look at the logs switch to batch mode with Init(true, true).
class MessageHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_boxes = BoxScript();
    g_debugOutput.clear();
    g_listenerCalls.clear();
    Win32SetMessageBoxHook(&ScriptedAnswer, nullptr);
    m_previousSink = Win32SetDebugOutputSink(&CaptureDebugOutput);
    // The folder is put in front of each log name, giving for example .\EditorWarnings.txt, and is
    // relative to the temporary working folder.
    SetEngineBaseFolder(".\\");
    SetWarningLogFiles("EditorWarnings.txt");
    SetProgramFlowLogFile("EditorProgramFlow.txt");
    SetProgrammerOutputLogFile("EditorProgrammerOutput.txt");
    SetStackTraceLogFile("EditorStackTrace.txt");
    Init(false, true);
  }
  // The handler in use goes first, then those it replaced. Hook and sink are process-wide and
  // would otherwise stay in place for later tests.
  void TearDown() override {
    delete GetMessageHandler();  // Print goes quiet again
    for (MessageHandler* handler : m_replaced) delete handler;
    Win32SetMessageBoxHook(nullptr, nullptr);
    Win32SetDebugOutputSink(m_previousSink);
    SetEngineBaseFolder(nullptr);
  }
  // May be called again within a test: the handler it replaces is set aside and deleted only in
  // TearDown.
  void Init(bool batchMode, bool allowYesToAll) {
    // On the first call m_initialised is still false, so a handler that was there before this
    // fixture is not taken over for deletion.
    if (MessageHandler* previous = GetMessageHandler(); previous && m_initialised) m_replaced.push_back(previous);
    InitMessageHandler(batchMode, allowYesToAll, false, false, &ShowThroughWindowLayer);
    m_initialised = true;
  }

  TemporaryWorkingFolder m_folder;
  Win32DebugOutputSink m_previousSink = nullptr;
  // Handlers replaced during the test, owned by the fixture; the current one must not be in here,
  // or TearDown would delete it twice.
  std::vector<MessageHandler*> m_replaced;
  bool m_initialised = false;
};

}  // namespace

TEST_F(MessageHandlerTest, PrintDoesNothingWhileNoHandlerIsInstalled) {
  // Deleting the handler is what uninstalls it: the prints that follow return 0 and create no
  // file.
  delete GetMessageHandler();
  EXPECT_EQ(ReportWarning(WarningCategory::Models, "lost"), 0);
  EXPECT_EQ(PrintProgramFlow("flow"), 0);
  EXPECT_TRUE(g_boxes.calls.empty());
  EXPECT_FALSE(m_folder.Exists("EditorWarnings.txt"));
  EXPECT_FALSE(m_folder.Exists("EditorProgramFlow.txt"));
  // Gives TearDown a live handler again in place of the deleted one.
  InitMessageHandler(false, true, false, false, &ShowThroughWindowLayer);
}

TEST_F(MessageHandlerTest, EachLogReceivesExactlyItsLines) {
  Init(true, true);
  EXPECT_EQ(ReportWarning(WarningCategory::Models, "Missing mesh %s", "rock.nif"), 0);
  PrintProgramFlow("Loading %d files...", 3);
  PrintMessage(kPrintProgrammerOutput, "programmer note\r\n");
  PrintStackTrace("frame 1");
  LogMessage("debugger only");

  EXPECT_EQ(m_folder.Read("EditorWarnings.txt"), "MODELS: Missing mesh rock.nif\r\n");
  const std::string flow = m_folder.Read("EditorProgramFlow.txt");
  // regex_match covers the whole file, so a second line or a missing line end would fail as well.
  EXPECT_TRUE(std::regex_match(flow, std::regex(R"(\d{6}: Loading 3 files\.\.\.\r\n)"))) << flow;
  const std::string output = m_folder.Read("EditorProgrammerOutput.txt");
  EXPECT_TRUE(std::regex_match(output, std::regex(R"(\d{6}: programmer note\r\n)"))) << output;
  EXPECT_EQ(m_folder.Read("EditorStackTrace.txt"), "frame 1\r\n");
  ASSERT_FALSE(g_debugOutput.empty());
  // LogMessage reaches the debug output only; the exact comparisons above show that its text is in
  // none of the four files.
  EXPECT_EQ(g_debugOutput.back(), "debugger only\r\n");
  EXPECT_EQ(std::count(g_debugOutput.begin(), g_debugOutput.end(), "MODELS: Missing mesh rock.nif\r\n"), 1);
}

TEST_F(MessageHandlerTest, SkippedLogsStayUnwritten) {
  // Set aside by hand because this test calls InitMessageHandler itself: Init passes false for the
  // last two arguments, which turn off the program flow and programmer output logs.
  m_replaced.push_back(GetMessageHandler());
  InitMessageHandler(true, true, true, true, &ShowThroughWindowLayer);
  PrintProgramFlow("flow");
  PrintMessage(kPrintProgrammerOutput, "output");
  ReportWarning(WarningCategory::Editor, "still logged");
  EXPECT_FALSE(m_folder.Exists("EditorProgramFlow.txt"));
  EXPECT_FALSE(m_folder.Exists("EditorProgrammerOutput.txt"));
  EXPECT_EQ(m_folder.Read("EditorWarnings.txt"), "EDITOR: still logged\r\n");
}

TEST_F(MessageHandlerTest, WarningsOfAll28CategoriesGoToTheWarningLogUnderTheirNames) {
  Init(true, true);
  // The position is the category's number: index 10 is MODELS, so its line in the log reads
  // "MODELS: w10".
  const char* const names[kWarningCategoryCount] = {
      "DEFAULT", "COMBAT", "ANIMATION", "AI",          "SCRIPTS", "SAVELOAD", "DIALOGUE", "QUESTS",   "AIPACKAGES",
      "EDITOR",  "MODELS", "TEXTURES",  "PLUGINS",     "MASTERFILE", "FORMS", "MAGIC",    "SHADERS",  "RENDERING",
      "PATHFINDING", "MENUS", "AUDIO",  "CELLS",       "HAVOK",   "FACEGEN",  "WATER",    "INGAME",   "MEMORY",
      "PERFORMANCE"};
  std::string expected;
  for (int category = 0; category < kWarningCategoryCount; ++category) {
    EXPECT_STREQ(GetWarningCategoryName(category), names[category]);
    EXPECT_STREQ(GetWarningLogFile(category), ".\\EditorWarnings.txt");
    ReportWarning(static_cast<WarningCategory>(category), "w%d", category);
    expected += std::string(names[category]) + ": w" + std::to_string(category) + "\r\n";
  }
  EXPECT_EQ(m_folder.Read("EditorWarnings.txt"), expected);
  // Valid numbers end at 27; the first one past them yields null instead of a name.
  EXPECT_EQ(GetWarningCategoryName(28), nullptr);
}

TEST_F(MessageHandlerTest, ALineEndIsAddedOnlyWhenMissingAndLongTextsAreCut) {
  Init(true, true);
  PrintProgramFlow("one");
  PrintProgramFlow("two\r\n");
  EXPECT_EQ(StripTimeStamps(m_folder.Read("EditorProgramFlow.txt")), "one\r\ntwo\r\n");

  const std::string longText(5000, 'x');
  PrintWarning("%s", longText.c_str());
  const std::string log = m_folder.Read("EditorWarnings.txt");
  // The prefix "DEFAULT: " takes 9 characters and the line end 2. With kMessageBufferSize - 12
  // letters the line is kMessageBufferSize - 1 long, which leaves one byte for the terminating
  // zero. The line end survives the cut.
  EXPECT_EQ(log, "DEFAULT: " + std::string(kMessageBufferSize - 3 - 9, 'x') + "\r\n");
}

// SetUp has already initialised once, so the files written here stand for the logs of an earlier
// run. The next initialisation removes them altogether; the stack trace log follows another rule,
// tested at the end.
TEST_F(MessageHandlerTest, EachInitialisationEmptiesTheWarningProgramFlowAndProgrammerOutputLogs) {
  m_folder.Write("EditorWarnings.txt", "old warnings\r\n");
  m_folder.Write("EditorProgramFlow.txt", "old flow\r\n");
  m_folder.Write("EditorProgrammerOutput.txt", "old output\r\n");
  Init(true, true);
  EXPECT_FALSE(m_folder.Exists("EditorWarnings.txt"));
  EXPECT_FALSE(m_folder.Exists("EditorProgramFlow.txt"));
  EXPECT_FALSE(m_folder.Exists("EditorProgrammerOutput.txt"));
}

TEST_F(MessageHandlerTest, WarningBoxesShowTheMessageAndYesSkipsTheWarning) {
  // Only the difference is checked, so the test does not depend on where the count starts.
  const int before = static_cast<int>(GetWarningCount());
  EXPECT_EQ(ReportWarning(WarningCategory::Cells, "Cell %d broken", 7), IDYES);
  ASSERT_EQ(g_boxes.calls.size(), 1u);
  EXPECT_EQ(g_boxes.calls[0].caption, "Warning");
  // rfind with position 0 tests for a prefix; the explanation of the buttons follows the blank
  // lines and is left open here.
  EXPECT_EQ(g_boxes.calls[0].text.rfind("CELLS: Cell 7 broken\r\n\r\n\r\n", 0), 0u) << g_boxes.calls[0].text;
  // 0x2033 is MB_TASKMODAL, the exclamation icon and MB_YESNOCANCEL; 0x2034 further down has
  // MB_YESNO in place of the last.
  EXPECT_EQ(g_boxes.calls[0].style, 0x2033u | MB_TOPMOST);
  EXPECT_EQ(static_cast<int>(GetWarningCount()), before + 1);
  // The category applies only while its warning is printed and is back at 0 afterwards.
  EXPECT_EQ(GetCurrentWarningCategory(), 0);

  // Without yes-to-all the box is Yes/No and carries no explanation.
  Init(false, false);
  g_boxes.calls.clear();
  ReportWarning(WarningCategory::Cells, "plain");
  ASSERT_EQ(g_boxes.calls.size(), 1u);
  EXPECT_EQ(g_boxes.calls[0].text, "CELLS: plain\r\n\r\n\r\n");
  EXPECT_EQ(g_boxes.calls[0].style, 0x2034u);
}

TEST_F(MessageHandlerTest, CancelSilencesOnlyThatCategoryWhichStaysLoggedAndCounted) {
  // Cancel answers the first box only. The later boxes find the script empty and get IDYES, which
  // silences nothing.
  g_boxes.answers = {IDCANCEL};
  EXPECT_EQ(ReportWarning(WarningCategory::Havok, "first"), IDCANCEL);
  EXPECT_TRUE(IsWarningCategorySilenced(static_cast<int>(WarningCategory::Havok)));
  const uint32_t count = GetWarningCount();
  // 0 means that no box was shown, as opposed to the id of a button.
  EXPECT_EQ(ReportWarning(WarningCategory::Havok, "second"), 0);
  EXPECT_EQ(GetWarningCount(), count + 1);
  EXPECT_EQ(g_boxes.calls.size(), 1u);
  ReportWarning(WarningCategory::Water, "other");
  EXPECT_EQ(g_boxes.calls.size(), 2u);
  EXPECT_EQ(m_folder.Read("EditorWarnings.txt"), "HAVOK: first\r\nHAVOK: second\r\nWATER: other\r\n");

  // A forced box appears once, and the flag is cleared after it.
  SetForceNextWarningBox(true);
  ReportWarning(WarningCategory::Havok, "forced");
  EXPECT_EQ(g_boxes.calls.size(), 3u);
  EXPECT_FALSE(GetForceNextWarningBox());
  ReportWarning(WarningCategory::Havok, "quiet again");
  EXPECT_EQ(g_boxes.calls.size(), 3u);

  // A new initialisation clears the silenced categories.
  Init(false, true);
  EXPECT_FALSE(IsWarningCategorySilenced(static_cast<int>(WarningCategory::Havok)));
}

TEST_F(MessageHandlerTest, NoFollowedByNoContinuesWithTheAnswerYes) {
  // The first No opens a second box that asks whether to exit; the second No declines that, and
  // the caller gets IDYES, not IDNO.
  g_boxes.answers = {IDNO, IDNO};
  EXPECT_EQ(ReportWarning(WarningCategory::AI, "package broken"), IDYES);
  ASSERT_EQ(g_boxes.calls.size(), 2u);
  // The second question is a plain Yes/No box, so it has neither the topmost flag nor a Cancel
  // button to relabel.
  EXPECT_EQ(g_boxes.calls[1].style, 0x2034u);
  EXPECT_EQ(g_boxes.calls[1].cancelLabel, "");
  EXPECT_FALSE(IsWarningCategorySilenced(static_cast<int>(WarningCategory::AI)));
}

TEST_F(MessageHandlerTest, SuppressedBoxesReturnAfterEverySuppressionEnded) {
  // Suppressions nest: the count goes 2, 1, 0, and boxes come back only at 0. Logging goes on
  // throughout, so all three lines are in the file.
  IncrementMessageBoxSuppressCount();
  IncrementMessageBoxSuppressCount();
  ReportWarning(WarningCategory::Audio, "one");
  DecrementMessageBoxSuppressCount();
  ReportWarning(WarningCategory::Audio, "two");
  EXPECT_TRUE(g_boxes.calls.empty());
  DecrementMessageBoxSuppressCount();
  DecrementMessageBoxSuppressCount();  // one too many: the count stays at 0
  EXPECT_EQ(GetMessageBoxSuppressCount(), 0);
  ReportWarning(WarningCategory::Audio, "three");
  EXPECT_EQ(g_boxes.calls.size(), 1u);
  EXPECT_EQ(m_folder.Read("EditorWarnings.txt"), "AUDIO: one\r\nAUDIO: two\r\nAUDIO: three\r\n");
}

TEST_F(MessageHandlerTest, OnlyBoxesWithCancelOrRetryGetTheYesToAllHookAndTopMostStyle) {
  EXPECT_EQ(PrintMessage(kPrintYesNo, "Save?"), IDYES);
  g_boxes.answers = {IDNO};
  EXPECT_EQ(PrintMessage(kPrintYesNoCancel, "Save all?"), IDNO);
  ASSERT_EQ(g_boxes.calls.size(), 2u);
  EXPECT_EQ(g_boxes.calls[0].caption, "Confirm");
  EXPECT_EQ(g_boxes.calls[0].style, 0x2034u);
  EXPECT_EQ(g_boxes.calls[1].caption, "Confirm");
  EXPECT_EQ(g_boxes.calls[1].style, 0x2033u | MB_TOPMOST);
  // The label is read from the live box, which shows that the hook had renamed the button before
  // the answer was given.
  EXPECT_EQ(g_boxes.calls[1].cancelLabel, kYesToAllCaption);
  // The hook must be gone once the box closes, otherwise it would also act on later boxes.
  EXPECT_FALSE(IsYesToAllHookInstalled());

  // A retry box is hooked too but has no Yes and No to relabel.
  ShowMessageBox("retry?", "Assertion", MB_ABORTRETRYIGNORE);
  EXPECT_EQ(g_boxes.calls.back().style, static_cast<uint32_t>(MB_ABORTRETRYIGNORE | MB_TOPMOST | MB_TASKMODAL));
  EXPECT_FALSE(IsYesToAllHookInstalled());
}

// Goes through Message directly, with the numeric kinds. The button ids come back as small
// results: OK gives 0, Yes 1, No 2 and Cancel 3.
TEST_F(MessageHandlerTest, MessageKindsMapToBoxesAndAnswers) {
  const struct {
    int kind;
    int answer;
    uint32_t buttons;
    int result;
  } cases[] = {
      {5, IDOK, MB_OK, 0},       {6, IDYES, MB_YESNO, 1},  {7, IDNO, MB_YESNO, 2},
      {8, IDCANCEL, MB_YESNOCANCEL, 3}, {10, IDYES, MB_YESNO, 1}, {11, IDOK, MB_OK, 0},
  };
  for (const auto& c : cases) {
    g_boxes.calls.clear();
    g_boxes.answers = {c.answer};
    // For these kinds the third argument carries the caption's pointer as an integer.
    EXPECT_EQ(GetMessageHandler()->Message(c.kind, "text", reinterpret_cast<uintptr_t>("Title"), 0, 0), c.result);
    ASSERT_EQ(g_boxes.calls.size(), 1u) << c.kind;
    EXPECT_EQ(g_boxes.calls[0].caption, "Title");
    // The mask keeps only the button set, so icon and modality flags do not matter here.
    EXPECT_EQ(g_boxes.calls[0].style & MB_TYPEMASK, c.buttons) << c.kind;
  }
  g_boxes.calls.clear();
  EXPECT_EQ(GetMessageHandler()->Message(3, "flow line\r\n", 0, 0, 0), 0);
  EXPECT_TRUE(g_boxes.calls.empty());
  EXPECT_EQ(StripTimeStamps(m_folder.Read("EditorProgramFlow.txt")), "flow line\r\n");
}

// With no box there is no answer, so callers get 0 for questions and assertions too and must not
// take it for a button id.
TEST_F(MessageHandlerTest, BatchModeShowsNoBoxesAndAnswersZero) {
  Init(true, true);
  EXPECT_EQ(ReportWarning(WarningCategory::Editor, "quiet"), 0);
  EXPECT_EQ(PrintMessage(kPrintYesNo, "question"), 0);
  EXPECT_EQ(ReportAssertionFailure("file.cpp", 3, "bad"), 0);
  EXPECT_TRUE(g_boxes.calls.empty());
  EXPECT_TRUE(IsMessageHandlerBatchMode());
}

TEST_F(MessageHandlerTest, AssertionsCallTheListenersFirstThenShowAnAssertionBox) {
  AddAssertionListener(&RecordAssertion);
  // A null listener is accepted and has no effect: the assertion below produces exactly one
  // recorded call.
  AddAssertionListener(nullptr);
  g_boxes.answers = {IDABORT};
  EXPECT_EQ(ReportAssertionFailure("QXCore\\QXTArray", 42, "Index out of range"), IDABORT);
  ASSERT_EQ(g_listenerCalls.size(), 1u);
  EXPECT_EQ(g_listenerCalls[0], "QXCore\\QXTArray:42:Index out of range");
  ASSERT_EQ(g_boxes.calls.size(), 1u);
  // The header is separated by bare \n, while the line number and the message end in \r\n. The
  // same text goes to the box and, without a category prefix, to the warning log.
  const std::string expected = "Assert\n\nFile: QXCore\\QXTArray\n\nLine: 42\r\nIndex out of range\r\n";
  EXPECT_EQ(g_boxes.calls[0].text, expected);
  EXPECT_EQ(g_boxes.calls[0].caption, "Assertion");
  // 0x2012 is MB_TASKMODAL, the error icon and MB_ABORTRETRYIGNORE.
  EXPECT_EQ(g_boxes.calls[0].style, 0x2012u | MB_TOPMOST);
  EXPECT_EQ(m_folder.Read("EditorWarnings.txt"), expected);

  RemoveAssertionListener(&RecordAssertion);
  ReportAssertionFailure("x", 1, "again");
  EXPECT_EQ(g_listenerCalls.size(), 1u);
}

TEST_F(MessageHandlerTest, TheKitCallbacksPrintWarnings) {
  Init(true, true);
  HandleKitWarning("skin data is outdated", "Old Version");
  // Without a title the separating colon is left out as well.
  HandleKitWarning("no title", nullptr);
  // A kit log line names no category of its own and is filed under the current one.
  SetCurrentWarningCategory(static_cast<int32_t>(WarningCategory::Models));
  HandleKitLogLine("kit line");
  SetCurrentWarningCategory(0);
  EXPECT_EQ(m_folder.Read("EditorWarnings.txt"),
            "DEFAULT: Old Version: skin data is outdated\r\nDEFAULT: no title\r\nMODELS: kit line\r\n");
}

// What the kit itself sends arrives the same way: the handler's constructor
// installed the receivers of its warning and log channels.
TEST_F(MessageHandlerTest, TheKitsOwnWarningsAndLogLinesReachTheHandler) {
  Init(true, true);
  NiMessages::Warning("skin data is outdated", "Old Version");
  SetCurrentWarningCategory(static_cast<int32_t>(WarningCategory::Models));
  NiMessages::Log("kit line");
  SetCurrentWarningCategory(0);
  EXPECT_EQ(m_folder.Read("EditorWarnings.txt"), "DEFAULT: Old Version: skin data is outdated\r\nMODELS: kit line\r\n");
}

// The cases below end the process or change switches that stay set for the
// rest of a run, so each runs in a child process.
class MessageHandlerDeathTest : public MessageHandlerTest {
 protected:
  void SetUp() override {
    // A forked child starts with the fixture's state, including the script, and writes to the same
    // folder, so the parent can read its logs. The child's changes to globals never reach the
    // parent.
    GTEST_FLAG_SET(death_test_style, "fast");
    MessageHandlerTest::SetUp();
  }
};

TEST_F(MessageHandlerDeathTest, ConfirmingTheExitQuestionEndsTheProcessAfterTheProgramFlowLine) {
  // No to the warning, then Yes to the exit question.
  g_boxes.answers = {IDNO, IDYES};
  EXPECT_EXIT(ReportWarning(WarningCategory::Scripts, "script error"), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(StripTimeStamps(m_folder.Read("EditorProgramFlow.txt")), "Warning Response was to Exit the Process\r\n");
  EXPECT_EQ(m_folder.Read("EditorWarnings.txt"), "SCRIPTS: script error\r\n");
}

TEST_F(MessageHandlerDeathTest, AFatalErrorIsLoggedAndEndsTheProcessEvenInBatchMode) {
  Init(true, true);
  EXPECT_EXIT(FatalError("Cannot continue: %d", 5), ::testing::ExitedWithCode(0), "");
  // A fatal error is logged without a category prefix.
  EXPECT_EQ(m_folder.Read("EditorWarnings.txt"), "Cannot continue: 5\r\n");
}

TEST_F(MessageHandlerDeathTest, SessionWarningsExitOnNoAndSilenceAllWarningBoxesOnCancel) {
  // Here a single No ends the process, with no second question, and the text stays out of the
  // warning log.
  g_boxes.answers = {IDNO};
  EXPECT_EXIT(PrintMessage(kPrintSessionWarning, "memory low"), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(StripTimeStamps(m_folder.Read("EditorProgramFlow.txt")), "Warning Response was to Exit the Process\r\n");
  EXPECT_FALSE(m_folder.Exists("EditorWarnings.txt"));

  g_boxes.answers = {IDCANCEL};
  // The box count exists only in the child, so the child checks it and reports 7 for success or 1
  // for failure. Neither can be mistaken for the handler's own exit, which uses 0. The last
  // condition shows that this silencing is separate from the per-category one.
  EXPECT_EXIT(
      {
        const int first = PrintMessage(kPrintSessionWarning, "memory low");
        const size_t boxes = g_boxes.calls.size();
        const int warning = ReportWarning(WarningCategory::Memory, "later");
        const int session = PrintMessage(kPrintSessionWarning, "again");
        const bool silent = first == IDCANCEL && boxes == 1 && warning == 0 && session == 0 &&
                            g_boxes.calls.size() == 1 &&
                            !IsWarningCategorySilenced(static_cast<int>(WarningCategory::Memory));
        ExitProcess(silent ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST_F(MessageHandlerDeathTest, IgnoreInAnAssertionBoxSilencesLaterAssertionBoxes) {
  g_boxes.answers = {IDIGNORE};
  // Ignore suppresses the second box, which returns 0, but both assertions are still logged.
  EXPECT_EXIT(
      {
        const int first = ReportAssertionFailure("a.cpp", 1, "first");
        const int second = ReportAssertionFailure("a.cpp", 2, "second");
        ExitProcess(first == IDIGNORE && second == 0 && g_boxes.calls.size() == 1 ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(m_folder.Read("EditorWarnings.txt"),
            "Assert\n\nFile: a.cpp\n\nLine: 1\r\nfirst\r\nAssert\n\nFile: a.cpp\n\nLine: 2\r\nsecond\r\n");
}

// "First stack trace of the run" is process state: a forked child would
// inherit it from earlier tests (EachLogReceivesExactlyItsLines writes a
// trace), so this case re-runs the test program for a fresh process.
TEST_F(MessageHandlerDeathTest, TheStackTraceLogOfThePreviousRunStaysUntilTheFirstStackTrace) {
  const std::string previousStyle = GTEST_FLAG_GET(death_test_style);
  // In this style the child runs the test again from its start, so SetUp and the write below
  // happen there too, before the statement in EXPECT_EXIT.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  m_folder.Write("EditorStackTrace.txt", "previous run\r\n");
  EXPECT_EXIT(
      {
        Init(true, true);
        const bool kept = m_folder.Read("EditorStackTrace.txt") == "previous run\r\n";
        PrintStackTrace("this run");
        PrintStackTrace("more");
        const bool replaced = m_folder.Read("EditorStackTrace.txt") == "this run\r\nmore\r\n";
        ExitProcess(kept && replaced ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
  // The flag is global to the test program and must be put back for the tests that follow.
  GTEST_FLAG_SET(death_test_style, previousStyle);
}
