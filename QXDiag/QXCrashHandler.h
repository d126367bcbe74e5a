#pragma once
// The crash handler of the version-controlled editor setup. Installed, it is
// the process's unhandled-exception filter and an assertion listener of the
// message handler: a crash or a failed assertion writes the call stack to a
// stack file in the working folder ("temporaryFile-Walker.txt" for crashes,
// "temporaryFile-AssertWalker.txt" for assertions) and starts the external
// build-event tool with the event's description. A missing tool simply does
// not start. The shell installs it only when no debugger is attached and
// version control is on.

#include "Platform/Win32/Win32Exception.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"

#include <cstdint>

class QXCrashHandler {
 public:
  static constexpr const char* kCrashStackFile = "temporaryFile-Walker.txt";
  static constexpr const char* kAssertStackFile = "temporaryFile-AssertWalker.txt";
  static constexpr size_t kDescriptionSize = 4096;
  static constexpr size_t kCrashArgumentsSize = 1024;
  static constexpr size_t kAssertArgumentsSize = 512;

  QXCrashHandler() = default;
  // Uninstalls.
  virtual ~QXCrashHandler();
  QXCrashHandler(const QXCrashHandler&) = delete;
  QXCrashHandler& operator=(const QXCrashHandler&) = delete;

  // An assertion report without file and line, with the memory trace attached.
  virtual void ReportMemoryAssertion(const char* message);
  // Uninstalls first, then adds the assertion listener and sets the
  // unhandled-exception filter.
  virtual void Install();
  // Removes the filter and the assertion listener.
  virtual void Uninstall();
  // Writes the calling thread's stack (without the 4 innermost frames) to the
  // assertion stack file and reports the assertion to the build-event tool,
  // once per distinct report in a run. file may be null.
  virtual void AssertWalker(const char* sourceFile, int line, const char* message, bool attachMemoryTrace);

  // Set by the shell when the editor begins to exit: events become
  // "SHUTDOWN CRASH" and "SHUTDOWN ASSERT" and crashes no longer prompt.
  void SetShuttingDown(bool shuttingDown) { m_shuttingDown = shuttingDown; }
  bool IsShuttingDown() const { return m_shuttingDown; }
  bool IsInstalled() const { return m_installed; }

 private:
  bool m_shuttingDown = false;
  QXTArray<QXFixedString> m_reportedAssertions;
  bool m_installed = false;
};

// The one crash handler, built on first use and destroyed at exit.
QXCrashHandler* GetCrashHandler();

// The unhandled-exception filter: describes the exception, writes the crash
// stack file, reports the crash and answers EXCEPTION_EXECUTE_HANDLER, which
// ends the process without the system's error dialog.
LONG WINAPI TopLevelExceptionFilter(EXCEPTION_POINTERS* exceptionInfo);

// The description of an exception as the crash report gives it, written into
// text (size bytes): "ACCESS VIOLATION (inaccessible write):" and the like.
void DescribeException(const EXCEPTION_RECORD* record, char* text, size_t size);

// Build information for the build-event tool. A null provider restores the
// default: a build-farm machine name, "Release Beta", "Unknown Version".
typedef const char* (*QXBuildInfoProvider)();
void SetBuildMachineProvider(QXBuildInfoProvider provider);
void SetConfigProvider(QXBuildInfoProvider provider);
void SetVersionProvider(QXBuildInfoProvider provider);

// Where the build-event tool is found and which database it reports to. The
// tool is "EnterBuildEvent.exe", looked for beside the program, in the working
// folder and on the path; the database password is never held by the program
// (the tool takes it from its own configuration). Null restores a default.
void SetBuildEventToolPath(const char* path);
void SetBuildEventDatabase(const char* host, const char* user);

// Builds the tool's command line (event type, build and program information,
// the application time, "--prompt" when asked, then extraArguments) and
// starts the tool; its result is not checked. A null event type is
// "Generic Bad Thing".
void RunBuildEventTool(const char* eventType, const char* extraArguments, bool prompt);

// Starts a program with its parameters. The default launcher is
// ShellExecuteA ("open", hidden window); tests replace it to see the
// command lines. Null restores the default; returns the previous launcher.
typedef void (*QXBuildEventLauncher)(const char* program, const char* parameters);
QXBuildEventLauncher SetBuildEventLauncher(QXBuildEventLauncher launcher);

// Appends value to buffer (size bytes, cut to fit) as one double-quoted
// argument: quotes inside are escaped so that the value stays one argument.
void AppendQuotedArgument(char* buffer, size_t size, const char* value);
