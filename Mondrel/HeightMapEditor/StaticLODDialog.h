#pragma once
// The distant-LOD model dialog of a static (resource 440): one mesh per LOD
// level 0-3 (paths relative to "Data\Meshes\"), levels 1-3 switched on by
// their boxes, propagate buttons, an automatic search of "Data\Meshes\LOD",
// and OK storing the four paths into the static after checking that each
// switched-on level names an existing file. Modeless, at most one open.
// UI thread only.

#include <array>
#include <cstdint>
#include <string>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class QRNObjectSTAT;

namespace StaticLODDialog {
constexpr int kResource = 440;
constexpr int kCaption = 5525;
constexpr int kAutoFindButton = 5628;
constexpr uint32_t kLevelCount = 4;
// By level: the mesh buttons (caption = path or "..."), the boxes of levels
// 1-3 (0 for level 0, always on) and the propagate buttons of levels 0-2.
constexpr std::array<int, kLevelCount> kMeshButtons = {5526, 5527, 5528, 5529};
constexpr std::array<int, kLevelCount> kLevelChecks = {0, 1007, 1008, 1009};
constexpr std::array<int, kLevelCount> kPropagateButtons = {5624, 5625, 5626, 0};
// The caption of a level without a mesh.
constexpr char kNoMesh[] = "...";
}  // namespace StaticLODDialog

// What the automatic search found for a model: per level the path relative to
// "Data\Meshes\" ("" when none) and the level of the file that claimed it
// (-1 for none); allFound when every level has a file of its own level.
struct StaticLODSearchResult {
  std::array<int32_t, StaticLODDialog::kLevelCount> foundLevel = {-1, -1, -1, -1};
  std::array<std::string, StaticLODDialog::kLevelCount> path;
  bool allFound = false;
};

// Searches "Data\Meshes\LOD" and its sub-folders for the LOD meshes of the
// model: "<name>_LOD.*" fills every level without a claimed file,
// "<name>_LOD_<i>.*" claims level i and the levels after it not claimed by a
// later level (names compared ignoring case). Nothing for an empty model path.
StaticLODSearchResult FindStaticLODMeshes(const char* modelPath);

// Opens the dialog for the static, owned by owner (the static's own dialog,
// whose working copy the dialog edits: it closes with it). An open one stays
// as it is and is answered. Null when it could not be made.
HWND ShowStaticLODDialog(QRNObjectSTAT* staticObject, HWND owner);
// The open dialog, or null.
HWND GetStaticLODDialog();
INT_PTR CALLBACK StaticLODDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
