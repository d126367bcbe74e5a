#pragma once
// What navmesh generation asks of the render window's navmesh edit module,
// in the form the editor has until that module is built: the selection drop
// clears the render window's reference selection, the rebuild remakes the
// navmesh working set over the current cell, and finalizing a cell links
// its border edges with the neighbours' and brings its navmesh infos up to
// date. When a navmesh module is active its own operations are used. UI
// thread only.

#include "QXCore/QXTArray.h"

class QRNObjectCELL;
class QRNWorldSpace;

// The module's element selection goes; withReferences: the render window's
// reference selection too.
void DropNavMeshSelection(bool withReferences);
// The working set of the render window's current cell is built again and the scene updated.
void RebuildCurrentCellEditorNavMesh();
// The module's undo history of element edits (none is kept without the module).
void ClearNavMeshElementUndo();
// Border portals and navmesh infos of one cell, of the current cell, and of a list.
void FinalizeNavMeshCell(QRNObjectCELL* cell);
void FinalizeCurrentNavMeshCell();
void FinalizeNavMeshCells(const QXTArray<QRNObjectCELL*>& cells);
// Every cell of the worldspace's cell map that holds navmeshes, in the map's
// order; above kFinalizeWorldSpaceAskAbove cells the user confirms first. The
// number of cells finalized (0 without a worldspace or when the user declines).
constexpr uint32_t kFinalizeWorldSpaceAskAbove = 100;
uint32_t FinalizeNavMeshWorldSpace(QRNWorldSpace* world);
// The module's step after generating a list of cells (nothing without the module).
void RunNavMeshPostGeneration(const QXTArray<QRNObjectCELL*>& cells);
