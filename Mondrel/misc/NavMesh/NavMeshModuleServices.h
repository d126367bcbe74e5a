#pragma once
// What navmesh generation asks of the render window's navmesh edit module
// while that module does not offer it yet: the editor navmesh of the render
// window's current cell built again from the cell's navmesh forms. UI thread only.

// Rebuilds the edit objects of the current cell's navmeshes and redraws;
// nothing without a render window, a current cell or an editor navmesh.
void RebuildCurrentCellEditorNavMesh();
