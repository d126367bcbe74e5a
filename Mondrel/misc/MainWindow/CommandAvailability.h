#pragma once
// The answer of a main-window command whose owner is not built yet: the
// status bar says "<menu text>: not available yet" (part 3) every time, the
// warning log once per command and main window. UI thread only.

#include <cstdint>

// Reports the command as not available; its text comes from the main
// window's command table (up to the shortcut), "Command <id>" without one.
void ReportCommandNotAvailable(uint32_t command);
// The text ReportCommandNotAvailable shows, into buffer (size bytes).
void GetCommandNotAvailableText(uint32_t command, char* buffer, uint32_t size);
// The same answer for a feature named by its own text (a render-window
// hotkey): "<text>: not available yet", logged once per text.
void ReportFeatureNotAvailable(const char* text);
// Forgets which commands were logged (a new main window logs them again).
void ResetCommandAvailabilityReports();
