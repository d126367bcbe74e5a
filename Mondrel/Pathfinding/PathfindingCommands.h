#pragma once
// The main window's entry point into the game's pathfinding: the navmesh
// obstacle manager. Not built yet: each command reports that it is not
// available. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

void RunPathfindingCommand(HWND mainWindow, uint32_t command);
