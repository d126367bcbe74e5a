/*
 * Takes the program's warnings, assertions and trace lines and sends them to log files, the
 * debugger output and message boxes. The variadic wrappers hand their arguments to
 * MessageHandler::Print, which formats the text under the print lock and picks a method of the
 * current handler by type. Those methods append to logs through AppendLogLine and ask the user
 * through ShowMessageBox, where an answer may set a switch that silences later boxes. Print
 * answers 0 until InitMessageHandler has installed a handler. Log paths set before that call have
 * their old files deleted by the constructor, except the stack-trace log.
 */
#include "QXMain/MessageHandler.h"

#include "QXMain/EngineBaseFolder.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXSystem/QXSystemFile.h"
#include "Platform/Gamebryo/NiMessages.h"
#include "Platform/Win32/Win32.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

const char kYesToAllCaption[] = "Yes to All";

namespace {

// Whether messages may be written to their files.
SettingT<INISettingCollection> bAllowFileWrite(true, "bAllowFileWrite:MESSAGES");

constexpr uint32_t kLogPathSize = 260;
constexpr uint32_t kLongTextSize = 20000;
constexpr int kGameSystemContext = 85;

constexpr uint32_t kFatalErrorStyle = MB_OK | MB_ICONHAND | MB_TASKMODAL;                   // 0x2010
constexpr uint32_t kAssertionStyle = MB_ABORTRETRYIGNORE | MB_ICONHAND | MB_TASKMODAL;      // 0x2012
constexpr uint32_t kYesNoCancelStyle = MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL;  // 0x2033
constexpr uint32_t kYesNoStyle = MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL;              // 0x2034

const char kWarningCaption[] = "Warning";
const char kExitQuestion[] = "Do you want to exit the program?";
const char kExitCaption[] = "Exit Program";
const char kWarningExplanation[] =
    "Yes skips this warning, No exits the program, Cancel stops these prompts for this category.\r\n";
const char kSessionWarningExplanation[] =
    "Yes skips this warning, No exits the program, Cancel stops all warning prompts for this run.\r\n";
const char kExitLine[] = "Warning Response was to Exit the Process\r\n";

const char* const kCategoryNames[kWarningCategoryCount] = {
    "DEFAULT", "COMBAT",     "ANIMATION", "AI",       "SCRIPTS",   "SAVELOAD",    "DIALOGUE",
    "QUESTS",  "AIPACKAGES", "EDITOR",    "MODELS",   "TEXTURES",  "PLUGINS",     "MASTERFILE",
    "FORMS",   "MAGIC",      "SHADERS",   "RENDERING", "PATHFINDING", "MENUS",    "AUDIO",
    "CELLS",   "HAVOK",      "FACEGEN",   "WATER",    "INGAME",    "MEMORY",      "PERFORMANCE",
};

// Process-wide state. Options and paths are set on the main thread during
// start-up; the switches that reports change are atomics.
std::atomic<MessageHandler*> s_currentHandler{nullptr};
std::atomic<MessageHandler*> s_installedHandler{nullptr};  // installed through InitMessageHandler
bool s_batchMode = false;
bool s_allowYesToAll = false;
bool s_skipProgrammerOutput = false;
bool s_skipProgramFlow = false;
MessageBoxFunction s_boxFunction = nullptr;
char s_warningLogs[kWarningCategoryCount][kLogPathSize];
char s_programFlowLog[kLogPathSize];
char s_programmerOutputLog[kLogPathSize];
char s_stackTraceLog[kLogPathSize];
std::atomic<bool> s_stackTraceStarted{false};
std::atomic<int32_t> s_messageBoxSuppressCount{0};
// Lets one warning box through silenced categories, the session silence and the suppress count;
// Warning clears it once that box has been answered.
std::atomic<bool> s_forceNextWarningBox{false};
std::atomic<bool> s_sessionSilence{false};
std::atomic<bool> s_assertionSilence{false};
std::atomic<HHOOK> s_yesToAllHook{nullptr};
const ULONGLONG s_startTick = GetTickCount64();

thread_local int32_t t_currentWarningCategory = 0;
thread_local uint32_t t_warningCount = 0;

// The print lock: re-entrant, created on first use, never destroyed (reports
// may come during static destruction).
struct PrintLock {
  PrintLock() { InitializeCriticalSection(&m_section); }
  CRITICAL_SECTION m_section;
};
CRITICAL_SECTION* GetPrintLock() {
  static PrintLock lock;
  return &lock.m_section;
}

class PrintLockScope {
 public:
  PrintLockScope() { EnterCriticalSection(GetPrintLock()); }
  ~PrintLockScope() { LeaveCriticalSection(GetPrintLock()); }
  PrintLockScope(const PrintLockScope&) = delete;
  PrintLockScope& operator=(const PrintLockScope&) = delete;
};

// The default handler lives in static storage and is never destroyed, so a
// handler exists from static initialisation to the very end.
alignas(MessageHandler) unsigned char s_defaultHandlerStorage[sizeof(MessageHandler)];
// Its constructor makes it the current handler, but s_installedHandler stays null, so Print and
// the box of ReportAssertion stay quiet until InitMessageHandler runs.
MessageHandler* const s_defaultHandler = new (s_defaultHandlerStorage) MessageHandler();

bool EndsWith(const char* text, const char* suffix) {
  const size_t length = std::strlen(text);
  const size_t suffixLength = std::strlen(suffix);
  return length >= suffixLength && std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

// Appends suffix when it fits (size counts the terminator).
void AppendText(char* buffer, size_t size, const char* suffix) {
  const size_t length = std::strlen(buffer);
  if (length + 1 >= size) return;
  // With size 8 and 5 characters in the buffer, 8 - 5 - 1 = 2 more characters are copied; a longer
  // suffix is cut there and the terminator still fits.
  std::strncat(buffer, suffix, size - length - 1);
}

// An empty path switches a log off, since AppendLogLine returns before opening anything. The name
// is joined to the base folder without a separator, and a path of 260 characters or more is cut.
void SetLogPath(char* path, const char* name) {
  path[0] = '\0';
  if (!name || !name[0]) return;
  std::snprintf(path, kLogPathSize, "%s%s", GetEngineBaseFolder(), name);
}

int CategoryOfThread() {
  const int32_t category = t_currentWarningCategory;
  return category >= 0 && category < kWarningCategoryCount ? category : 0;
}

// "%02d%02d%02d: " of minutes, seconds and half-seconds since process start.
void FormatTimeStamped(char* buffer, size_t size, const char* text) {
  const ULONGLONG elapsed = GetTickCount64() - s_startTick;
  const int minutes = static_cast<int>((elapsed / 60000) % 60);
  const int seconds = static_cast<int>((elapsed / 1000) % 60);
  // Half-seconds run on from 0 to 99 and wrap every 50 seconds instead of restarting with each
  // second: after 125700 ms the parts are 2, 5 and 251 % 100 = 51, which gives "020551: ".
  const int halfSeconds = static_cast<int>((elapsed / 500) % 100);
  std::snprintf(buffer, size, "%02d%02d%02d: %s", minutes, seconds, halfSeconds, text ? text : "");
}

int AskQuestion(const char* text, uint32_t style) { return ShowMessageBox(text, "Confirm", style); }

[[noreturn]] void ExitOnWarningResponse(MessageHandler* handler) {
  handler->WriteProgramFlow(kExitLine);
  ExitProcess(0);
}

bool EqualsNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (ca != cb) return false;
  }
  return *a == *b;
}

