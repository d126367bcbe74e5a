/*
 * Runs real child programs and checks exit codes, redirected handles, command line splitting and
 * the process's own environment. Start launches a child and hands back its handles; Finish waits,
 * reads the exit code and closes both handles, so it is called once for each child that started.
 * The splitting tests need no child and also check that quoting and splitting undo each other.
 * Other tests change process-wide state, such as environment variables and the debug output sink,
 * and put it back before they end.
 */
#include "Platform/Win32/Win32.h"
#include "Win32FileTestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct Child {
  PROCESS_INFORMATION info = {};
  bool started = false;
};

// Failure is reported through started rather than asserted, so tests can also expect a launch to
// fail. Without a startup argument a zeroed structure is used with only cb set.
Child Start(const char* application, const char* commandLine, STARTUPINFOA* startup = nullptr,
            BOOL inherit = FALSE, const char* folder = nullptr) {
  std::vector<char> line(commandLine, commandLine + strlen(commandLine) + 1);  // may be written to
  STARTUPINFOA defaults = {};
  defaults.cb = sizeof(defaults);
  Child child;
  child.started = CreateProcessA(application, line.data(), nullptr, nullptr, inherit, CREATE_NO_WINDOW, nullptr,
                                 folder, startup ? startup : &defaults, &child.info);
  return child;
}

