/*
 * Turns an unhandled exception or a failed assertion into a stack file and a start of an external
 * reporting tool. TopLevelExceptionFilter and AssertWalker follow the same path: a QXCrashWalker
 * writes the stack, the event text is quoted into an argument string, and RunBuildEventTool puts
 * the build data in front and calls the current launcher. Install connects both entry points and
 * Uninstall disconnects them. Providers, tool path, database names and launcher are shared
 * settings read at the moment of a report, so a change affects the next report only.
 */
#include "QXDiag/QXCrashHandler.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXDiag/QXCrashWalker.h"
#include "QXDiag/QXDiagMessages.h"
#include "QXSystem/QXSystemFile.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Limit for the whole command line, including the extra arguments; text beyond it is cut.
constexpr size_t kParametersSize = 2048;
constexpr size_t kProgramNameSize = 260;
// Frames 0 to 3 are walked but not written, so the first line in the assertion file is frame 4.
constexpr int kAssertSkipFrames = 4;

// These are the values a setter falls back to when it is given null.
constexpr const char* kDefaultBuildMachine = "TARNWICK-BUILD01";
constexpr const char* kDefaultConfig = "Release Beta";
constexpr const char* kDefaultVersion = "Unknown Version";
constexpr const char* kDefaultToolPath = "EnterBuildEvent.exe";
constexpr const char* kDefaultDatabaseHost = "buildevents";
constexpr const char* kDefaultDatabaseUser = "tarnwick";

// The defaults are wrapped in functions so that they fit the provider type and can be stored like
// any other provider.
const char* DefaultBuildMachine() { return kDefaultBuildMachine; }
const char* DefaultConfig() { return kDefaultConfig; }
const char* DefaultVersion() { return kDefaultVersion; }

// The setters replace null with a default, so these hold a callable function from start-up on.
// Being atomic, a provider can be swapped on one thread while another builds a report.
std::atomic<QXBuildInfoProvider> g_buildMachineProvider{DefaultBuildMachine};
std::atomic<QXBuildInfoProvider> g_configProvider{DefaultConfig};
std::atomic<QXBuildInfoProvider> g_versionProvider{DefaultVersion};

// The starting texts repeat kDefaultToolPath, kDefaultDatabaseHost and kDefaultDatabaseUser.
// Change both together, or a null passed to the setter will restore something other than the
// starting value.
char g_toolPath[MAX_PATH] = "EnterBuildEvent.exe";
char g_databaseHost[256] = "buildevents";
char g_databaseUser[256] = "tarnwick";

void ShellLauncher(const char* program, const char* parameters) {
  // With no folder given, the tool starts in the current folder. The stack file names are
  // relative, so that is also where the tool has to look for them.
  ShellExecuteA(nullptr, "open", program, parameters, nullptr, SW_HIDE);
}

std::atomic<QXBuildEventLauncher> g_launcher{ShellLauncher};

// Taken when the diagnostics library is loaded, close to the start of the process.
const ULONGLONG g_processStartTicks = GetTickCount64();

void AppendFormat(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
void AppendFormat(char* buffer, size_t size, const char* format, ...) {
  size_t used = std::strlen(buffer);
  // A full buffer is left alone: with size 2048 and 2047 characters in use, only the terminator's
  // byte remains. Otherwise the new text starts on the old terminator and is cut to what is left.
  if (used + 1 >= size) return;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer + used, size - used, format, arguments);
  va_end(arguments);
}

// Calls the provider and turns a null function or a null result into an empty text, so the command
// line builder gets a readable string in each case.
const char* Provide(const std::atomic<QXBuildInfoProvider>& provider) {
  QXBuildInfoProvider function = provider.load();
  const char* text = function ? function() : nullptr;
  return text ? text : "";
}

// The program's file name: the first token of the command line (quoted, or
// up to the first blank) after its last '\' or '/'. Taken once and kept.
const char* ProgramFileName() {
  static char s_name[kProgramNameSize] = {};
  static bool s_taken = false;
  if (s_taken) return s_name;
  s_taken = true;
  const char* line = GetCommandLineA();
  if (!line) return s_name;
  char token[kProgramNameSize] = {};
  size_t length = 0;
  // A quoted program path may contain blanks, so it ends at the closing quote; an unquoted one
  // ends at the first blank. Both loops stop one short of the array, whose zero fill then serves
  // as the terminator.
  if (*line == '"') {
    for (++line; *line && *line != '"' && length + 1 < sizeof(token); ++line) token[length++] = *line;
  } else {
    for (; *line && *line != ' ' && length + 1 < sizeof(token); ++line) token[length++] = *line;
  }
  // Each separator moves the start behind it, so the last one wins: C:\Tools\Ed.exe gives Ed.exe.
  // Without a separator the whole token is the name.
  const char* name = token;
  for (const char* cursor = token; *cursor; ++cursor)
    if (*cursor == '\\' || *cursor == '/') name = cursor + 1;
  std::snprintf(s_name, sizeof(s_name), "%s", name);
  return s_name;
}

