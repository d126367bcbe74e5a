#pragma once
// The exterior cell adjustment window (dialog 306): moves a rectangle of
// exterior cells of a worldspace, with their references, path grids and
// landscape, to another place in the same or another worldspace, or deletes
// the cells of a rectangle. Both edit the master files in place through the
// version-control file editor, after every affected cell passed its edit
// check. One window at a time, modeless; UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class QRNObjectCELL;
class QRNVersionControl;
class QRNWorldSpace;
struct CellMoveRequest;

enum CellMoveControl : int {
  kCellMoveDialog = 306,
  kCellMoveFromWorld = 2250,
  kCellMoveFromNorthWestX = 2235,
  kCellMoveFromNorthWestY = 2236,
  kCellMoveFromSouthEastX = 2237,
  kCellMoveFromSouthEastY = 2238,
  kCellMoveToWorld = 2251,
  kCellMoveToNorthWestX = 2239,
  kCellMoveToNorthWestY = 2240,
  kCellMoveToSouthEastX = 2241,
  kCellMoveToSouthEastY = 2242,
  kCellMoveZIncrement = 2244,
  kCellMoveReferences = 2253,
  kCellMovePathGrids = 2254,
  kCellMoveLandscape = 2255,
  kCellMoveButton = 2243,
  kCellDeleteButton = 1155,
};

// The move as the window describes it (cell coordinates; offsets in world units).
struct CellMoveDescription {
  QRNWorldSpace* fromWorld = nullptr;
  QRNWorldSpace* toWorld = nullptr;
  int32_t fromNorthWestX = 0;
  int32_t fromNorthWestY = 0;
  int32_t fromSouthEastX = 0;
  int32_t fromSouthEastY = 0;
  int32_t toNorthWestX = 0;
  int32_t toNorthWestY = 0;
  float zOffset = 0.0f;
  bool moveReferences = true;
  bool movePathGrids = true;
  bool moveLandscape = true;

  int32_t GetWidth() const { return fromSouthEastX - fromNorthWestX + 1; }
  int32_t GetHeight() const { return fromNorthWestY - fromSouthEastY + 1; }
  float GetOffsetX() const { return static_cast<float>(toNorthWestX - fromNorthWestX) * 4096.0f; }
  float GetOffsetY() const { return static_cast<float>(toNorthWestY - fromNorthWestY) * 4096.0f; }
  // An offset is not 0 or the worldspaces differ.
  bool MovesCells() const;
  // Whether grid position (x, y) lies in the source (or destination) rectangle.
  bool IsInSource(int32_t x, int32_t y) const;
  bool IsInDestination(int32_t x, int32_t y) const;
};

// The set-up on WM_INITDIALOG; when a window is already open it is brought
// forward instead and nothing else happens. True.
BOOL CellMoveDialogInit(HWND dialog);
INT_PTR CALLBACK CellMoveDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Opens the window modeless (or brings the open one forward); the window.
HWND ShowCellMoveDialog(HWND owner);
HWND GetCellMoveDialog();

// The description the window's controls give now.
CellMoveDescription ReadCellMoveDescription(HWND dialog);
// Null when the move may go on, else the text of its "Invalid Move" box.
const char* ValidateCellMove(const CellMoveDescription& move);
// The source cells column by column (x from the north-west X, y from the
// north-west Y downwards), existing cells only.
std::vector<QRNObjectCELL*> CollectSourceCells(const CellMoveDescription& move);
// The cells a move must clear first: cells at destination positions that lie
// outside the source rectangle of the same worldspace, flagged 0x8 (or any
// while a data operation runs on the thread). None when the cells do not move.
std::vector<QRNObjectCELL*> CollectTargetAreaCells(const CellMoveDescription& move);

// The request each cell of the move is moved by (path grids are the navmeshes).
CellMoveRequest MakeCellMoveRequest(const CellMoveDescription& move);

// The move and the deletion with the given editor, as the window's buttons
// run them with the program's own (after validation, and for the deletion
// after its question). True when every cell was done. While a plugin is
// active the move is made in memory for it (the editor is not used):
// cells already at the destination stop it before anything changes; at
// the end "Cell movement complete." shows in the status bar and in a box
// titled "Done".
bool MoveExteriorCells(HWND dialog, const CellMoveDescription& move, QRNVersionControl& editor);
bool DeleteExteriorCells(HWND dialog, const CellMoveDescription& move, QRNVersionControl& editor);
