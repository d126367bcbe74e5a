#pragma once
// The main window's entry point into the landscape and region editors: the
// region editor (247 opens the region window on the Cell View's
// worldspace), the heightmap editor and the world LOD settings (40557
// opens its dialog). The heightmap editor's two commands open it or, when it
// is open, close it; the others report that they are not available yet. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

void RunLandscapeEditorCommand(HWND mainWindow, uint32_t command);
