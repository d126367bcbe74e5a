#pragma once
// Our XInput layer: game controllers and their rumble motors. There is no
// controller on this platform, so every controller reports itself not
// connected and vibration requests are dropped.

#include "Platform/Win32/Win32Types.h"

#ifndef ERROR_DEVICE_NOT_CONNECTED
#define ERROR_DEVICE_NOT_CONNECTED 1167L
#endif

#define XUSER_MAX_COUNT 4

// Motor speeds, 0 to 65,535: the left motor is the low-frequency (big) one,
// the right motor the high-frequency (small) one.
struct XINPUT_VIBRATION {
  WORD wLeftMotorSpeed;
  WORD wRightMotorSpeed;
};
typedef XINPUT_VIBRATION* PXINPUT_VIBRATION;

// Sends motor speeds to a controller (0 to XUSER_MAX_COUNT - 1). Returns
// ERROR_SUCCESS when sent, ERROR_DEVICE_NOT_CONNECTED when the controller is
// absent (always, here), ERROR_BAD_ARGUMENTS for a bad index or a null record.
DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration);

// Tests watch what reaches the layer: the observer sees every well-formed
// XInputSetState call before it fails. Returns the previous observer.
typedef void (*XInputStateObserver)(DWORD userIndex, const XINPUT_VIBRATION& vibration);
XInputStateObserver XInputSetStateObserver(XInputStateObserver observer);
