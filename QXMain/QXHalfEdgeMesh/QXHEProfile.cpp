/*
 * Measures wall time between a begin and an end call made on the same thread. BeginEvent stores a
 * start time under a key of name and thread id, and EndEvent takes it out again and computes the
 * span. The lock guards just the map; logging happens after it is released.
 */
#include "QXMain/QXHalfEdgeMesh/QXHEProfile.h"

#include "Platform/Win32/Win32.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

#include <cstdint>
#include <map>
#include <string>

namespace {

constexpr const char* kProfileFile = "QXMain\\QXHalfEdgeMesh\\QXHEProfile";

struct ProfileTable {
  ProfileTable() { InitializeCriticalSection(&lock); }
  CRITICAL_SECTION lock;
  std::map<std::string, DWORD> starts;
};

// Built on first use, so events can be timed even during static initialisation.
ProfileTable& Table() {
  static ProfileTable table;
  return table;
}

std::string MakeKey(const char* name) {
  return std::string(name != nullptr ? name : "") + ":" + std::to_string(GetCurrentThreadId());
}

}  // namespace

void QXHEProfile::BeginEvent(const char* name) {
  const std::string key = MakeKey(name);
  const DWORD now = timeGetTime();
  ProfileTable& table = Table();
  EnterCriticalSection(&table.lock);
  table.starts[key] = now;
  LeaveCriticalSection(&table.lock);
}

float QXHEProfile::EndEvent(const char* name, const char* message) {
  const std::string key = MakeKey(name);
  // Read before taking the lock, so waiting for it here does not lengthen the measured span.
  const DWORD now = timeGetTime();
  DWORD start = 0;
  ProfileTable& table = Table();
  EnterCriticalSection(&table.lock);
  const auto found = table.starts.find(key);
  const bool known = found != table.starts.end();
  if (known) {
    start = found->second;
    // Erasing keeps only running events in the table; ending the same event twice is reported.
    table.starts.erase(found);
  }
  LeaveCriticalSection(&table.lock);
  QX_ASSERT_FILE(kProfileFile, known, "QXHEProfile: Event not found.");
  // Unsigned: a timer that wrapped in between still gives the span.
  const float seconds = static_cast<float>(static_cast<uint32_t>(now - start)) / 1000.0f;
  if (message != nullptr) {
    LogMessage("%s: %s: %f seconds", std::to_string(GetCurrentThreadId()).c_str(), message, seconds);
  }
  return seconds;
}
