#pragma once
// The message-handler services that the diagnostics use: the stack-trace
// print type, the MEMORY warning category and the assertion listeners. The
// message handler lives in a higher layer (QXMain), so the diagnostics reach
// it through hooks that the shell sets at start-up, right after the message
// handler starts:
//
//   QXDiagMessageHooks hooks;
//   hooks.m_printStackTrace = [](const char* text) { PrintStackTrace("%s", text); };
//   hooks.m_reportMemoryWarning = [](const char* text) { ReportWarning(WarningCategory::MEMORY, "%s", text); };
//   hooks.m_addAssertionListener = AddAssertionListener;
//   hooks.m_removeAssertionListener = RemoveAssertionListener;
//   QXDiagSetMessageHooks(&hooks);
//
// Without hooks the texts go nowhere and listeners are not added. Set and
// cleared on the main thread during start-up and shutdown.

#include <cstdarg>

// An assertion listener: (source file, line, message format).
typedef void (*QXAssertionListenerFunction)(const char* sourceFile, int line, const char* format);

struct QXDiagMessageHooks {
  void (*m_printStackTrace)(const char* text) = nullptr;
  void (*m_reportMemoryWarning)(const char* text) = nullptr;
  void (*m_addAssertionListener)(QXAssertionListenerFunction listener) = nullptr;
  void (*m_removeAssertionListener)(QXAssertionListenerFunction listener) = nullptr;
};

// Copies the hooks (null clears them all).
void QXDiagSetMessageHooks(const QXDiagMessageHooks* hooks);

// Print type 9 (the stack-trace log), printf-style; cut to 4,096 characters.
void QXDiagPrintStackTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A warning in category MEMORY.
void QXDiagReportMemoryWarning(const char* text);
// Adds / removes a listener of the current message handler (nothing for a
// null listener or without hooks).
void QXDiagAddAssertionListener(QXAssertionListenerFunction listener);
void QXDiagRemoveAssertionListener(QXAssertionListenerFunction listener);
