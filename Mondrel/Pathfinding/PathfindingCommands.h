#pragma once
// The main window's entry point into the game's pathfinding: "update the
// obstacle manager" updates the navmesh obstacle manager when it exists;
// any other command, or that one without a manager, reports that it is not
// available. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

void RunPathfindingCommand(HWND mainWindow, uint32_t command);
