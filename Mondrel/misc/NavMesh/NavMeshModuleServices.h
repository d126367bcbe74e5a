#pragma once
// What navmesh generation asks of the render window's navmesh edit module,
// in the form the editor has until that module is built: the selection drop
// clears the render window's reference selection, the rebuild remakes the
// navmesh working set over the current cell, and finalizing a cell links
// its border edges with the neighbours' and brings its navmesh infos up to
// date (NavMeshFinalization.h). When a navmesh module is active its own
// operations are used. UI thread only.

#include "QXCore/QXTArray.h"

class QRNObjectCELL;
class QRNWorldSpace;

// The module's element selection goes; withReferences: the render window's
// reference selection too.
void DropNavMeshSelection(bool withReferences);
// Every edit object goes (the module's own drop when it is active), the
// navmesh display staying as it was so that a rebuild shows the result.
void DropNavMeshEditObjects();
// The working set of the render window's current cell is built again and the scene updated.
void RebuildCurrentCellEditorNavMesh();
// After a finalization: the module's edit objects over the cells it shows
// are built again (without the module, the current cell's working set).
void ShowNavMeshesAfterFinalizing();
// The module's undo history of element edits (none is kept without the module).
void ClearNavMeshElementUndo();
// Finalizes the current cell: the module's own operation, else FinalizeCell (null).
void FinalizeCurrentNavMeshCell();
// The step after generating a list of cells: their auto-generated islands are removed.
void RunNavMeshPostGeneration(const QXTArray<QRNObjectCELL*>& cells);
