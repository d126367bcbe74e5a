#pragma once
// The Object Windows: tool windows that list the loaded forms. Start-up
// creates them, a load rebuilds them, the editor-state reset empties them
// and the close sequence destroys them. UI thread only.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

HWND CreateObjectWindow();
void RebuildObjectWindows();
void ResetObjectWindows();
void CloseObjectWindows();
int GetObjectWindowCount();
HWND GetObjectWindow(int index);
