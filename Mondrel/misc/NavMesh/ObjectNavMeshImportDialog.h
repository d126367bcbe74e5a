#pragma once
// The object navmesh import dialog (resource 441): while the navmesh edit
// module edits an object's navmesh, it copies the navmeshes (1007) and the
// collision markers (5530) of another container, static, tree or furniture
// (combo 5531) into it. Modeless over the main window; OK imports, OK and
// Cancel close it. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

constexpr int kObjectNavMeshImportDialogResource = 441;
constexpr int kObjectNavMeshImportCombo = 5531;
constexpr int kObjectNavMeshImportPositiveBox = 1007;
constexpr int kObjectNavMeshImportNegativeBox = 5530;

// Opens the dialog (both boxes checked, the combo filled); its window.
HWND OpenObjectNavMeshImportDialog(HWND owner);
INT_PTR CALLBACK ObjectNavMeshImportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Fills the combo from the module's set-aside navmeshes and references as
// the two boxes ask; the first entry is selected. The number of entries.
uint32_t FillObjectNavMeshImportCombo(HWND dialog);
