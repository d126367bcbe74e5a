#pragma once
// The form combo boxes of the single-reference components: a leading empty
// entry (no form) followed by the data handler's forms of one type, each
// shown by editor ID with the form as item data. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32Types.h"

class QRNForm;
struct HWND__;
typedef HWND__* HWND;

// Fills control id of window with the forms of formType and selects current
// (the empty entry for null or a form not listed). False without the control.
bool FillComponentFormCombo(HWND window, uint32_t id, uint8_t formType, QRNForm* current);
// The selected entry's form; null for the empty entry or no selection. Sets
// *exists to whether the control is there.
QRNForm* ReadComponentFormCombo(HWND window, uint32_t id, bool* exists);
