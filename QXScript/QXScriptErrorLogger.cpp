/*
 * Counts posted messages per thread, passes them on and builds their text. PostError is the path
 * by which counts change: PostSourceError composes a line and goes through it, while the
 * formatting methods just fill the caller's buffer, so a caller formats first and then posts the
 * result. The overload for a script stack turns the trace into plain strings and leaves the
 * writing to the array overload. The count table is shared by the threads, and m_lock covers it in
 * PostError and GetCounts.
 */
#include "QXScript/QXScriptErrorLogger.h"

#include <cstdio>
#include <cstring>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXTArray.h"
#include "QXScript/QXScriptStack.h"

namespace QXScript {

namespace {

constexpr int kLoggerContext = 20;
constexpr uint32_t kMessageLimit = 1023;
constexpr const char kTruncatedMarker[] = "\n\t<truncated stack>";
// Both pattern lengths include the %s characters themselves, which more than pays for the
// terminator. For "error" the smallest buffer FormatError accepts is 5 + 6 = 11 bytes.
constexpr uint32_t kPatternLength = 6;   // "%s: %s"
constexpr uint32_t kStackPatternLength = 13;  // "%s: %s\nstack:"
constexpr uint32_t kMarkerLength = sizeof(kTruncatedMarker) - 1;

void ReportSmallBuffer(char* buffer, uint32_t bufferSize) {
  GetAssertionHandler()->ReportAssertion("QXScript\\QXScriptErrorLogger", __LINE__,
                                         "String buffer too small for error formatting");
  // A size of 0 leaves no byte to write, not even the terminator.
  if (bufferSize != 0) buffer[0] = '\0';
}

// The message's length cut to room and to the message limit.
int CutLength(const char* message, uint32_t room) {
  const size_t length = std::strlen(message);
  uint32_t limit = room < kMessageLimit ? room : kMessageLimit;
  // An int because %.*s takes its precision as one. A 2000-byte message is cut to 1013 with room
  // 1013, and to 1023 with room 5000.
  return int(length < limit ? length : limit);
}

}  // namespace

ErrorLogger::~ErrorLogger() { m_counts.Clear(); }

const char* ErrorLogger::GetSeverityName(uint32_t severity) {
  // Indexed by severity, so the order must follow the enum in the header.
  static const char* const kNames[] = {"info", "警告", "error", "fatal", "invalid severity"};
  return severity <= kSeverityInvalid ? kNames[severity] : nullptr;
}

void ErrorLogger::PostError(const char* message, uint32_t severity) {
  if (severity >= kSeverityWarning && severity <= kSeverityFatal) {
    // The guard ends with this block, before the output and the sinks run, so those may post again
    // or read counts without meeting a held lock.
    QXSpinLockGuard guard(&m_lock);
    const uint32_t thread = uint32_t(QXCurrentThreadId());
    // Starts at zero for a thread that is not in the table yet. The increments touch this local
    // copy, which is why it is stored back below.
    Counts counts;
    m_counts.Find(thread, counts);
    if (severity == kSeverityWarning) ++counts.m_warning;
    if (severity == kSeverityError) ++counts.m_error;
    if (severity == kSeverityFatal) ++counts.m_fatal;
    m_counts.Insert(thread, counts);
  }
  PostErrorImpl(message, severity);
  const LogEvent event{message, severity};
  SendEvent(&event);
}

void ErrorLogger::PostSourceError(const char* sourceName, const char* message, uint32_t severity) {
  char text[1024];
  const char* name = GetSeverityName(severity);
  // Null parts become empty text, since %s must not be given a null pointer; a severity above 4
  // has no name and is left blank.
  std::snprintf(text, sizeof(text), "%s : %s: %s", sourceName != nullptr ? sourceName : "", name != nullptr ? name : "",
                message != nullptr ? message : "");
  PostError(text, severity);
}

void ErrorLogger::FormatError(const char* message, uint32_t severity, char* buffer, uint32_t bufferSize) const {
  const char* name = GetSeverityName(severity);
  // Severities above 4 return here with the buffer untouched.
  if (name == nullptr || buffer == nullptr) return;
  const uint32_t nameLength = uint32_t(std::strlen(name));
  // Must come before the subtraction below, which is unsigned and would wrap to a huge room.
  if (bufferSize < nameLength + kPatternLength) {
    ReportSmallBuffer(buffer, bufferSize);
    return;
  }
  MemoryContextTracker context(kLoggerContext, true, __FILE__, __LINE__);
  const char* text = message != nullptr ? message : "";
  std::snprintf(buffer, bufferSize, "%s: %.*s", name, CutLength(text, bufferSize - nameLength - kPatternLength), text);
}

void ErrorLogger::FormatErrorWithStack(const char* const* traceLines, uint32_t lineCount, const char* message,
                                       uint32_t severity, char* buffer, uint32_t bufferSize) const {
  const char* name = GetSeverityName(severity);
  if (name == nullptr || buffer == nullptr) return;
  const uint32_t nameLength = uint32_t(std::strlen(name));
  if (bufferSize < nameLength + kStackPatternLength + kMarkerLength) {
    ReportSmallBuffer(buffer, bufferSize);
    return;
  }
  MemoryContextTracker context(kLoggerContext, true, __FILE__, __LINE__);
  const char* text = message != nullptr ? message : "";
  // Room for the marker is set aside before the trace is written, so a long message cannot use it
  // up. With 1024 bytes and "error" the message gets 1024 - 5 - 13 - 19 = 987 bytes.
  const int cut = CutLength(text, bufferSize - nameLength - kStackPatternLength - kMarkerLength);
  int written = std::snprintf(buffer, bufferSize, "%s: %.*s\nstack:", name, cut, text);
  uint32_t length = written > 0 ? uint32_t(written) : 0;

  static const char* const kEmptyStack[] = {"<empty stack>"};
  // Only a null array gives the placeholder; a non-null array with a count of 0 ends the text
  // right after "stack:".
  if (traceLines == nullptr) {
    traceLines = kEmptyStack;
    lineCount = 1;
  }
  // Text kept below this limit leaves space for the marker and its terminator: 1024 bytes give
  // 1005, so a length of 1004 plus 20 copied bytes ends exactly at 1024.
  const uint32_t limit = bufferSize - kMarkerLength;
  bool cutShort = false;
  for (uint32_t i = 0; i < lineCount; ++i) {
    const char* line = traceLines[i] != nullptr ? traceLines[i] : "";
    const uint32_t lineLength = uint32_t(std::strlen(line));
    // The separator and the line each go in only while the text stays below the limit.
    if (length + 2 >= limit) {
      cutShort = true;
      break;
    }
    buffer[length++] = '\n';
    buffer[length++] = '\t';
    buffer[length] = '\0';
    if (length + lineLength >= limit) {
      cutShort = true;
      break;
    }
    std::memcpy(buffer + length, line, lineLength);
    length += lineLength;
    buffer[length] = '\0';
  }
  // The + 1 copies the marker's terminator too.
  if (cutShort && length < limit) std::memcpy(buffer + length, kTruncatedMarker, kMarkerLength + 1);
}

void ErrorLogger::FormatErrorWithStack(const QXScriptStack* stack, const char* message, uint32_t severity,
                                       char* buffer, uint32_t bufferSize) const {
  if (stack == nullptr) {
    FormatErrorWithStack(nullptr, 0, message, severity, buffer, bufferSize);
    return;
  }
  QXTArray<QXFixedString> trace;
  stack->GetStackTrace(trace);
  QXTArray<const char*> lines;
  lines.SetAllocSize(trace.GetSize());
  // These pointers refer to the strings in trace, so trace must stay alive and unchanged until the
  // call below returns.
  for (uint32_t i = 0; i < trace.GetSize(); ++i) lines.Add(trace[i].c_str());
  // An empty trace is passed as null to get the "<empty stack>" line.
  FormatErrorWithStack(lines.GetSize() != 0 ? lines.GetData() : nullptr, lines.GetSize(), message, severity, buffer,
                       bufferSize);
}

ErrorLogger::Counts ErrorLogger::GetCounts() {
  QXSpinLockGuard guard(&m_lock);
  Counts counts;
  m_counts.Find(uint32_t(QXCurrentThreadId()), counts);
  return counts;
}

uint32_t ErrorLogger::GetFatalCount() { return GetCounts().m_fatal; }

uint32_t ErrorLogger::GetErrorCount() { return GetCounts().m_error; }

uint32_t ErrorLogger::GetWarningCount() { return GetCounts().m_warning; }

}  // namespace QXScript
