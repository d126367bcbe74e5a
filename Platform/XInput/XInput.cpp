/*
 * Validates a vibration request, passes a good one to the installed observer, then answers not
 * connected.
 */
#include "Platform/XInput/XInput.h"

#include <atomic>

#ifndef ERROR_BAD_ARGUMENTS
#define ERROR_BAD_ARGUMENTS 160L
#endif

namespace {

std::atomic<XInputStateObserver> g_observer{nullptr};

}  // namespace

DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration) {
  if (userIndex >= XUSER_MAX_COUNT || !vibration) return ERROR_BAD_ARGUMENTS;
  // Loaded once, so the pointer tested is the one called.
  if (XInputStateObserver observer = g_observer.load()) observer(userIndex, *vibration);
  return ERROR_DEVICE_NOT_CONNECTED;
}

XInputStateObserver XInputSetStateObserver(XInputStateObserver observer) { return g_observer.exchange(observer); }
