/*
 * Gathers the build's log text and progress counters in one shared object, with each access made
 * under its lock.
 */
#include "QRNShared/DistantTerrain/LODBuildLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

struct BuildLog {
  std::recursive_mutex lock;
  std::string text;
  uint32_t progressDone = 0;
  uint32_t progressTotal = 0;
};

BuildLog& Log() {
  // Made on first use, which the language makes thread-safe, so no start-up call is needed.
  static BuildLog log;
  return log;
}

}  // namespace

void AppendBuildLog(const char* format, ...) {
  char buffer[1024];
  buffer[0] = '\0';
  va_list arguments;
  va_start(arguments, format);
  // Formatting is done before locking, so other threads wait only for the append.
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  BuildLog& log = Log();
  std::lock_guard<std::recursive_mutex> guard(log.lock);
  log.text += buffer;
  log.text += "\r\n";
}

std::string TakeBuildLog() {
  BuildLog& log = Log();
  std::lock_guard<std::recursive_mutex> guard(log.lock);
  std::string text;
  // Swapping under the lock takes and empties the text in one step, so a line added meanwhile is
  // kept for the next call.
  text.swap(log.text);
  return text;
}

void SetBuildProgress(uint32_t done, uint32_t total) {
  BuildLog& log = Log();
  std::lock_guard<std::recursive_mutex> guard(log.lock);
  log.progressDone = done;
  log.progressTotal = total;
}

void AddBuildProgress() {
  BuildLog& log = Log();
  std::lock_guard<std::recursive_mutex> guard(log.lock);
  ++log.progressDone;
}

float GetBuildProgress() {
  BuildLog& log = Log();
  std::lock_guard<std::recursive_mutex> guard(log.lock);
  return log.progressTotal == 0 ? 0.0f : float(log.progressDone) / float(log.progressTotal);
}
