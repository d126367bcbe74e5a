#pragma once
// The navmesh generation settings dialog (338) and the Recast generation
// settings dialog (5498): modal over the main window, they edit
// NavGenParams and RecastSettings; OK keeps the (clamped) values, Cancel
// keeps the old ones, and either tells the main window (WM_USER+15) when the
// dialog closes. UI thread only.

#include "Platform/Win32/Win32.h"

constexpr int kNavMeshGenerationDialogResource = 338;
constexpr int kRecastGenerationDialogResource = 5498;

// The buttons of dialog 338: the two user presets and the defaults.
constexpr int kNavGenPreset1Button = 1019;
constexpr int kNavGenPreset2Button = 1018;
constexpr int kNavGenDefaultsButton = 1017;
// The defaults button of dialog 5498.
constexpr int kRecastDefaultsButton = 5644;

INT_PTR CALLBACK NavMeshGenerationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RecastGenerationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// What the procedures do when the dialogs open, for a current cell that is
// interior or not (the height-map box is cleared and disabled for one).
void InitNavMeshGenerationDialog(HWND dialog, bool interior);
void InitRecastGenerationDialog(HWND dialog, bool interior);

// Open the dialogs over the main window and return when they close; OK
// generates the render window's current cell (5498: through Recast).
void OpenNavMeshGenerationDialog();
void OpenRecastGenerationDialog();
// Dialog 338 alone, modal over the main window: IDOK when its values were kept.
INT_PTR RunNavMeshGenerationSettingsDialog();
// Dialog 5498 alone, modal over the main window: IDOK when its values were kept.
INT_PTR RunRecastGenerationSettingsDialog();