struct CancelSearch {
  HWND m_found = nullptr;
};

// Returning FALSE ends the enumeration at the first match, and m_found carries it back. The match
// rests on the caption "Cancel", so a box that words the button otherwise keeps it.
BOOL CALLBACK FindCancelButton(HWND window, LPARAM param) {
  char text[32];
  char className[32];
  if (GetClassNameA(window, className, sizeof(className)) > 0 && EqualsNoCase(className, "Button") &&
      GetWindowTextA(window, text, sizeof(text)) >= 0 && EqualsNoCase(text, "Cancel")) {
    reinterpret_cast<CancelSearch*>(param)->m_found = window;
    return FALSE;
  }
  return TRUE;
}

// Acts when a window of the hooked thread is about to be activated. Only a box with Yes, No and
// Cancel buttons is relabelled; the button keeps its identifier, so a click on "Yes to All" still
// reaches the caller as IDCANCEL, which the warning methods take as the wish to silence.
LRESULT CALLBACK YesToAllHookProcedure(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = s_yesToAllHook.load();
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    CancelSearch search;
    if (GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO)) {
      EnumChildWindows(box, &FindCancelButton, reinterpret_cast<LPARAM>(&search));
    }
    if (search.m_found) {
      SetWindowTextA(search.m_found, kYesToAllCaption);
      // One relabelling is all the box needs; the later call in ShowMessageBox then finds a null
      // handle and does nothing.
      RemoveYesToAllHook();
      return 0;
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

const char* GetWarningCategoryName(int category) {
  return category >= 0 && category < kWarningCategoryCount ? kCategoryNames[category] : nullptr;
}

// ---- Handler ---------------------------------------------------------------

MessageHandler::MessageHandler() {
  // Each run starts these logs empty; the stack-trace log waits for its first write.
  for (int category = 0; category < kWarningCategoryCount; ++category) {
    if (s_warningLogs[category][0]) QXSystemFile::Delete(s_warningLogs[category]);
  }
  if (s_programFlowLog[0]) QXSystemFile::Delete(s_programFlowLog);
  if (s_programmerOutputLog[0]) QXSystemFile::Delete(s_programmerOutputLog);
  s_currentHandler.store(this);
  // The kit's warnings and log lines are printed as warnings from now on.
  NiMessages::SetWarningFunction(&HandleKitWarning);
  NiMessages::SetLogFunction(&HandleKitLogLine);
}

MessageHandler::~MessageHandler() {
  MessageHandler* self = this;
  s_currentHandler.compare_exchange_strong(self, nullptr);
  // A failed exchange has overwritten self with the handler found there, so it must name this one
  // again before the second comparison. Each pointer is cleared only if it still names this
  // handler.
  self = this;
  s_installedHandler.compare_exchange_strong(self, nullptr);
  RemoveAssertionHandler(this);
}

void MessageHandler::FatalError(const char* text) {
  AppendLogLine(s_warningLogs[0], text, true);
  ShowMessageBox(text, "Error", kFatalErrorStyle);
  ExitProcess(0);
}

// Counts the warning, logs it and sends it to the debugger before any switch is looked at, so
// silencing affects the box alone. Answers 0 when no box came up.
int MessageHandler::Warning(const char* text) {
  const int category = CategoryOfThread();
  ++t_warningCount;

  char message[kMessageBufferSize];
  const int length = std::snprintf(message, sizeof(message), "%s: %s", kCategoryNames[category], text ? text : "");
  // snprintf answers the length the full text would need, so a value at or above the buffer size
  // means it was cut; the three bytes written are the line end and its terminator.
  if (length >= static_cast<int>(sizeof(message))) {
    // Cut to fit: keep the line end so the next log line starts on its own line.
    std::memcpy(message + sizeof(message) - 3, "\r\n", 3);
  }
  AppendLogLine(s_warningLogs[category], message, false);
  WriteDebuggerOutput(message);

  const bool force = s_forceNextWarningBox.load();
  if (IsWarningCategorySilenced(category) && !force) return 0;
  // The blank line and the explanation are added after logging, so they appear in the box and not
  // in the log.
  if (!EndsWith(message, "\r\n\r\n")) AppendText(message, sizeof(message), "\r\n\r\n");
  if (s_allowYesToAll) AppendText(message, sizeof(message), kWarningExplanation);
  if ((s_messageBoxSuppressCount.load() > 0 || s_sessionSilence.load()) && !force) return 0;

  const int answer = ShowMessageBox(message, kWarningCaption, s_allowYesToAll ? kYesNoCancelStyle : kYesNoStyle);
  if (answer == IDNO) {
    // Cleared here as well, because a declined exit returns without reaching the clearing below.
    // It answers IDYES, as if the warning had been skipped.
    s_forceNextWarningBox.store(false);
    // Anything but a confirmed exit lets the program go on.
    if (ShowMessageBox(kExitQuestion, kExitCaption, kYesNoStyle) != IDYES) return IDYES;
    ExitOnWarningResponse(this);
  }
  if (answer == IDCANCEL) SilenceWarningCategory(category);
  s_forceNextWarningBox.store(false);
  return answer;
}

// Unlike Warning, it writes no log, ignores the category and the force switch, and ends the
// program on No without asking again. The silence it sets also holds back the boxes of Warning,
// unless one is forced.
int MessageHandler::ShowSessionWarning(const char* text) {
  ++t_warningCount;
  char message[kMessageBufferSize];
  std::snprintf(message, sizeof(message), "%s", text ? text : "");
  if (!EndsWith(message, "\r\n\r\n")) AppendText(message, sizeof(message), "\r\n\r\n");
  if (s_allowYesToAll) AppendText(message, sizeof(message), kSessionWarningExplanation);
  if (s_messageBoxSuppressCount.load() > 0 || s_sessionSilence.load()) return 0;

  const int answer = ShowMessageBox(message, kWarningCaption, s_allowYesToAll ? kYesNoCancelStyle : kYesNoStyle);
  if (answer == IDNO) ExitOnWarningResponse(this);
  if (answer == IDCANCEL) s_sessionSilence.store(true);
  return answer;
}

int MessageHandler::ReportAssertion(const char* sourceFile, int line, const char* message) {
  char header[1024];
  std::snprintf(header, sizeof(header), "Assert\n\nFile: %s\n\nLine: %d\r\n", sourceFile ? sourceFile : "", line);
  int answer = 0;
  {
    // Listeners (the crash handler) run under the print lock too, so reports
    // of different threads reach them one at a time.
    PrintLockScope lock;
    // Listeners are called before the handler test, so they hear of assertions even when no
    // handler is installed. They come from this object, while the box below belongs to the current
    // handler, which may be another.
    for (AssertionListener listener : m_assertionListeners) {
      if (listener) listener(sourceFile, line, message);
    }
    if (!s_installedHandler.load()) return 0;
    MessageHandler* current = s_currentHandler.load();
    if (current) {
      char text[kMessageBufferSize];
      std::snprintf(text, sizeof(text) - 2, "%s%s", header, message ? message : "");
      if (!EndsWith(text, "\r\n")) AppendText(text, sizeof(text), "\r\n");
      answer = current->ShowAssertionBox(text);
    }
  }
  // Placed after the lock scope, so a thread stopped in the debugger does not keep others from
  // reporting on account of this lock.
  if (answer == IDRETRY && IsDebuggerPresent()) DebugBreak();
  return answer;
}

int MessageHandler::ShowAssertionBox(const char* text) {
  AppendLogLine(s_warningLogs[0], text, false);
  WriteDebuggerOutput(text);
  if (s_assertionSilence.load()) return 0;
  const int answer = ShowMessageBox(text, "Assertion", kAssertionStyle);
  // Ignore stops the assertion boxes for the rest of the run, as nothing sets the switch back;
  // later assertions are still logged.
  if (answer == IDIGNORE) s_assertionSilence.store(true);
  return answer;
}

// Kinds 0 to 4 go to the report methods and answer 0. Other kinds show a box with first as the
// address of the caption, and the button is mapped to 1 for Yes, 2 for No, 3 for Cancel and 0 for
// the rest: kind 8 answered with Cancel gives 3.
int MessageHandler::Message(int kind, const char* text, uintptr_t first, uintptr_t, uintptr_t) {
  switch (kind) {
    case 0: ReportAssertion(nullptr, 0, text); return 0;
    case 1: Warning(text); return 0;
    case 2: WriteProgrammerOutput(text); return 0;
    case 3: WriteProgramFlow(text); return 0;
    case 4: WriteDebuggerOutput(text); return 0;
    default: break;
  }
  uint32_t buttons = MB_OK;
  if (kind == 6 || kind == 7 || kind == 9 || kind == 10) buttons = MB_YESNO;
  if (kind == 8) buttons = MB_YESNOCANCEL;
  const int answer = ShowMessageBox(text, reinterpret_cast<const char*>(first), buttons);
  switch (answer) {
    case IDCANCEL: return 3;
    case IDYES: return 1;
    case IDNO: return 2;
    default: return 0;
  }
}

void MessageHandler::WriteProgrammerOutput(const char* text) {
  if (s_skipProgrammerOutput) return;
  char line[kMessageBufferSize];
  FormatTimeStamped(line, sizeof(line), text);
  AppendLogLine(s_programmerOutputLog, line, false);
}

void MessageHandler::WriteProgramFlow(const char* text) {
  if (s_skipProgramFlow) return;
  // Static per thread: 20000 bytes stay off the stack and no two threads share the buffer.
  static thread_local char line[kLongTextSize];
  FormatTimeStamped(line, sizeof(line), text);
  AppendLogLine(s_programFlowLog, line, true);
  AppendText(line, sizeof(line), "\n");
  WriteDebuggerOutput(line);
}

void MessageHandler::WriteDebuggerOutput(const char* text) { OutputDebugStringA(text); }

void MessageHandler::WriteStackTrace(const char* text) {
  // The exchange lets just the first call delete the log of an earlier run, even when text is
  // null. The path must be set by then; the file of a path set later is appended to without being
  // emptied.
  if (!s_stackTraceStarted.exchange(true) && s_stackTraceLog[0]) QXSystemFile::Delete(s_stackTraceLog);
  if (!text) return;
  if (std::strlen(text) < kLongTextSize) {
    AppendLogLine(s_stackTraceLog, text, true);
    return;
  }
  // Longer texts are cut to the log's limit.
  static thread_local char cut[kLongTextSize];
  std::memcpy(cut, text, sizeof(cut) - 1);
  cut[sizeof(cut) - 1] = '\0';
  AppendLogLine(s_stackTraceLog, cut, true);
}

int MessageHandler::Print(int type, const char* format, va_list arguments) {
  if (!s_installedHandler.load()) return 0;
  // Held while a box is open too, so reports of other threads wait for the answer; a report made
  // by the same thread meanwhile passes, as the lock is re-entrant.
  PrintLockScope lock;
  MessageHandler* handler = s_currentHandler.load();
  if (!handler || !format) return 0;

  char text[kMessageBufferSize];
  // Two bytes stay free for the line end.
  if (std::vsnprintf(text, sizeof(text) - 2, format, arguments) < 0) return 0;
  if (!EndsWith(text, "\r\n")) AppendText(text, sizeof(text), "\r\n");

  switch (type) {
    case kPrintFatalError: handler->FatalError(text); return 0;
    case kPrintProgrammerOutput: handler->WriteProgrammerOutput(text); return 0;
    case kPrintProgramFlow: handler->WriteProgramFlow(text); return 0;
    case kPrintDebuggerOutput: handler->WriteDebuggerOutput(text); return 0;
    case kPrintYesNo: return AskQuestion(text, kYesNoStyle);
    case kPrintYesNoCancel: return AskQuestion(text, kYesNoCancelStyle);
    case kPrintAssertionBox: return handler->ShowAssertionBox(text);
    case kPrintSessionWarning: return handler->ShowSessionWarning(text);
    case kPrintStackTrace: handler->WriteStackTrace(text); return 0;
    default: return handler->Warning(text);  // 1 and every type above 9
  }
}

// ---- Process-wide functions -------------------------------------------------

MessageHandler* GetMessageHandler() { return s_currentHandler.load(); }

MessageHandler* CreateMessageHandler() {
  MemoryContextTracker context(kGameSystemContext, true, __FILE__, __LINE__);
  return new MessageHandler();
}

void InitMessageHandler(bool batchMode, bool allowYesToAll, bool skipProgrammerOutput, bool skipProgramFlow,
                        MessageBoxFunction boxFunction) {
  // The constructor deletes the logs whose paths are set by now and makes the handler current, so
  // the functions that set those paths belong before this call.
  MessageHandler* handler = CreateMessageHandler();
  s_batchMode = batchMode;
  s_allowYesToAll = allowYesToAll;
  s_skipProgrammerOutput = skipProgrammerOutput;
  s_skipProgramFlow = skipProgramFlow;
  s_boxFunction = boxFunction;
  ClearSilencedWarningCategories();
  InstallAssertionHandler(handler);
  // Stored last: a thread that sees the handler here also sees the options and the box function
  // set above, and Print does nothing before.
  s_installedHandler.store(handler);
}

bool IsMessageHandlerBatchMode() { return s_batchMode; }

bool IsMessageOutputSetUp() { return s_installedHandler.load() != nullptr; }

// Every category gets the same file; this works because AppendLogLine opens and closes it for each
// line.
void SetWarningLogFiles(const char* name) {
  for (int category = 0; category < kWarningCategoryCount; ++category) SetLogPath(s_warningLogs[category], name);
}
void SetProgramFlowLogFile(const char* name) { SetLogPath(s_programFlowLog, name); }
void SetProgrammerOutputLogFile(const char* name) { SetLogPath(s_programmerOutputLog, name); }
void SetStackTraceLogFile(const char* name) { SetLogPath(s_stackTraceLog, name); }

const char* GetWarningLogFile(int category) {
  return category >= 0 && category < kWarningCategoryCount ? s_warningLogs[category] : nullptr;
}
const char* GetProgramFlowLogFile() { return s_programFlowLog; }
const char* GetProgrammerOutputLogFile() { return s_programmerOutputLog; }
const char* GetStackTraceLogFile() { return s_stackTraceLog; }

int32_t GetCurrentWarningCategory() { return t_currentWarningCategory; }
void SetCurrentWarningCategory(int32_t category) { t_currentWarningCategory = category; }
uint32_t GetWarningCount() { return t_warningCount; }

void IncrementMessageBoxSuppressCount() {
  if (s_messageBoxSuppressCount.fetch_add(1) + 1 < 0) s_messageBoxSuppressCount.store(0);
}
void DecrementMessageBoxSuppressCount() {
  // fetch_sub answers the old value, so the subtraction gives the new one: an unmatched call at 0
  // yields -1 and the count goes back to 0.
  if (s_messageBoxSuppressCount.fetch_sub(1) - 1 < 0) s_messageBoxSuppressCount.store(0);
}
int32_t GetMessageBoxSuppressCount() { return s_messageBoxSuppressCount.load(); }

void SetForceNextWarningBox(bool force) { s_forceNextWarningBox.store(force); }
bool GetForceNextWarningBox() { return s_forceNextWarningBox.load(); }

void AddAssertionListener(AssertionListener listener) {
  // Listeners belong to the handler that is current now; one constructed later starts without
  // them, so register after InitMessageHandler.
  MessageHandler* handler = s_currentHandler.load();
  if (!listener || !handler) return;
  handler->m_assertionListeners.Add(listener);
}

void RemoveAssertionListener(AssertionListener listener) {
  MessageHandler* handler = s_currentHandler.load();
  if (!listener || !handler) return;
  const uint32_t index = handler->m_assertionListeners.IndexOf(listener);
  if (index != QXTArrayBase::kInvalidIndex) handler->m_assertionListeners.RemoveRange(index, 1);
}

int ShowMessageBox(const char* text, const char* caption, uint32_t style) {
  if (!s_boxFunction || s_batchMode) return 0;
  // Tests the button bits: yes-no-cancel (0x2033 & 3 = 3) and abort-retry-ignore (0x2012 & 3 = 2)
  // take the hook, while yes-no (0x2034 & 3 = 0) does not, having no Cancel button to relabel.
  const bool hooked = (style & 3u) != 0;
  if (hooked) {
    InstallYesToAllHook();
    if (IsYesToAllHookInstalled()) style = (style & ~static_cast<uint32_t>(MB_SYSTEMMODAL)) | MB_TOPMOST | MB_TASKMODAL;
  }
  const int answer = s_boxFunction(text, caption, style);
  // Needed when the hook met no box with a Cancel button, such as an abort-retry-ignore one, and
  // so did not remove itself.
  if (hooked) RemoveYesToAllHook();
  return answer;
}

void InstallYesToAllHook() {
  if (s_yesToAllHook.load()) return;
  // The hook covers the calling thread only, so the box must be shown by the same thread. A failed
  // call stores null, and ShowMessageBox then keeps the style as given.
  s_yesToAllHook.store(SetWindowsHookExA(WH_CBT, &YesToAllHookProcedure, nullptr, GetCurrentThreadId()));
}

void RemoveYesToAllHook() {
  HHOOK hook = s_yesToAllHook.exchange(nullptr);
  if (hook) UnhookWindowsHookEx(hook);
}

bool IsYesToAllHookInstalled() { return s_yesToAllHook.load() != nullptr; }

bool AppendLogLine(const char* path, const char* text, bool flush) {
  if (!path || !path[0]) return true;
  QXSystemFile file(path, QXSystemFile::kReadWrite, QXSystemFile::kOpenOrCreateAppend, false);
  if (file.GetLastCode() != QXFileCode::Success || !file.IsOpen()) return false;
  bool written = true;
  if (text) {
    const size_t length = std::strlen(text);
    uint64_t bytes = 0;
    written = file.Write(text, static_cast<uint32_t>(length), &bytes) == QXFileCode::Success && bytes == length;
  }
  if (written && flush) written = file.Flush() == QXFileCode::Success;
  file.Close();
  return written;
}

void HandleKitWarning(const char* text, const char* title) {
  // The kit's text is passed as an argument and not as the format, so a percent sign in it is
  // printed as it stands.
  if (title && title[0]) {
    ReportWarning(WarningCategory::Default, "%s: %s", title, text ? text : "");
  } else {
    ReportWarning(WarningCategory::Default, "%s", text ? text : "");
  }
}

void HandleKitLogLine(const char* line) { PrintWarning("%s", line ? line : ""); }

// ---- Wrappers ----------------------------------------------------------------

int FatalError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = MessageHandler::Print(kPrintFatalError, format, arguments);
  va_end(arguments);
  return result;
}