// Waits for the child, closes its handles and returns its exit code.
DWORD Finish(Child& child) {
  // The limit of 10 seconds keeps a stuck child from hanging the test run. The exit code is read
  // after the wait, since before that it would be STILL_ACTIVE.
  EXPECT_EQ(WaitForSingleObject(child.info.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(child.info.hProcess, &code));
  EXPECT_TRUE(CloseHandle(child.info.hThread));
  EXPECT_TRUE(CloseHandle(child.info.hProcess));
  return code;
}

TEST(Win32Process, StartsProgramsWithoutAShellAndReportsTheirExitCodes) {
  Child ok = Start(nullptr, "/bin/true");
  ASSERT_TRUE(ok.started);
  EXPECT_NE(ok.info.dwProcessId, 0u);
  EXPECT_EQ(Finish(ok), 0u);

  // The quotes make "exit 3" one argument, which sh needs as its whole -c script.
  Child three = Start(nullptr, "/bin/sh -c \"exit 3\"");
  ASSERT_TRUE(three.started);
  EXPECT_EQ(Finish(three), 3u);

  // With an application given, the first word of the command line is just the name the program
  // sees as its own.
  Child named = Start("/bin/sh", "sh -c \"exit 4\"");
  ASSERT_TRUE(named.started);
  EXPECT_EQ(Finish(named), 4u);

  Child searched = Start(nullptr, "true.exe");  // found in $PATH without ".exe"
  ASSERT_TRUE(searched.started);
  EXPECT_EQ(Finish(searched), 0u);
}

TEST(Win32Process, ProcessHandlesAreStillActiveUntilTheChildEnds) {
  Child sleeper = Start(nullptr, "/bin/sleep 30");
  ASSERT_TRUE(sleeper.started);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(sleeper.info.hProcess, &code));
  EXPECT_EQ(code, (DWORD)STILL_ACTIVE);
  // A timeout of 0 only polls, so it returns at once while the child sleeps.
  EXPECT_EQ(WaitForSingleObject(sleeper.info.hProcess, 0), (DWORD)WAIT_TIMEOUT);
  EXPECT_TRUE(TerminateProcess(sleeper.info.hProcess, 77));
  // The thread handle must be signalled by the end of the process too. Finish then waits on the
  // process handle, which stays signalled, and gets the code passed to TerminateProcess.
  EXPECT_EQ(WaitForSingleObject(sleeper.info.hThread, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(Finish(sleeper), 77u);
}

TEST(Win32Process, MissingProgramsFail) {
  Child missing = Start(nullptr, "/no/such/program arg");
  EXPECT_FALSE(missing.started);
  // A path with a missing folder and a bare name not found by the search give different errors.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  Child unknown = Start(nullptr, "no-such-program-tarnwick");
  EXPECT_FALSE(unknown.started);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

using Win32ProcessFiles = Win32FileTestFolder;

TEST_F(Win32ProcessFiles, ChildrenWriteToGivenStandardHandlesAndStartInTheGivenFolder) {
  Write("in.txt", "input|");
  HANDLE input = CreateFileA(PathOf("in.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE output = CreateFileA(PathOf("out.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(input, INVALID_HANDLE_VALUE);
  ASSERT_NE(output, INVALID_HANDLE_VALUE);
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  // The three handles below count only with this flag set, and the child can use them only because
  // Start is called with inherit TRUE.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  // The arguments reach the program exactly as split: quotes, blanks and ';' are not interpreted.
  Child child = Start(nullptr, "/bin/sh -c \"pwd; cat; printf '%s|' \\\"$@\\\" >&2\" sh \"a b\" c;d", &startup,
                      TRUE, m_folder.c_str());
  ASSERT_TRUE(child.started);
  EXPECT_EQ(Finish(child), 0u);
  // pwd writes the folder and a line feed, cat copies "input|", and printf adds "|" after each
  // argument. The word sh becomes $0, so "$@" holds just "a b" and "c;d". Output and error share
  // one file position, so they follow each other instead of overwriting.
  EXPECT_EQ(Read("out.txt"), m_folder + "\ninput|a b|c;d|");

  // The child's error output may be our own output while its output goes to a file.
  SetFilePointer(output, 0, nullptr, FILE_BEGIN);
  // Cuts the file at the rewound position, so the next comparison sees only what the second child
  // writes.
  SetEndOfFile(output);
  startup.hStdError = GetStdHandle(STD_OUTPUT_HANDLE);
  Child crossed = Start(nullptr, "/bin/sh -c \"printf out; printf ' ' >&2\"", &startup, TRUE);
  ASSERT_TRUE(crossed.started);
  EXPECT_EQ(Finish(crossed), 0u);
  // The blank went to the test's own output, so the file must hold "out" and nothing else.
  EXPECT_EQ(Read("out.txt"), "out");
  CloseHandle(input);
  CloseHandle(output);
}

TEST(Win32ProcessCommandLine, SplitsArgumentsWithWindowsRules) {
  struct Case {
    const char* line;
    std::vector<std::string> expected;
  };
  // Backslashes are special only in front of a quote: a\\b keeps both, \" gives a plain quote, and
  // the two in "a\\" become one and let the quote close. A doubled quote inside quotes gives one
  // quote. The \t in the prog.exe case is a tab, which separates like a blank, and a line of
  // blanks gives no arguments.
  const std::vector<Case> cases = {
      {"prog a b", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\x.exe\" --flag", {"C:\\Program Files\\x.exe", "--flag"}},
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog a\\\\b \\\"q\\\"", {"prog", "a\\\\b", "\"q\""}},
      {"prog \"a\\\\\" b", {"prog", "a\\", "b"}},
      {"prog \"x\"\"y\"", {"prog", "x\"y"}},
      {"prog \"\" end", {"prog", "", "end"}},
      {"C:\\dir\\prog.exe\targ", {"C:\\dir\\prog.exe", "arg"}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Win32Internal::SplitCommandLine(c.line), c.expected) << c.line;
}

TEST(Win32ProcessCommandLine, QuotedArgumentsSplitBackToThemselves) {
  // The hard cases are the empty string, which would vanish without quotes, and a path with a
  // blank that ends in a backslash, which would escape the closing quote unless doubled.
  const std::vector<std::string> arguments = {"plain", "with blank", "", "quote\"inside", "trailing\\",
                                              "C:\\Program Files\\", "a\\\\\"b"};
  std::string line = "prog";
  for (const std::string& argument : arguments) line += " " + Win32Internal::QuoteArgument(argument);
  std::vector<std::string> expected = {"prog"};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  EXPECT_EQ(Win32Internal::SplitCommandLine(line.c_str()), expected);
}

TEST(Win32ProcessEnvironment, DescribesTheProgramItself) {
  char path[4096];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  ASSERT_GT(length, 0u);
  EXPECT_EQ(path[0], '/');
  EXPECT_NE(std::string(path).find("test_Platform"), std::string::npos);
  char small[5];
  // A buffer that is too small is filled and its full size returned: 4 characters and a NUL give
  // 5.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), 5u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), std::string(path, 4));
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
  // The program's own name matches in another case and with an added ".EXE"; a name that is not
  // loaded gives null.
  EXPECT_EQ(GetModuleHandleA("TEST_PLATFORM.EXE"), GetModuleHandleA(nullptr));
  EXPECT_EQ(GetModuleHandleA("riched32.dll"), nullptr);

  std::vector<std::string> arguments = Win32Internal::SplitCommandLine(GetCommandLineA());
  ASSERT_FALSE(arguments.empty());
  EXPECT_NE(arguments[0].find("test_Platform"), std::string::npos);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
  EXPECT_EQ(code, (DWORD)STILL_ACTIVE);
}

TEST(Win32ProcessEnvironment, AnswersNamesAndVariablesWithWindowsBufferRules) {
  char name[UNLEN + 1];
  DWORD size = sizeof(name);
  ASSERT_TRUE(GetUserNameA(name, &size));
  EXPECT_EQ(size, strlen(name) + 1);
  DWORD tiny = 1;
  EXPECT_FALSE(GetUserNameA(name, &tiny));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  // The failed call stores the size it needs, NUL included. The comparison relies on name still
  // holding the first answer.
  EXPECT_EQ(tiny, strlen(name) + 1);

  char computer[MAX_COMPUTERNAME_LENGTH + 1];
  size = sizeof(computer);
  ASSERT_TRUE(GetComputerNameA(computer, &size));
  // Unlike GetUserNameA, the size given back here leaves out the NUL.
  EXPECT_EQ(size, strlen(computer));
  for (const char* c = computer; *c; ++c) EXPECT_FALSE(*c >= 'a' && *c <= 'z');

  setenv("TARNWICK_TEST_Variable", "value", 1);
  char value[16];
  EXPECT_EQ(GetEnvironmentVariableA("tarnwick_test_VARIABLE", value, sizeof(value)), 5u);
  EXPECT_STREQ(value, "value");
  // On success the result is the length without the NUL, 5 for "value"; when the buffer is too
  // small it is the size needed, 6.
  EXPECT_EQ(GetEnvironmentVariableA("TARNWICK_TEST_Variable", value, 3), 6u);
  setenv("TARNWICK_TEST_Variable", "", 1);
  // A variable set to an empty string is treated as one that does not exist.
  EXPECT_EQ(GetEnvironmentVariableA("TARNWICK_TEST_Variable", value, sizeof(value)), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ENVVAR_NOT_FOUND);
  unsetenv("TARNWICK_TEST_Variable");

  char folder[4096];
  DWORD length = GetCurrentDirectoryA(sizeof(folder), folder);
  EXPECT_EQ(length, strlen(folder));
  EXPECT_EQ(GetCurrentDirectoryA(2, folder), length + 1);
  EXPECT_FALSE(SetCurrentDirectoryA("/no/such/folder"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(GetDriveTypeA("/no/such/folder"), DRIVE_NO_ROOT_DIR);
  EXPECT_NE(GetDriveTypeA(nullptr), DRIVE_NO_ROOT_DIR);
}

// The sink is a plain function pointer and cannot carry state, so Capture reaches the test's local
// vector through this global. It is valid only while that test runs, which is why the previous
// sink is put back before the vector goes away.
std::vector<std::string>* g_captured = nullptr;
void Capture(const char* text) { g_captured->push_back(text); }

TEST(Win32ProcessEnvironment, DebuggerOutputGoesToTheSink) {
  std::vector<std::string> captured;
  g_captured = &captured;
  Win32DebugOutputSink previous = Win32SetDebugOutputSink(&Capture);
  OutputDebugStringA("first line\n");
  OutputDebugStringA(nullptr);
  OutputDebugStringA("second\n");
  EXPECT_EQ(Win32SetDebugOutputSink(previous), &Capture);
  OutputDebugStringA("not captured\n");
  // The null text in between must not reach the sink, as Capture would build a string from it.
  EXPECT_EQ(captured, (std::vector<std::string>{"first line\n", "second\n"}));
  EXPECT_FALSE(IsDebuggerPresent());
  DebugBreak();  // without a debugger: nothing happens
}

TEST(Win32ProcessShell, StartsProgramsWithParameters) {
  // ShellExecuteA reports success as a value above 32 and errors as small codes in the same
  // returned handle.
  EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "/bin/true", "\"a b\" c", nullptr, SW_HIDE)), 32);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "/no/such/file.txt", nullptr, nullptr, SW_HIDE)),
            SE_ERR_PNF);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "print", "/bin/true", nullptr, nullptr, SW_HIDE)),
            SE_ERR_NOASSOC);
}

}  // namespace
