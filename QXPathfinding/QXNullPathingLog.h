#pragma once
// QXNullPathingLog: the log that discards everything; one static instance,
// made on first use, serves every request without a log of its own.

#include "QXPathfinding/IQXPathingLog.h"

class QXNullPathingLog final : public IQXPathingLog {
 public:
  static QXNullPathingLog* GetInstance();
  void LogLocation(const QXPathingLocation&, int, const char*, va_list) override {}
  void Log(int, const char*, va_list) override {}
};
