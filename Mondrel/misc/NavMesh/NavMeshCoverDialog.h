#pragma once
// The navmesh cover dialog (resource 341, "边覆盖"): sets the cover value and
// the left and right side cover of every selected navmesh edge at once.
// Opened modally from the navmesh toolbar or the navmesh module's command.
// UI thread only.

#include "Platform/Win32/Win32.h"

constexpr int kNavMeshCoverDialogResource = 341;

// Opens the dialog over the main window when the navmesh module's selection
// is edges only; otherwise the module ends its current operation. Nothing
// while the dialog is being opened already.
void EditNavMeshCover();
// True when the selection holds at least one edge, no vertices and no
// triangles, and every selected element is an edge.
bool NavMeshCoverSelectionIsEdgesOnly();
INT_PTR CALLBACK NavMeshCoverDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
