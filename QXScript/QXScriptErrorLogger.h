#pragma once
// QXScript::ErrorLogger: where every message of the script system goes. It
// counts warnings, errors and fatal errors per thread (a thread compares its
// counts before and after a step to learn whether that step was clean),
// hands the message to the concrete logger's output and tells the sinks
// registered for log events. It also formats messages with the severity's
// name, the name of the file being read or a script stack's trace. Any
// thread; the counts are guarded by the logger's lock, the output and the
// sinks are called without it.

#include <cstdint>

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTEventSource.h"
#include "QXCore/QXTScatterTable.h"

class QXScriptStack;

namespace QXScript {

// Severities of script messages.
enum : uint32_t {
  kSeverityInfo = 0,
  kSeverityWarning = 1,
  kSeverityError = 2,
  kSeverityFatal = 3,
  kSeverityInvalid = 4,
};

// One message as the sinks see it; the text lives only during the notification.
struct LogEvent {
  const char* m_message = nullptr;
  uint32_t m_severity = 0;
};

class ErrorLogger : public QXTEventSource<LogEvent> {
 public:
  ErrorLogger() = default;
  virtual ~ErrorLogger();
  ErrorLogger(const ErrorLogger&) = delete;
  ErrorLogger& operator=(const ErrorLogger&) = delete;

  // The name of a severity (0-4) in messages; null above 4.
  static const char* GetSeverityName(uint32_t severity);

  // Counts the message for the calling thread (severities 1-3), writes it
  // through PostErrorImpl and sends it to the sinks.
  void PostError(const char* message, uint32_t severity);
  // Posts "<source> : <severity name>: <message>" (at most 1,023 bytes).
  void PostSourceError(const char* sourceName, const char* message, uint32_t severity);
  // Writes "<severity name>: <message>" into buffer, the message cut to fit.
  // A buffer too small for the name and the pattern is reported ("String
  // buffer too small for error formatting") and left empty. Posts nothing.
  void FormatError(const char* message, uint32_t severity, char* buffer, uint32_t bufferSize) const;
  // Writes "<severity name>: <message>\nstack:" and then "\n\t<line>" per
  // trace line while the text stays below bufferSize minus the marker's
  // length; a cut trace ends in "\n\t<truncated stack>". No lines (null)
  // give the single line "<empty stack>". Posts nothing.
  void FormatErrorWithStack(const char* const* traceLines, uint32_t lineCount, const char* message, uint32_t severity,
                            char* buffer, uint32_t bufferSize) const;
  // The same with the stack's own trace, top frame first; a null stack (one
  // that is gone) gives "<empty stack>".
  void FormatErrorWithStack(const QXScriptStack* stack, const char* message, uint32_t severity, char* buffer,
                            uint32_t bufferSize) const;

  // The calling thread's counts; 0 for a thread that has posted none.
  uint32_t GetFatalCount();
  uint32_t GetErrorCount();
  uint32_t GetWarningCount();

 protected:
  // The concrete logger's output; called from any thread.
  virtual void PostErrorImpl(const char* message, uint32_t severity) = 0;
  // Nothing to do here or in the editor's logger.
  virtual void Refresh() {}

 private:
  struct Counts {
    uint32_t m_fatal = 0;
    uint32_t m_error = 0;
    uint32_t m_warning = 0;
  };
  Counts GetCounts();

  QXSpinLock m_lock;
  QXTScatterTable<uint32_t, Counts> m_counts;
};

}  // namespace QXScript