int ReportWarning(WarningCategory category, const char* format, ...) {
  // Warning reads the category from the thread, so it is set around the call and then put back: a
  // thread in category 4 that reports under 0 is in 4 again afterwards.
  const int32_t previous = t_currentWarningCategory;
  t_currentWarningCategory = static_cast<int32_t>(category);
  va_list arguments;
  va_start(arguments, format);
  const int result = MessageHandler::Print(kPrintWarning, format, arguments);
  va_end(arguments);
  t_currentWarningCategory = previous;
  return result;
}

int ReportDefaultWarning(const char* format, ...) {
  const int32_t previous = t_currentWarningCategory;
  t_currentWarningCategory = static_cast<int32_t>(WarningCategory::Default);
  va_list arguments;
  va_start(arguments, format);
  const int result = MessageHandler::Print(kPrintWarning, format, arguments);
  va_end(arguments);
  t_currentWarningCategory = previous;
  return result;
}

#define QX_PRINT_WRAPPER(name, type)                                      \
  int name(const char* format, ...) {                                     \
    va_list arguments;                                                    \
    va_start(arguments, format);                                          \
    const int result = MessageHandler::Print((type), format, arguments);  \
    va_end(arguments);                                                    \
    return result;                                                        \
  }

QX_PRINT_WRAPPER(PrintWarning, kPrintWarning)
QX_PRINT_WRAPPER(LogMessage, kPrintDebuggerOutput)
QX_PRINT_WRAPPER(PrintProgramFlow, kPrintProgramFlow)
QX_PRINT_WRAPPER(PrintStackTrace, kPrintStackTrace)

#undef QX_PRINT_WRAPPER

int PrintMessage(int type, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = MessageHandler::Print(type, format, arguments);
  va_end(arguments);
  return result;
}

void SetWarningCount(uint32_t count) { t_warningCount = count; }

namespace {
// Set by SetWarningsReported alone; the report functions above leave it as it is.
std::atomic<uint8_t> g_warningsReported{0};
}  // namespace

void SetWarningsReported(bool reported) { g_warningsReported.store(reported ? 1 : 0); }
bool GetWarningsReported() { return g_warningsReported.load() != 0; }