// Copies text, or fallback when text is null, cut to size and zero-terminated. An empty text is
// kept as empty and does not bring back the fallback.
void SetText(char* destination, size_t size, const char* text, const char* fallback) {
  std::snprintf(destination, size, "%s", text ? text : fallback);
}

// Gives the handler's method the plain function signature that a listener needs. The format is
// passed on as the message without its arguments, so a report shows its placeholders unexpanded.
void CrashAssertionListener(const char* sourceFile, int line, const char* format) {
  GetCrashHandler()->AssertWalker(sourceFile, line, format, false);
}

}  // namespace

// --- Build information and the tool --------------------------------------------

void SetBuildMachineProvider(QXBuildInfoProvider provider) {
  g_buildMachineProvider = provider ? provider : DefaultBuildMachine;
}
void SetConfigProvider(QXBuildInfoProvider provider) { g_configProvider = provider ? provider : DefaultConfig; }
void SetVersionProvider(QXBuildInfoProvider provider) { g_versionProvider = provider ? provider : DefaultVersion; }

void SetBuildEventToolPath(const char* path) { SetText(g_toolPath, sizeof(g_toolPath), path, kDefaultToolPath); }

void SetBuildEventDatabase(const char* host, const char* user) {
  SetText(g_databaseHost, sizeof(g_databaseHost), host, kDefaultDatabaseHost);
  SetText(g_databaseUser, sizeof(g_databaseUser), user, kDefaultDatabaseUser);
}

QXBuildEventLauncher SetBuildEventLauncher(QXBuildEventLauncher launcher) {
  // The exchange swaps and returns the old launcher in one step, so a caller can put it back
  // afterwards.
  return g_launcher.exchange(launcher ? launcher : ShellLauncher);
}

