#pragma once
// The message handler: the one channel through which the engine and the
// editor tell the user and the log files anything. All reporting goes through
// MessageHandler::Print (a print type and a printf format) or the handler's
// virtual operations; the wrappers at the end are what the program calls.
//
// Any thread may print: reports are serialised by one re-entrant lock held
// across formatting, logging and the box, so a box blocks other reporting
// threads until it is answered. In batch mode no box is ever shown and every
// box answer is 0.

#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXTArray.h"

#include <cstdarg>
#include <cstdint>

// Warning categories; the name of each (GetWarningCategoryName) precedes its warnings.
enum class WarningCategory : int32_t {
  Default = 0,
  Combat,
  Animation,
  AI,
  Scripts,
  SaveLoad,
  Dialogue,
  Quests,
  AIPackages,  // custom package data and package templates
  Editor,
  Models,
  Textures,
  Plugins,
  MasterFile,
  Forms,
  Magic,
  Shaders,
  Rendering,
  Pathfinding,
  Menus,
  Audio,
  Cells,
  Havok,
  FaceGen,
  Water,
  InGame,
  Memory,
  Performance,
};
constexpr int kWarningCategoryCount = 28;
// "DEFAULT" ... "PERFORMANCE"; null outside 0-27.
const char* GetWarningCategoryName(int category);

// Print types (the first argument of MessageHandler::Print); types above 9 are warnings.
enum PrintType : int {
  kPrintFatalError = 0,
  kPrintWarning = 1,
  kPrintProgrammerOutput = 2,
  kPrintProgramFlow = 3,
  kPrintDebuggerOutput = 4,
  kPrintYesNo = 5,
  kPrintYesNoCancel = 6,
  kPrintAssertionBox = 7,
  kPrintSessionWarning = 8,
  kPrintStackTrace = 9,
};

// Shows a box and answers the Win32 box result (IDOK ... IDNO; 0 = no box).
// Supplied by the shell.
typedef int (*MessageBoxFunction)(const char* text, const char* caption, uint32_t style);
// Called at every assertion report, before anything else, with the report's
// source file, line and message.
typedef void (*AssertionListener)(const char* sourceFile, int line, const char* format);

// Longest formatted report, terminator included.
constexpr uint32_t kMessageBufferSize = 1300;

class MessageHandler : public IAssertionHandler {
 public:
  // Empties the warning, program-flow and programmer-output logs and becomes
  // the current handler.
  MessageHandler();
  // Stops being the current and the installed assertion handler.
  ~MessageHandler() override;
  MessageHandler(const MessageHandler&) = delete;
  MessageHandler& operator=(const MessageHandler&) = delete;

  // Logged to the category-0 log, an "Error" box, then the process ends (exit code 0).
  void FatalError(const char* text) override;
  // A warning under the calling thread's current category: logged, counted,
  // and maybe a box whose answers skip (Yes), exit (No, confirmed) or
  // silence the category (Cancel). Returns the box answer or 0.
  int Warning(const char* text) override;
  // The engine's assertion reports end here: listeners, then an "Assertion"
  // box. message is used as text (never as a format). Returns the box answer.
  int ReportAssertion(const char* sourceFile, int line, const char* message) override;
  int ShowAssertionBox(const char* text) override;
  // kind 0 assertion, 1 warning, 2 programmer output, 3 program flow, 4
  // debugger output (each answers 0); other kinds show a box captioned by
  // first (a const char*): 6, 7, 9, 10 Yes/No, 8 Yes/No/Cancel, others OK.
  // Answers Cancel 3, Yes 1, No 2, else 0.
  int Message(int kind, const char* text, uintptr_t first, uintptr_t second, uintptr_t third) override;

  virtual void WriteProgrammerOutput(const char* text);
  virtual void WriteProgramFlow(const char* text);
  virtual void WriteDebuggerOutput(const char* text);
  virtual void WriteStackTrace(const char* text);
  // A warning about the whole run: no category and no log; No ends the
  // process, Cancel stops all warning boxes.
  virtual int ShowSessionWarning(const char* text);

  // The print entry (see the top). Returns the result of types 1, 5, 6, 7
  // and 8, else 0; 0 and nothing done before InitMessageHandler.
  static int Print(int type, const char* format, va_list arguments);

