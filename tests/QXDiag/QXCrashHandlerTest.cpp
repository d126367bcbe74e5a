/*
 * Checks what the crash handler leaves behind after a crash or an assertion: a stack file and a
 * command line for the build event tool. Crash tests let a child process die and then read its
 * stack file and launch.txt from the shared folder. The other tests run in this process, where a
 * replacement launcher collects the command lines in g_launches. Command lines are split back into
 * arguments before they are compared, so quoting is tested along with the content. The handler,
 * launcher and providers are process-wide, and the fixture resets them after each test.
 */
#include "QXDiag/QXCrashHandler.h"

#include "DiagTestFolder.h"
#include "QXDiag/QXDiagMessages.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// External linkage so that the stack file can name it.
namespace QXCrashTestSupport {

// Writes to an unmapped address close to zero, which raises SIGSEGV. It must not be inlined, or
// the stack file would name its caller instead.
__attribute__((noinline)) void CrashingFunction() {
  volatile uintptr_t raw = 0x30;  // not a constant, so the compiler leaves the access alone
  volatile char* address = reinterpret_cast<volatile char*>(raw);
  *address = 1;
}

}  // namespace QXCrashTestSupport

namespace {

// Launches made in this process only. What a crashing child adds to its own copy is lost with the
// child, which is why the crash tests go through a file.
std::vector<std::string> g_launches;

void RecordLaunch(const char* program, const char* parameters) {
  g_launches.push_back(std::string(program) + " " + parameters);
}

// For a child process: the launch goes to a file the parent reads.
void WriteLaunch(const char* program, const char* parameters) {
  if (FILE* file = std::fopen("launch.txt", "wb")) {
    std::fprintf(file, "%s %s", program, parameters);
    std::fclose(file);
  }
}

const char* TestMachine() { return "BUILDER7"; }
const char* TestVersion() { return "1.4.23.0"; }

class CrashHandler : public DiagTestFolder {
 protected:
  void SetUp() override {
    DiagTestFolder::SetUp();
    g_launches.clear();
    // The setter returns the launcher it replaces, and TearDown puts that one back.
    m_previousLauncher = SetBuildEventLauncher(RecordLaunch);
  }
  void TearDown() override {
    SetBuildEventLauncher(m_previousLauncher);
    // The shutting-down flag lives in the process's one handler and would change the event type in
    // later tests.
    GetCrashHandler()->SetShuttingDown(false);
    GetCrashHandler()->Uninstall();
    SetBuildMachineProvider(nullptr);
    SetVersionProvider(nullptr);
    DiagTestFolder::TearDown();
  }
  QXBuildEventLauncher m_previousLauncher = nullptr;
};

// The arguments of a command line, as the launched program receives them.
std::vector<std::string> Arguments(const std::string& line) { return Win32Internal::SplitCommandLine(line.c_str()); }

// Returns the argument that follows the option. The loop stops one short of the end, so an option
// in last place has no value and gives "<missing>", as does an absent one.
std::string ValueAfter(const std::vector<std::string>& arguments, const char* option) {
  for (size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == option) return arguments[i + 1];
  return "<missing>";
}

// The crash path walks and names the stack inside the signal handler, which
// allocates (symbol names, the stack file, the tool's command line): fine for
// a process that is about to end, but ThreadSanitizer reports every such call
// as "signal-unsafe call inside of a signal" and fails the child. The crash
// tests therefore run in the normal and the address-sanitizer builds only.
#if defined(__SANITIZE_THREAD__)
#define SKIP_CRASH_UNDER_TSAN() GTEST_SKIP() << "the crash handler allocates inside the signal handler"
#else
// Expands to an expression that does nothing, so the macro can be followed by a semicolon in
// either build.
#define SKIP_CRASH_UNDER_TSAN() static_cast<void>(0)
#endif

TEST_F(CrashHandler, ACrashWritesAStackFileThatNamesTheCrashingFunction) {
  SKIP_CRASH_UNDER_TSAN();
  // The fast style forks at the statement instead of starting the test program again, so the child
  // works in the folder the fixture has already prepared.
  GTEST_FLAG_SET(death_test_style, "fast");
  // The launcher and filter set inside the statement change only the child, and this process keeps
  // RecordLaunch.
  EXPECT_EXIT(
      {
        SetBuildEventLauncher(WriteLaunch);
        GetCrashHandler()->Install();
        QXCrashTestSupport::CrashingFunction();
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  std::string stack = ReadFile(QXCrashHandler::kCrashStackFile);
  EXPECT_EQ(stack.rfind("ACCESS VIOLATION (inaccessible write):\r\n", 0), 0u) << stack;
  // The second line is the crashing frame (with or without its parameter list,
  // as the process's symbol options decide).
  size_t secondLine = stack.find("\r\n") + 2;
  // The name has to be found before the line's closing line break, as the next check demands. A
  // match further down would mean that frames of the handler itself come first.
  EXPECT_NE(stack.find("(0): QXCrashTestSupport::CrashingFunction", secondLine), std::string::npos) << stack;
  EXPECT_LT(stack.find("(0): QXCrashTestSupport::CrashingFunction", secondLine), stack.find("\r\n", secondLine));
  // Paths are written with forward slashes, so no backslash may remain.
  EXPECT_EQ(stack.find('\\'), std::string::npos);

  std::vector<std::string> arguments = Arguments(ReadFile("launch.txt"));
  ASSERT_FALSE(arguments.empty());
  EXPECT_EQ(arguments[0], "EnterBuildEvent.exe");
  EXPECT_EQ(ValueAfter(arguments, "--eventType"), "CRASH");
  // The event text joins the description and the first frame without a space and keeps that
  // frame's closing newline before the bracket.
  EXPECT_EQ(ValueAfter(arguments, "--eventInfo"),
            "CRASH (ACCESS VIOLATION (inaccessible write):unknown file (0): QXCrashTestSupport::CrashingFunction\n)");
  EXPECT_EQ(ValueAfter(arguments, "--stackFile"), "temporaryFile-Walker.txt");
  EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--prompt"), arguments.end());
}

TEST_F(CrashHandler, ACrashWhileShuttingDownIsReportedAsSuchWithoutPrompt) {
  SKIP_CRASH_UNDER_TSAN();
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        SetBuildEventLauncher(WriteLaunch);
        GetCrashHandler()->Install();
        GetCrashHandler()->SetShuttingDown(true);
        QXCrashTestSupport::CrashingFunction();
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  std::vector<std::string> arguments = Arguments(ReadFile("launch.txt"));
  EXPECT_EQ(ValueAfter(arguments, "--eventType"), "SHUTDOWN CRASH");
  // Only the start is compared, since the crash text that follows is covered by the previous test.
  EXPECT_EQ(ValueAfter(arguments, "--eventInfo").rfind("SHUTDOWN CRASH (ACCESS VIOLATION", 0), 0u);
  EXPECT_EQ(std::find(arguments.begin(), arguments.end(), "--prompt"), arguments.end());
}

// A tool that cannot be started must not keep the crash from being written out or the process from
// ending by its signal.
TEST_F(CrashHandler, ACrashWithoutTheBuildEventToolStillWritesItsStackFileAndEnds) {
  SKIP_CRASH_UNDER_TSAN();
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        SetBuildEventLauncher(nullptr);  // the real launcher; the tool is nowhere
        SetBuildEventToolPath("NoSuchBuildEventTool.exe");
        GetCrashHandler()->Install();
        QXCrashTestSupport::CrashingFunction();
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_NE(ReadFile(QXCrashHandler::kCrashStackFile).find("QXCrashTestSupport::CrashingFunction"), std::string::npos);
}

TEST_F(CrashHandler, InstallSetsTheFilterAndTheAssertionListenerAndUninstallRemovesBoth) {
  // Static, because the hooks are lambdas without captures and can reach only objects of static
  // lifetime. It is cleared first since it survives a repeated run.
  static std::vector<QXAssertionListenerFunction> listeners;
  listeners.clear();
  QXDiagMessageHooks hooks;
  hooks.m_addAssertionListener = [](QXAssertionListenerFunction listener) { listeners.push_back(listener); };
  hooks.m_removeAssertionListener = [](QXAssertionListenerFunction listener) { std::erase(listeners, listener); };
  QXDiagSetMessageHooks(&hooks);

  GetCrashHandler()->Install();
  GetCrashHandler()->Install();  // installing again first uninstalls
  // One listener after two installs shows that the second call removed the first listener before
  // adding it again.
  ASSERT_EQ(listeners.size(), 1u);
  // The system call returns the filter it replaces, so setting the same filter again reads the
  // current one without changing it.
  EXPECT_EQ(SetUnhandledExceptionFilter(TopLevelExceptionFilter), TopLevelExceptionFilter);

  // The listener reports the assertion. The process's handler reports each
  // text once per process, so each run of this test (--gtest_repeat) brings
  // a text of its own.
  static int s_runs = 0;
  const std::string message = "Invalid index passed to operator[] " + std::to_string(++s_runs);
  // Calls the registered listener directly, in the place of a failing assertion.
  listeners[0]("QXCore\\QXTArray", 260, message.c_str());
  ASSERT_EQ(g_launches.size(), 1u);
  std::vector<std::string> arguments = Arguments(g_launches[0]);
  EXPECT_EQ(ValueAfter(arguments, "--eventType"), "ASSERT");
  EXPECT_EQ(ValueAfter(arguments, "--eventInfo"), "ASSERT: QXCore\\QXTArray (260) : " + message);
  EXPECT_EQ(ValueAfter(arguments, "--stackFile"), "temporaryFile-AssertWalker.txt");
  EXPECT_TRUE(Exists(QXCrashHandler::kAssertStackFile));

  GetCrashHandler()->Uninstall();
  EXPECT_TRUE(listeners.empty());
  // The previous filter comes back as null, so Uninstall has already cleared it.
  EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), nullptr);
  QXDiagSetMessageHooks(nullptr);
}

TEST_F(CrashHandler, EachDistinctAssertionIsReportedOncePerRun) {
  QXCrashHandler own;  // reports made by earlier tests stay with the process's handler
  QXCrashHandler* handler = &own;
  handler->AssertWalker("a.cpp", 10, "first", false);
  handler->AssertWalker("a.cpp", 10, "first", false);
  handler->AssertWalker("a.cpp", 11, "first", false);
  // Without a file the line is reported as 0, although 12 was passed, and a null message gets a
  // stock text.
  handler->AssertWalker(nullptr, 12, nullptr, false);
  handler->ReportMemoryAssertion("heap check failed");
  // The flag changes the event type of the last report to SHUTDOWN ASSERT, while its event text
  // still starts with ASSERT.
  handler->SetShuttingDown(true);
  handler->AssertWalker("b.cpp", 1, "late", false);
  ASSERT_EQ(g_launches.size(), 5u);
  const struct {
    const char* eventType;
    const char* eventInfo;
    const char* rest;
  } expected[] = {
      {"ASSERT", "ASSERT: a.cpp (10) : first", ""},
      {"ASSERT", "ASSERT: a.cpp (11) : first", ""},
      {"ASSERT", "ASSERT: No file (0) : No additional assert message", ""},
      {"ASSERT", "ASSERT: No file (0) : heap check failed", "MemoryAssert.rcs"},
      {"SHUTDOWN ASSERT", "ASSERT: b.cpp (1) : late", ""},
  };
  for (size_t i = 0; i < 5; ++i) {
    std::vector<std::string> arguments = Arguments(g_launches[i]);
    EXPECT_EQ(ValueAfter(arguments, "--eventType"), expected[i].eventType) << i;
    EXPECT_EQ(ValueAfter(arguments, "--eventInfo"), expected[i].eventInfo) << i;
    EXPECT_EQ(std::find(arguments.begin(), arguments.end(), "--prompt"), arguments.end()) << i;
    // Only the memory assertion names a file to copy. An empty entry in the table means that the
    // option is not checked.
    if (*expected[i].rest) {
      EXPECT_EQ(ValueAfter(arguments, "--copyRCS"), expected[i].rest) << i;
    }
  }
}

TEST_F(CrashHandler, TheToolsCommandLineCarriesTheBuildInformationInOrder) {
  SetBuildMachineProvider(TestMachine);
  SetVersionProvider(TestVersion);
  // A null event type is replaced by "Generic Bad Thing", and true asks for the --prompt option.
  RunBuildEventTool(nullptr, "--stackFile s.txt", true);
  ASSERT_EQ(g_launches.size(), 1u);
  std::vector<std::string> arguments = Arguments(g_launches[0]);
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, sizeof(program));
  // Keeps what follows the last slash. If there is none, npos + 1 wraps to 0 and the whole path
  // stays.
  std::string programName = std::string(program).substr(std::string(program).rfind('/') + 1);
  std::vector<std::string> expected = {"EnterBuildEvent.exe", "--host", "buildevents", "--user", "tarnwick", "--pwd", "",
                                       "--buildM", "BUILDER7", "--version", "1.4.23.0", "--exeBuilt", programName,
                                       "--exe", programName, "--platform", "Win32", "--config", "Release Beta",
                                       "--eventType", "Generic Bad Thing", "--appTime"};
  // Beyond the 22 fixed arguments there must be at least four more: the application time,
  // --prompt, --stackFile and s.txt.
  ASSERT_GE(arguments.size(), expected.size() + 4);
  EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.begin() + expected.size()), expected);
  // The time differs from run to run, so only its form is checked: it may hold nothing but digits.
  // The comparison below starts just after it.
  EXPECT_EQ(arguments[expected.size()].find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(std::vector<std::string>(arguments.begin() + expected.size() + 1, arguments.end()),
            (std::vector<std::string>{"--prompt", "--stackFile", "s.txt"}));
}

