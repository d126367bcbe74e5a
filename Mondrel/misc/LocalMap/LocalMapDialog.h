#pragma once
// The local map generation tool (dialog 3249, "本地地图创建"): renders a
// top-down picture of cells and saves it as each cell's local map texture,
// for the exterior cells of a rectangle of one worldspace (or of every
// worldspace) and for chosen interior cells. Opened by the main window's
// command 40471; the work runs on the UI thread. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32.h"

class IDirect3DBaseTexture9;
class LocalMapCamera;
class QRNObjectCELL;
class QRNWorldSpace;
class VLTRenderWindowSelection;

constexpr int kLocalMapDialogResource = 3249;
constexpr int kCommandLocalMaps = 40471;

INT_PTR CALLBACK LocalMapDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace LocalMapDialog {

// Cells of one worldspace in grid coordinates, west to east and south to north.
struct Rectangle {
  QRNWorldSpace* worldSpace = nullptr;
  int32_t westX = 0;
  int32_t northY = 0;
  int32_t eastX = 0;
  int32_t southY = 0;
};

// Opens the dialog over owner, or shows and activates the open one; the window.
HWND Open(HWND owner);
// The open dialog, or null.
HWND GetWindow();
void Init(HWND dialog);
// Enables the exterior controls and the interior list after the check boxes.
void UpdateExteriorControls(HWND dialog);
// The rectangle of a worldspace's whole extent (its bounds, truncated, >> 12).
Rectangle GetWholeExtent(QRNWorldSpace* worldSpace);
// Renders and saves every existing, listed cell of the rectangle at the resolution (pixels).
void GenerateExterior(const Rectangle& rectangle, uint32_t resolution);
void GenerateInteriors(const std::vector<QRNObjectCELL*>& cells, uint32_t resolution);
// Frames the cell in the camera: the view centre and the bounds it looks down on.
void FrameCell(QRNObjectCELL* cell, bool exterior, LocalMapCamera& camera);
// The cell's map texture (the caller releases it), or null when none was rendered.
IDirect3DBaseTexture9* RenderCellMap(QRNObjectCELL* cell, uint32_t resolution, bool exterior);
// Adds by handle every static reference of the cell with 3D and a valid bound, from the last to the first.
void CollectStatics(QRNObjectCELL* cell, VLTRenderWindowSelection& selection);

}  // namespace LocalMapDialog