void AppendQuotedArgument(char* buffer, size_t size, const char* value) {
  // The length is measured once and then carried along by put, which moves the terminator with
  // each character and drops whatever no longer fits.
  size_t used = std::strlen(buffer);
  auto put = [&](char c) {
    if (used + 1 < size) {
      buffer[used++] = c;
      buffer[used] = '\0';
    }
  };
  put('"');
  // Backslashes are counted rather than written at once, because how many are needed depends on
  // the character that follows the run.
  size_t backslashes = 0;
  for (const char* cursor = value ? value : ""; *cursor; ++cursor) {
    if (*cursor == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; others stay.
    size_t count = *cursor == '"' ? 2 * backslashes + 1 : backslashes;
    // One backslash before a quote gives a count of 3: two stand for the backslash and one escapes
    // the quote. One backslash before a letter gives a count of 1 and stays as it is.
    for (size_t i = 0; i < count; ++i) put('\\');
    put(*cursor);
    backslashes = 0;
  }
  for (size_t i = 0; i < 2 * backslashes; ++i) put('\\');
  put('"');
}

void RunBuildEventTool(const char* eventType, const char* extraArguments, bool prompt) {
  if (!eventType) eventType = "Generic Bad Thing";
  // Whole seconds since the library was loaded; the division drops the rest, so 125900 ms gives
  // 125.
  unsigned long long seconds = (GetTickCount64() - g_processStartTicks) / 1000;

  char parameters[kParametersSize] = {};
  AppendFormat(parameters, sizeof(parameters), "--host ");
  AppendQuotedArgument(parameters, sizeof(parameters), g_databaseHost);
  AppendFormat(parameters, sizeof(parameters), " --user ");
  AppendQuotedArgument(parameters, sizeof(parameters), g_databaseUser);
  AppendFormat(parameters, sizeof(parameters), " --pwd ");
  AppendQuotedArgument(parameters, sizeof(parameters), "");
  const struct {
    const char* option;
    const char* value;
  } quoted[] = {
      {"--buildM", Provide(g_buildMachineProvider)},
      {"--version", Provide(g_versionProvider)},
      {"--exeBuilt", ProgramFileName()},
      {"--exe", ProgramFileName()},
      {"--platform", "Win32"},
      {"--config", Provide(g_configProvider)},
      {"--eventType", eventType},
  };
  // Each value goes through the quoting, so a blank or a quote in a version or a configuration
  // name cannot split it into several arguments.
  for (const auto& item : quoted) {
    AppendFormat(parameters, sizeof(parameters), " %s ", item.option);
    AppendQuotedArgument(parameters, sizeof(parameters), item.value);
  }
  AppendFormat(parameters, sizeof(parameters), " --appTime %llu", seconds);
  if (prompt) AppendFormat(parameters, sizeof(parameters), " --prompt");
  // Extra arguments are appended as they are, since they already hold several options. The caller
  // must have quoted the values inside them.
  if (extraArguments && *extraArguments) AppendFormat(parameters, sizeof(parameters), " %s", extraArguments);

  if (QXBuildEventLauncher launcher = g_launcher.load()) launcher(g_toolPath, parameters);
}

// --- The exception filter ------------------------------------------------------

void DescribeException(const EXCEPTION_RECORD* record, char* text, size_t size) {
  if (!text || size == 0) return;
  // A missing record gives code 0, which matches no case and ends as "UNKNOWN ERROR:". The cases
  // below can therefore use record without testing it.
  const DWORD code = record ? record->ExceptionCode : 0;
  const char* description = "UNKNOWN ERROR:";
  switch (code) {
    case EXCEPTION_DATATYPE_MISALIGNMENT: description = "DATATYPE MISALIGNMENT:"; break;
    case EXCEPTION_BREAKPOINT: description = "BREAKPOINT HIT:"; break;
    case EXCEPTION_SINGLE_STEP: description = "SINGLE STEP (probable memory breakpoint tripped):"; break;
    case EXCEPTION_ACCESS_VIOLATION: {
      // The first parameter of an access violation tells the kind of access: 0 is a read, 1 a
      // write and 8 an execution stopped by DEP. Without parameters the all-ones value matches
      // none of these and gives the general text.
      ULONG_PTR operation = record->NumberParameters > 0 ? record->ExceptionInformation[0] : ~ULONG_PTR(0);
      if (operation == 0 || operation == 1) {
        std::snprintf(text, size, "ACCESS VIOLATION (inaccessible %s):", operation == 0 ? "read" : "write");
        return;
      }
      description = operation == 8 ? "ACCESS VIOLATION (user-mode DEP violation):" : "ACCESS VIOLATION:";
      break;
    }
    case EXCEPTION_IN_PAGE_ERROR: description = "MEMORY ERROR (unloaded page):"; break;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION: description = "ILLEGAL INSTRUCTION:"; break;
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: description = "ARRAY BOUNDS EXCEEDED (hardware checked):"; break;
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW: description = "FLOATING POINT EXCEPTION\n"; break;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_DIVIDE_BY_ZERO: description = "DIVIDE BY ZERO:"; break;
    case EXCEPTION_INT_OVERFLOW: description = "INT OVERFLOW"; break;
    case EXCEPTION_STACK_OVERFLOW: description = "STACK OVERFLOW:"; break;
    default: break;
  }
  std::snprintf(text, size, "%s", description);
}

LONG WINAPI TopLevelExceptionFilter(EXCEPTION_POINTERS* exceptionInfo) {
  QXCrashHandler* handler = GetCrashHandler();
  // Read once, so that the event name and the prompt setting of one report agree even if the flag
  // changes meanwhile.
  const bool shuttingDown = handler->IsShuttingDown();

  // The description.
  char description[QXCrashHandler::kDescriptionSize] = {};
  DescribeException(exceptionInfo ? exceptionInfo->ExceptionRecord : nullptr, description, sizeof(description));

  // The stack file.
  QXSystemFile file(QXCrashHandler::kCrashStackFile, QXSystemFile::kReadWrite, QXSystemFile::kCreateAlways, false);
  uint64_t written = 0;
  (void)file.Write(description, static_cast<uint32_t>(std::strlen(description)), &written);
  (void)file.Write("\r\n", 2, &written);

  // The crashed thread's stack; the first frame's line joins the description.
  {
    // The scope ends the walker, and with it the symbol session, before the file it points to is
    // closed.
    QXCrashWalker walker(&file);
    // The walk starts from the context of the exception, not from this filter, so no frames need
    // skipping. Without a context the walker captures the current one, and the filter's own frames
    // appear too.
    walker.ShowCallstack(description, GetCurrentThread(), exceptionInfo ? exceptionInfo->ContextRecord : nullptr, 0);

    // The event.
    const char* eventType = shuttingDown ? "SHUTDOWN CRASH" : "CRASH";
    // The spare 32 bytes take the text around the description: "SHUTDOWN CRASH", the brackets and
    // the blank make 17 characters, so even a full description of 4095 fits with its terminator.
    char eventInfo[QXCrashHandler::kDescriptionSize + 32] = {};
    std::snprintf(eventInfo, sizeof(eventInfo), "%s (%s)", eventType, description);
    char arguments[QXCrashHandler::kCrashArgumentsSize] = {};
    AppendFormat(arguments, sizeof(arguments), "--eventInfo ");
    AppendQuotedArgument(arguments, sizeof(arguments), eventInfo);
    AppendFormat(arguments, sizeof(arguments), " --stackFile %s", QXCrashHandler::kCrashStackFile);

    // The report.
    RunBuildEventTool(eventType, arguments, !shuttingDown);
  }
  // Close the file and end the process.
  (void)file.Flush();
  file.Close();
  return EXCEPTION_EXECUTE_HANDLER;
}

// --- The crash handler ---------------------------------------------------------

QXCrashHandler* GetCrashHandler() {
  // Built on the first call and destroyed at exit, where the destructor uninstalls it if it is
  // still installed.
  static QXCrashHandler s_handler;
  return &s_handler;
}

// In a destructor the virtual call reaches this class's own Uninstall, not an override in a
// derived class.
QXCrashHandler::~QXCrashHandler() { Uninstall(); }

void QXCrashHandler::ReportMemoryAssertion(const char* message) { AssertWalker(nullptr, 0, message, true); }

void QXCrashHandler::Install() {
  // Makes a repeated Install harmless: the listener is removed before it is added again, so an
  // assertion is not delivered twice.
  Uninstall();
  // This goes through the message hooks, so they have to be set before Install; without them no
  // listener is added and only the exception filter works.
  QXDiagAddAssertionListener(CrashAssertionListener);
  SetUnhandledExceptionFilter(TopLevelExceptionFilter);
  m_installed = true;
}

void QXCrashHandler::Uninstall() {
  // Without this test, a handler that was never installed would clear a filter set by someone
  // else.
  if (!m_installed) return;
  // Null brings back the system's default handling, not a filter that was in place before Install.
  SetUnhandledExceptionFilter(nullptr);
  QXDiagRemoveAssertionListener(CrashAssertionListener);
  m_installed = false;
}

// The stack file is written anew on each call, also for an assertion already reported; only the
// start of the tool is limited to distinct reports.
void QXCrashHandler::AssertWalker(const char* sourceFile, int line, const char* message, bool attachMemoryTrace) {
  // The stack file and its walker.
  QXSystemFile file(kAssertStackFile, QXSystemFile::kReadWrite, QXSystemFile::kCreateAlways, false);
  {
    QXCrashWalker walker(&file);
    // The stack without the assertion machinery.
    char text[QXStackWalker::kTextBufferSize] = "ASSERT:";
    walker.ShowCallstack(text, GetCurrentThread(), nullptr, kAssertSkipFrames);
  }
  (void)file.Flush();
  file.Close();

  // The event.
  char eventInfo[kAssertArgumentsSize] = {};
  std::snprintf(eventInfo, sizeof(eventInfo), "ASSERT: %s (%d) : %s", sourceFile ? sourceFile : "No file",
                sourceFile ? line : 0, message ? message : "No additional assert message");
  char arguments[kAssertArgumentsSize] = {};
  AppendFormat(arguments, sizeof(arguments), "--eventInfo ");
  AppendQuotedArgument(arguments, sizeof(arguments), eventInfo);
  AppendFormat(arguments, sizeof(arguments), " --stackFile %s %s", kAssertStackFile,
               attachMemoryTrace ? "--copyRCS MemoryAssert.rcs" : "");

  // Each distinct report once per run.
  QXFixedString report(arguments);
  if (m_reportedAssertions.Contains(report)) return;
  RunBuildEventTool(m_shuttingDown ? "SHUTDOWN ASSERT" : "ASSERT", arguments, false);
  m_reportedAssertions.Add(report);
}
