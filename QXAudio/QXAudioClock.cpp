/*
 * Reads the time through a function held in an atomic pointer, so the source can change while
 * other threads call Now.
 */
#include "QXAudio/QXAudioClock.h"

#include "Platform/Win32/Win32.h"

#include <atomic>

namespace {

uint32_t SystemTicks() { return GetTickCount(); }

std::atomic<QXAudioClock::Source> g_source{&SystemTicks};

}  // namespace

uint32_t QXAudioClock::Now() { return g_source.load(std::memory_order_acquire)(); }

void QXAudioClock::SetSource(Source source) {
  g_source.store(source != nullptr ? source : &SystemTicks, std::memory_order_release);
}