TEST_F(CrashHandler, AnAssertionTextCannotAddArgumentsToTheToolsCommandLine) {
  QXCrashHandler handler;
  // Combines the hard cases of Windows quoting: embedded quotes, a backslash before a quote and a
  // backslash at the very end, which would escape the closing quote if it were not doubled.
  handler.AssertWalker("c:\\src\\", 5, "bad \"quote\" --host evil \\\" end\\", false);
  ASSERT_EQ(g_launches.size(), 1u);
  std::vector<std::string> arguments = Arguments(g_launches[0]);
  EXPECT_EQ(ValueAfter(arguments, "--eventInfo"), "ASSERT: c:\\src\\ (5) : bad \"quote\" --host evil \\\" end\\");
  // The --host inside the message must stay part of the event text. Only the tool's own option may
  // appear as a separate argument.
  EXPECT_EQ(std::count(arguments.begin(), arguments.end(), "--host"), 1);
}

// The texts are compared exactly, including their uneven endings: most end in a colon, the
// floating point ones in a newline and INT OVERFLOW in neither. The operation matters for access
// violations only, where 0, 1 and 8 add a remark and another value such as 3 adds none. A code
// without an entry of its own becomes UNKNOWN ERROR.
TEST(CrashDescription, NamesEachExceptionAsTheReportDoes) {
  const struct {
    DWORD code;
    ULONG_PTR operation;
    const char* text;
  } cases[] = {
      {EXCEPTION_ACCESS_VIOLATION, 0, "ACCESS VIOLATION (inaccessible read):"},
      {EXCEPTION_ACCESS_VIOLATION, 1, "ACCESS VIOLATION (inaccessible write):"},
      {EXCEPTION_ACCESS_VIOLATION, 8, "ACCESS VIOLATION (user-mode DEP violation):"},
      {EXCEPTION_ACCESS_VIOLATION, 3, "ACCESS VIOLATION:"},
      {EXCEPTION_DATATYPE_MISALIGNMENT, 0, "DATATYPE MISALIGNMENT:"},
      {EXCEPTION_BREAKPOINT, 0, "BREAKPOINT HIT:"},
      {EXCEPTION_SINGLE_STEP, 0, "SINGLE STEP (probable memory breakpoint tripped):"},
      {EXCEPTION_IN_PAGE_ERROR, 0, "MEMORY ERROR (unloaded page):"},
      {EXCEPTION_ILLEGAL_INSTRUCTION, 0, "ILLEGAL INSTRUCTION:"},
      {EXCEPTION_PRIV_INSTRUCTION, 0, "ILLEGAL INSTRUCTION:"},
      {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, 0, "ARRAY BOUNDS EXCEEDED (hardware checked):"},
      {EXCEPTION_FLT_DENORMAL_OPERAND, 0, "FLOATING POINT EXCEPTION\n"},
      {EXCEPTION_FLT_UNDERFLOW, 0, "FLOATING POINT EXCEPTION\n"},
      {EXCEPTION_FLT_DIVIDE_BY_ZERO, 0, "DIVIDE BY ZERO:"},
      {EXCEPTION_INT_DIVIDE_BY_ZERO, 0, "DIVIDE BY ZERO:"},
      {EXCEPTION_INT_OVERFLOW, 0, "INT OVERFLOW"},
      {EXCEPTION_STACK_OVERFLOW, 0, "STACK OVERFLOW:"},
      {STATUS_FATAL_APP_EXIT, 0, "UNKNOWN ERROR:"},
  };
  for (const auto& item : cases) {
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = item.code;
    // An access violation carries two parameters, the operation and the address. The address stays
    // zero here, as the text does not include it.
    record.NumberParameters = 2;
    record.ExceptionInformation[0] = item.operation;
    char text[QXCrashHandler::kDescriptionSize];
    DescribeException(&record, text, sizeof(text));
    EXPECT_STREQ(text, item.text) << std::hex << item.code;
  }
}

}  // namespace
