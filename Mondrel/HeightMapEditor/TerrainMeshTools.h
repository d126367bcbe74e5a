#pragma once
// The terrain mesh tools of the world LOD settings dialog: the export of a
// built terrain chunk (.ZTR) as Wavefront OBJ files, one pair per land or
// water shape, and the import dialog (resource 462) that puts an edited
// model's shape back into a chunk in place of its land or its water. The ZTR
// is written only after the replacement succeeded. UI thread only.

#include <cstdint>
#include <string>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

namespace TerrainMeshTools {
constexpr int kImportResource = 462;
constexpr int kLand = 5414;
constexpr int kWater = 1229;
constexpr int kInputMesh = 5715;
constexpr int kOutputMesh = 5716;
// The folder both tools choose their files in.
constexpr char kTerrainFolder[] = "Data\\Meshes\\Terrain\\";
// The longest message ReplaceTerrainMeshData writes, without its terminator.
constexpr uint32_t kMessageSize = 1023;

// The export of one chunk file: how many shapes were written (0 when none was
// found), or -1 with the exporter's text in error when one failed.
int32_t ExportTerrainMeshFile(const char* path, std::string* error);
// Button 1022: asks for a .ZTR below the terrain folder and exports it, with
// a box for the outcome.
void ExportTerrainMesh(HWND owner);

// Button 1023: dialog 462 owned by owner, modal; no kind and no file chosen at its start.
void OpenTerrainMeshImport(HWND owner);
INT_PTR CALLBACK TerrainMeshImportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Puts the first tri-shape of the model at inputPath into the chunk at
// outputPath in place of its land (its first child "land") or its water (the
// first child of its first child node "water") and saves the chunk. message
// (kMessageSize + 1 bytes) gets "No error." or why it failed; the chunk file
// is not touched when the replacement fails.
[[nodiscard]] bool ReplaceTerrainMeshData(char* message, const char* inputPath, const char* outputPath, bool water);
}  // namespace TerrainMeshTools
