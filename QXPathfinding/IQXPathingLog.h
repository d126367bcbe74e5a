#pragma once
// IQXPathingLog: where a path build reports its progress and failures, at
// level 0 information, 1 warning or 2 error. Called on the building thread.

#include <cstdarg>

class QXPathingLocation;

class IQXPathingLog {
 public:
  enum Level { kInformation = 0, kWarning = 1, kError = 2 };
  virtual ~IQXPathingLog() = default;
  // A label followed by a location.
  virtual void LogLocation(const QXPathingLocation& location, int level, const char* format, va_list arguments) = 0;
  virtual void Log(int level, const char* format, va_list arguments) = 0;

  void Information(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void InformationLocation(const QXPathingLocation& location, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
};
