/*
 * Formats each message into a tabbed entry, writes it to a log created on demand, and passes
 * warnings and errors on to the warning system. Both public functions share one log pointer, which
 * is null before the first entry and after a close.
 */
#include "QRNShared/misc/LocalizationLog.h"

#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXLog.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr uint32_t kMaxEntryLength = 1023;
QXLog* s_log = nullptr;

const char* GetLevelName(LocalizationLogLevel level) {
  switch (level) {
    case LocalizationLogLevel::Information: return "讯息";
    case LocalizationLogLevel::Warning: return "警告";
    case LocalizationLogLevel::Error: return "Error";
  }
  return "Error";
}

}  // namespace

void LocalizationLog(LocalizationLogLevel level, const char* format, ...) {
  if (!format) return;
  char text[kMaxEntryLength + 1];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  if (length < 0) return;

  char entry[kMaxEntryLength + 1];
  // The prefix can overflow where the text did not: "Error" and its two tabs take 7 characters, so
  // a text over 1016 is cut here. Hence both lengths are tested below.
  const int entryLength = std::snprintf(entry, sizeof(entry), "\t%s\t%s", GetLevelName(level), text);
  // A longer entry is cut to what fits.
  if (length > static_cast<int>(kMaxEntryLength) || entryLength > static_cast<int>(kMaxEntryLength)) {
    ReportAssertionFailure(__FILE__, __LINE__, "Buffer overrun in Localized String Log, abort this process!");
  }
  if (!s_log) s_log = new QXLog("Localization", "Logs", true, 1, 0);
  s_log->Write(entry, false);
  // Passing text through "%s" keeps percent signs in it from being read as a format again.
  if (level != LocalizationLogLevel::Information) ReportWarning(WarningCategory::Default, "%s", text);
}

void CloseLocalizationLog() {
  delete s_log;
  s_log = nullptr;
}