  QXTArray<AssertionListener> m_assertionListeners;
};

// The current handler (null only after it was destroyed).
MessageHandler* GetMessageHandler();
// Under memory context 85 creates a handler on the heap, which becomes
// current; the one it replaces stays alive.
MessageHandler* CreateMessageHandler();
// Creates a new handler, stores the options and the box function, clears the
// 28 category silence switches and installs the handler as the assertion
// handler: from then on Print is live. Called before and after the INI files
// are read. The shell passes "bSkipProgramFlows:MESSAGES" as
// skipProgrammerOutput and "bSkipInitializationFlows:MESSAGES" as skipProgramFlow.
void InitMessageHandler(bool batchMode, bool allowYesToAll, bool skipProgrammerOutput, bool skipProgramFlow,
                        MessageBoxFunction boxFunction);
bool IsMessageHandlerBatchMode();
// Whether a handler is installed, so that Print reaches it (false before
// InitMessageHandler and after the installed handler was destroyed).
bool IsMessageOutputSetUp();

// Log paths are the engine base folder as set at the time of the call
// followed by the name; a null or empty name switches the log off.
void SetWarningLogFiles(const char* name);  // every category
void SetProgramFlowLogFile(const char* name);
void SetProgrammerOutputLogFile(const char* name);
void SetStackTraceLogFile(const char* name);
const char* GetWarningLogFile(int category);  // null outside 0-27
const char* GetProgramFlowLogFile();
const char* GetProgrammerOutputLogFile();
const char* GetStackTraceLogFile();

// The calling thread's warning category (0 unless a wrapper sets it for one
// report) and its count of warnings and session warnings so far.
int32_t GetCurrentWarningCategory();
void SetCurrentWarningCategory(int32_t category);
uint32_t GetWarningCount();

// While the suppress count is above zero warning boxes are not shown (the
// warnings are still logged). Interlocked; a count that went negative is set to 0.
void IncrementMessageBoxSuppressCount();
void DecrementMessageBoxSuppressCount();
int32_t GetMessageBoxSuppressCount();
// Set just before a warning whose box must appear even when its category is
// silenced or boxes are suppressed; cleared once that warning was handled.
void SetForceNextWarningBox(bool force);
bool GetForceNextWarningBox();

// The process-wide byte that records that warnings were reported which the
// user should look at (set by checks that warn about data, read by the shell).
void SetWarningsReported(bool reported);
bool GetWarningsReported();

void AddAssertionListener(AssertionListener listener);
void RemoveAssertionListener(AssertionListener listener);

// The only place that shows boxes: 0 without a box function or in batch
// mode. Boxes with OK/Cancel, Abort/Retry/Ignore, Yes/No/Cancel and the like
// get the yes-to-all hook and become top-most and task-modal.
int ShowMessageBox(const char* text, const char* caption, uint32_t style);
// The yes-to-all hook relabels the Cancel button of the next Yes/No/Cancel
// box of the installing thread to kYesToAllCaption, then removes itself.
void InstallYesToAllHook();
void RemoveYesToAllHook();
bool IsYesToAllHookInstalled();
extern const char kYesToAllCaption[];

// Opens path (created when missing), appends text, flushes when asked and
// closes it. A null or empty path writes nothing and succeeds.
bool AppendLogLine(const char* path, const char* text, bool flush);

// The scene-graph kit's warning callback (printed as a DEFAULT warning
// "title: text", or the text alone) and log channel callback (a warning in
// the thread's current category); every handler's constructor installs them
// as the kit's receivers (NiMessages).
void HandleKitWarning(const char* text, const char* title);
void HandleKitLogLine(const char* line);

// printf-style wrappers; each returns what Print returns.
int FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Files the warning under category for this call only.
int ReportWarning(WarningCategory category, const char* format, ...) __attribute__((format(printf, 2, 3)));
int ReportDefaultWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Under the calling thread's current category.
int PrintWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
int LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));  // debugger output
int PrintProgramFlow(const char* format, ...) __attribute__((format(printf, 1, 2)));
int PrintStackTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
int PrintMessage(int type, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Puts back the calling thread's warning count (a caller that counts the
// warnings of one step saves it, sets 0 and restores it afterwards).
void SetWarningCount(uint32_t count);
