/*
 * Turns printf-style calls into the virtual Log and LogLocation calls, which take a va_list, so an
 * implementation overrides just those two. Each va_start is paired with a va_end after the virtual
 * call returns, so the list must not be kept.
 */
#include "QXPathfinding/IQXPathingLog.h"

void IQXPathingLog::Information(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Log(kInformation, format, arguments);
  va_end(arguments);
}

void IQXPathingLog::Warning(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Log(kWarning, format, arguments);
  va_end(arguments);
}

void IQXPathingLog::Error(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Log(kError, format, arguments);
  va_end(arguments);
}

void IQXPathingLog::InformationLocation(const QXPathingLocation& location, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  LogLocation(location, kInformation, format, arguments);
  va_end(arguments);
}
