#pragma once
// The main window's entry point into the render window's edit modules: the
// cut, copy and paste of the current module, the primitive, portal, room and
// occlusion operations and the navmesh edit module's generation, tests and
// finalisation, and the render window's own tool dialogs (the hotkeys, the
// picking preferences). Commands whose modules are not built yet report that
// they are not available. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

void RunRenderWindowCommand(HWND mainWindow, uint32_t command);
