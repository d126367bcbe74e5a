#pragma once
// The scene-graph kit's consistency reports. The kit sits below the engine and
// cannot call its assertion reporter directly, so the engine installs a report
// function at start-up; until then reports go to standard error. Execution
// always goes on after a report.

namespace NiAssert {

// file, line, message (message may be null). Any thread.
using ReportFunction = void (*)(const char* file, int line, const char* message);

// Installs the report function (null restores the default); returns the previous one.
ReportFunction SetReportFunction(ReportFunction function);

// Sends one report through the installed function.
void Report(const char* file, int line, const char* message);

}  // namespace NiAssert

#define NI_ASSERT_MSG(condition, message)                                  \
  do {                                                                     \
    if (!(condition)) NiAssert::Report(__FILE__, __LINE__, (message));     \
  } while (0)
