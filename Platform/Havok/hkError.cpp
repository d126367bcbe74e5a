/*
 * Keeps the process-wide message sink in one atomic pointer and routes raised messages to it, or
 * to stderr.
 */
#include "Platform/Havok/hkError.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<hkError*> g_hkErrorInstance{nullptr};

}  // namespace

hkError* hkError::getInstance() { return g_hkErrorInstance.load(); }

// The exchange comes first, so getInstance no longer returns the old sink while it is destroyed.
void hkError::replaceInstance(hkError* error) { delete g_hkErrorInstance.exchange(error); }

int hkRaiseMessage(int kind, int32_t id, const char* text, const char* file, int line) {
  if (hkError* sink = hkError::getInstance()) return sink->message(kind, id, text, file, line);
  std::fprintf(stderr, "%s:%d: [0x%08X] %s\n", file != nullptr ? file : "", line, uint32_t(id), text != nullptr ? text : "");
  return 1;
}
