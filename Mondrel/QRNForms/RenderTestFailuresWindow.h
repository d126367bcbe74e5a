#pragma once
// The render-test failures window (dialog 374, main window command 40684):
// reads a cell's render-test failure file from ".\RTF\" and lists each
// failed view with its camera and statistics; a double click takes the
// render window's camera there. One window at a time. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32.h"

struct RenderTestResult;

constexpr int kRenderTestFailuresResource = 374;
constexpr int kRenderTestFailuresCommand = 40684;

namespace RenderTestFailuresWindow {

constexpr int kTitleText = 5096;

// Opens the window, or brings the open one forward.
void Open(HWND owner);
// The open window, or null.
HWND GetOpenWindow();
// The views listed, in file order.
const std::vector<RenderTestResult>& GetEntries();
// Reads ".\RTF\" + name into the list and sets the title text; false when the file cannot be read.
bool LoadFile(HWND window, const char* name);

}  // namespace RenderTestFailuresWindow

INT_PTR CALLBACK RenderTestFailuresWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
