#pragma once
// The one assertion reporter of the process and the handler it hands reports
// to. Every consistency check of the engine and the editor ends in
// ReportAssertionFailure; execution always goes on after the call.

#include <cstdint>

// Receives assertion reports, fatal errors, warnings and typed messages. The
// editor's message handler derives from it and installs itself at start-up;
// until then (and after it is destroyed) a default handler is used whose
// operations only stop in an attached debugger.
class IAssertionHandler {
 public:
  virtual ~IAssertionHandler();
  virtual void FatalError(const char* text);
  // The results of the next three are 0 in the default handler.
  virtual int Warning(const char* text);
  // message may be null for checks that have no text.
  virtual int ReportAssertion(const char* sourceFile, int line, const char* message);
  virtual int ShowAssertionBox(const char* text);
  // A typed message (type 1 carries memory warnings) with three further words.
  virtual int Message(int type, const char* text, uintptr_t first, uintptr_t second, uintptr_t third);
};

// Hands (source file, line, message) to the installed handler, or to the
// default handler when none is installed, and returns its result (callers
// ignore it). Any thread may call it.
int ReportAssertionFailure(const char* sourceFile, int line, const char* message);
// sourceFile as a report names it: the file within the repository for a
// path under the folder the sources were built from (or the build folder's
// way back to it), any other name as it is; null stays null.
const char* GetSourceUnitName(const char* sourceFile);

// The installed handler, or the default handler (built on first use).
IAssertionHandler* GetAssertionHandler();
// The installed handler only; null when none is installed.
IAssertionHandler* GetInstalledAssertionHandler();
// Makes handler the installed one (the message handler calls it when it
// starts). Returns the handler that was installed before (may be null).
IAssertionHandler* InstallAssertionHandler(IAssertionHandler* handler);
// Clears the installed handler when it is still handler (the message
// handler's destructor calls it); otherwise does nothing.
void RemoveAssertionHandler(IAssertionHandler* handler);

// The 28 silenced-warning switches of the message handler's categories
// (0 to 27; the index is not checked). All false at start.
void SetWarningCategorySilenced(int category, bool silenced);
bool IsWarningCategorySilenced(int category);
void SilenceWarningCategory(int category);
void ClearSilencedWarningCategories();
