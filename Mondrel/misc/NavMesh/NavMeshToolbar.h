#pragma once
// The navmesh toolbar (dialog 380, "导航网格"): a tool window whose only
// content is a toolbar of the navmesh edit module's commands. Its procedure
// passes each button to the navmesh edit module, the pathing draw mode or
// navmesh generation and keeps the button checks in step with them. The
// navmesh edit module opens it. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTRenderWindowEditModule;
class VLTRenderWindowNavMeshEditModule;

constexpr int kNavMeshToolbarResource = 380;

INT_PTR CALLBACK NavMeshToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Opens the toolbar over owner (the navmesh edit module's call); the window.
HWND CreateNavMeshToolbarWindow(HWND owner);
// The open toolbar window and its toolbar control, or null.
HWND GetNavMeshToolbarWindow();
HWND GetNavMeshToolbarControl();
// Stores draw mode 0, 1 or 2 in the pathing singleton unless its current mode is 3 or more.
void SetNavMeshDrawMode(uint32_t mode);
// The module as the navmesh edit module; null, with an assertion, for a module of another class.
VLTRenderWindowNavMeshEditModule* GetActiveNavMeshEditModule(VLTRenderWindowEditModule* module);
