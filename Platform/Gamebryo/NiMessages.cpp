/*
 * Routes warnings and log lines through two atomic function pointers. They start at functions that
 * print to standard error and are never null, so the senders call them without a check.
 */
#include "Platform/Gamebryo/NiMessages.h"

#include <atomic>
#include <cstdio>

namespace {

void DefaultWarning(const char* text, const char* title) {
  if (title) {
    std::fprintf(stderr, "%s: %s\n", title, text ? text : "");
  } else {
    std::fprintf(stderr, "%s\n", text ? text : "");
  }
}

void DefaultLog(const char* line) { std::fprintf(stderr, "%s\n", line ? line : ""); }

std::atomic<NiMessages::WarningFunction> g_warningFunction{&DefaultWarning};
std::atomic<NiMessages::LogFunction> g_logFunction{&DefaultLog};

}  // namespace

NiMessages::WarningFunction NiMessages::SetWarningFunction(WarningFunction function) {
  WarningFunction previous = g_warningFunction.exchange(function ? function : &DefaultWarning);
  // The default is reported as null, so handing the result back to this function restores the
  // former receiver in either case.
  return previous == &DefaultWarning ? nullptr : previous;
}

NiMessages::LogFunction NiMessages::SetLogFunction(LogFunction function) {
  LogFunction previous = g_logFunction.exchange(function ? function : &DefaultLog);
  return previous == &DefaultLog ? nullptr : previous;
}

// The pointer is loaded once per call, so a receiver that was just replaced may still be running
// in another thread and must stay callable.
void NiMessages::Warning(const char* text, const char* title) { g_warningFunction.load()(text, title); }

void NiMessages::Log(const char* line) { g_logFunction.load()(line); }
