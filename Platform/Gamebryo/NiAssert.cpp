/*
 * Routes reports through one atomic function pointer that is never null, so installing and
 * reporting can happen on different threads without a lock.
 */
#include "Platform/Gamebryo/NiAssert.h"

#include <atomic>
#include <cstdio>

namespace {

void DefaultReport(const char* file, int line, const char* message) {
  std::fprintf(stderr, "%s(%d): %s\n", file ? file : "?", line, message ? message : "");
}

std::atomic<NiAssert::ReportFunction> g_reportFunction{&DefaultReport};

}  // namespace

NiAssert::ReportFunction NiAssert::SetReportFunction(ReportFunction function) {
  ReportFunction previous = g_reportFunction.exchange(function ? function : &DefaultReport);
  // The default is returned as null, so passing the result back to SetReportFunction restores it.
  return previous == &DefaultReport ? nullptr : previous;
}

void NiAssert::Report(const char* file, int line, const char* message) {
  g_reportFunction.load()(file, line, message);
}
