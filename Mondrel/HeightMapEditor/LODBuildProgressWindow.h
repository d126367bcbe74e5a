#pragma once
// The LOD build's progress window (resource 389): every 200 ms it appends the
// build log to its log box and shows the share of chunks done; when the build
// is done it rings, shows how it ended and how long it took, shuts the job
// down and turns Cancel into Close. Cancel asks the build to stop after the
// chunks the workers hold. One build runs at a time. UI thread only.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class VLTTerrainBuildJob;

namespace LODBuildProgressWindow {
constexpr int kResource = 389;
constexpr int kLog = 5295;
constexpr int kBar = 5294;
constexpr int kPercent = 5293;
constexpr int kResult = 5296;
constexpr int kCancel = 3681;
constexpr UINT kTimerMilliseconds = 200;

// Whether a build runs (from its start until its window closes).
bool IsBuildRunning();
// Opens the window for the job (the window owns it from here) and starts it with flags.
void StartBuildWithProgress(HWND mainWindow, const char* worldspaceName, VLTTerrainBuildJob* job, uint32_t flags);
INT_PTR CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace LODBuildProgressWindow
