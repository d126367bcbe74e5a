#pragma once
// Navmesh finalization: the navmeshes of a set of cells lose their old door
// portals and cross-cell edge links, are linked again across cell borders,
// get door portals from the teleport doors whose markers stand on them and
// have their navmesh infos refreshed. Also the finalization check over a
// worldspace. Free functions the navmesh edit module and the main window's
// Navmesh menu call; progress goes to the navmesh status line. UI thread only.

#include <cstdint>

#include "QXCore/QXTArray.h"

class NavMesh;
class NavMeshArray;
class QRNObjectCELL;
class QRNObjectREFR;
class QRNWorldSpace;
struct QRNPoint3;

// Above this many cells, finalizing a worldspace or everything asks first.
constexpr uint32_t kFinalizeWorldSpaceAskAbove = 100;

// One cell (null: the render window's current cell): its navmeshes' links
// and door portals are rebuilt, its borders linked to the four neighbours.
void FinalizeCell(QRNObjectCELL* cell);
// The listed cells; addAdjacent also refreshes the eight neighbours of each
// exterior cell. Each navmesh is checked out against the side files of its
// own master, each side file opened once for the run; one that cannot be
// checked out keeps its links and portals.
void FinalizeCellList(const QXTArray<QRNObjectCELL*>& cells, bool addAdjacent);
// The worldspace's cells (null: the current cell's worldspace) whose
// navmeshes fail the finalization check, with their neighbours; the number
// of cells finalized (0 when there is no worldspace or the user declines).
uint32_t FinalizeWorldSpace(QRNWorldSpace* world);
// Every cell of the worldspace that holds navmeshes, without neighbours.
uint32_t ForceFinalizeWorldSpace(QRNWorldSpace* world);
// The data handler's interior cells with navmeshes, with their neighbours.
uint32_t FinalizeAllInteriors();
// The interiors, then each worldspace's persistent cell and cells, with navmeshes.
uint32_t FinalizeAll();

// The door portals of the cell's navmeshes from the door markers standing in
// it; removeOld first removes every navmesh's door portals.
void CreateDoorPortals(QRNObjectCELL* cell, bool removeOld);
// A portal for door on the navmesh triangle under position; false (after the
// PATHFINDING warning or the check-out box) when none is made.
bool CreateDoorPortal(QRNObjectREFR* door, const QRNPoint3& position, const NavMeshArray& navMeshes,
                      QRNObjectCELL* cell);
// Removes every edge link of the navmesh that leads into another cell's navmesh.
void ClearExternalEdgeLinks(NavMesh& navMesh);

// Warns (PATHFINDING) about each pair of neighbouring cells' navmeshes of the
// worldspace (null: the current cell's) that share an edge without a link;
// the number of navmeshes that failed.
uint32_t CheckWorldSpaceFinalization(QRNWorldSpace* world);
