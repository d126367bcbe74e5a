/*
 * Answers the path search's questions about the game world: which navmeshes are loaded, which
 * pathing cell a position lies in, how far apart two points are and how high the ground is. Radius
 * queries first gather the navmeshes of all loaded cells into a map and then filter them by
 * bounds. Pathing cells carry either a worldspace ID with a grid square or an interior cell ID,
 * and most methods branch on or compare these. Create has to run before GetSingleton is used.
 */
#include "QRNShared/Pathfinding/Pathing.h"

#include <cfloat>
#include <cmath>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingSpace.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXPathingLocation.h"

namespace {

// Calls add for each loaded navmesh whose bounds meet the XY square of
// half-width radius around a resolved location.
template <class Add>
bool ForNavmeshesInRadius(const Pathing& pathing, const QXPathingLocation& location, float radius, Add add) {
  // An unresolved location ends the query before any cell is visited, with the same false as a
  // query that finds nothing.
  if (location.GetBestNavMeshInfo() == nullptr) return false;
  QXPathing::LoadedNavmeshMap loaded(37);
  pathing.CollectLoadedNavmeshes(loaded);
  const NiPoint3& p = location.m_position;
  bool found = false;
  for (auto position = loaded.GetFirstPos(); position != nullptr;) {
    uint32_t id = 0;
    QXTSmartPointer<QXNavmesh> navmesh;
    loaded.GetNext(position, id, navmesh);
    NiPoint3 minimum, maximum;
    if (!navmesh || !navmesh->GetBounds(minimum, maximum)) continue;
    // Height is ignored and touching edges count: with p.x 100 and radius 50, a navmesh whose
    // maximum x is 50 passes the x test, while one ending at 49 is skipped.
    if (maximum.x < p.x - radius || minimum.x > p.x + radius || maximum.y < p.y - radius ||
        minimum.y > p.y + radius) {
      continue;
    }
    add(navmesh);
    found = true;
  }
  return found;
}

// The grid square of a coordinate, held to the grid's range (and 0 for NaN).
int16_t GridCoordinate(float value) {
  // Floor rather than truncation keeps squares below zero apart: half a cell below zero gives -1,
  // where a plain cast would give 0.
  const float square = std::floor(value / QRNWorldSpace::kCellSize);
  // The negated test also catches NaN, for which each comparison is false; it then fails the < 0
  // test and gives 0. Limiting the value before the cast matters because converting an
  // out-of-range float to an integer is undefined.
  if (!(square >= -32768.0f)) return square < 0.0f ? int16_t(-32768) : int16_t(0);
  return square > 32767.0f ? int16_t(32767) : int16_t(square);
}

}  // namespace

void Pathing::Create() {
  if (QXPathing::HasSingleton()) return;
  // Kept until the process ends: searches may run during shutdown.
  new Pathing();
}

// The cast is unchecked and relies on the singleton being a Pathing, as the one made by Create is.
Pathing* Pathing::GetSingleton() { return static_cast<Pathing*>(QXPathing::GetSingleton()); }

QXTSmartPointer<QXPathingSpace> Pathing::MakePathingSpace(QRNWorldSpace* worldSpace, QRNObjectCELL* cell) {
  return QXTSmartPointer<QXPathingSpace>(new PathingSpace(worldSpace, cell));
}

QRNForm* Pathing::LookupForm(uint32_t formID) { return QRNForm::LookupByID(formID); }

QXTSmartPointer<QXPathingCell> Pathing::GetPathingCell(const QRNObjectCELL& cell) { return PathingCell::ForCell(cell); }

const QXTArray<QXNavmeshInfo*>* Pathing::GetNavmeshInfosForCell(const QXPathingCell& cell) const {
  const NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  return map != nullptr ? map->GetInfosForPathingCell(cell) : nullptr;
}

// Leaves out untouched when it returns false.
bool Pathing::MakeLocation(const QRNObjectREFR& reference, QXPathingLocation& out) {
  const QRNObjectCELL* cell = reference.GetParentCell();
  auto* pathing = static_cast<Pathing*>(QXPathing::GetSingletonOrNull());
  if (cell == nullptr || pathing == nullptr) return false;
  const QRNPoint3& where = reference.GetPosition();
  const NiPoint3 position(where.x, where.y, where.z);
  // A worldspace's persistent cell stands for the whole worldspace: the grid square follows the position.
  QXTSmartPointer<QXPathingCell> pathingCell;
  // The reference's cell supplies only the worldspace or interior; the square is worked out again
  // from the position.
  if (!pathing->GetPathingCell(position, GetPathingCell(*cell), pathingCell)) return false;
  out = QXPathingLocation(position, pathingCell);
  return true;
}

void Pathing::CollectLoadedNavmeshes(LoadedNavmeshMap& out) const {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  auto addCell = [&out](const QRNObjectCELL* cell) {
    if (cell == nullptr || !PathingCell::IsCellLoaded(*cell)) return;
    for (uint32_t i = 0; i < cell->GetNavMeshCount(); ++i) {
      NavMesh* navMesh = cell->GetNavMeshAt(i);
      // Keyed by navmesh ID, so a cell met again through another list overwrites its own entries
      // instead of adding duplicates.
      if (navMesh != nullptr) out.SetAt(navMesh->GetNavmeshID(), QXTSmartPointer<QXNavmesh>(navMesh));
    }
  };
  // The cells the world manager holds: the interior shown, the grid and the
  // two buffers of recent cells; a cell in several of them counts once.
  QRNObjectCELL::CellRefLockEnter();
  addCell(world->GetCurrentInterior());
  if (const GridCellArray* grid = world->GetGrid()) {
    for (uint32_t x = 0; x < grid->GetDimension(); ++x) {
      for (uint32_t y = 0; y < grid->GetDimension(); ++y) addCell(grid->GetCell(x, y));
    }
  }
  for (uint32_t i = 0; i < world->GetInteriorBufferSize(); ++i) addCell(world->GetInteriorBufferEntry(i));
  for (uint32_t i = 0; i < world->GetExteriorBufferSize(); ++i) addCell(world->GetExteriorBufferEntry(i));
  // Must be reached on every path after the lock is taken. The early return in addCell leaves only
  // the lambda, so a null or unloaded cell does not skip this.
  QRNObjectCELL::CellRefLockLeave();
}

// Clears out before reading hint, so the two must not be the same pointer object; on failure out
// stays empty.
bool Pathing::GetPathingCell(const NiPoint3& position, const QXTSmartPointer<QXPathingCell>& hint,
                             QXTSmartPointer<QXPathingCell>& out) {
  out.Release();
  const auto* space = dynamic_cast<const PathingCell*>(hint.Get());
  if (space == nullptr || !space->IsValid()) return false;
  auto* cell = new PathingCell;
  // A worldspace ID other than 0 marks an exterior. In an interior the position is not used, and
  // the new cell just names the same interior.
  if (space->m_worldSpaceID != 0) {
    cell->m_worldSpaceID = space->m_worldSpaceID;
    cell->m_gridX = GridCoordinate(position.x);
    cell->m_gridY = GridCoordinate(position.y);
  } else {
    cell->m_interiorCellID = space->m_interiorCellID;
  }
  out = cell;
  return true;
}

bool Pathing::IsWithinDistance(const NiPoint3& a, const QXPathingCell* cellA, const NiPoint3& b,
                               const QXPathingCell* cellB, float distance) const {
  const auto* first = dynamic_cast<const PathingCell*>(cellA);
  const auto* second = dynamic_cast<const PathingCell*>(cellB);
  if (first == nullptr || second == nullptr) return false;
  // Grid squares are not compared, so two points in different squares of one worldspace can still
  // be within distance.
  if (first->m_worldSpaceID != second->m_worldSpaceID || first->m_interiorCellID != second->m_interiorCellID) {
    return false;
  }
  const NiPoint3 d = a - b;
  // Compares squares to avoid a root, and the limit itself counts: an offset of (3, 4, 0) with
  // distance 5 gives 25 <= 25, true.
  return d.x * d.x + d.y * d.y + d.z * d.z <= distance * distance;
}

// -FLT_MAX means no ground height is known, so callers must test for it before doing arithmetic
// with the result.
float Pathing::GetGroundHeight(const QXPathingLocation& location) const {
  const auto* space = dynamic_cast<const PathingCell*>(location.m_cell.Get());
  if (space == nullptr) return -FLT_MAX;
  float height = 0.0f;
  const QRNPoint3 point{location.m_position.x, location.m_position.y, location.m_position.z};
  if (const auto* world = dynamic_cast<const QRNWorldSpace*>(space->GetWorldSpace())) {
    // Outdoors the land of the cell under the point, where there is none the
    // worldspace's default land height.
    const QRNObjectCELL* cell = world->GetCellAtPosition(point);
    // The default covers both a missing cell and a cell without land at the point.
    return cell != nullptr && cell->GetLandHeight(point, height) ? height : world->GetDefaultLandHeight();
  }
  const QRNObjectCELL* cell = space->GetCell();
  // An interior has no default to fall back on.
  return cell != nullptr && cell->GetLandHeight(point, height) ? height : -FLT_MAX;
}

// Appends to out without clearing it; the result tells whether this call added anything.
bool Pathing::CollectNavmeshesInRadius(const QXPathingLocation& location, float radius,
                                       QXTArray<QXTSmartPointer<QXNavmesh>>& out) const {
  return ForNavmeshesInRadius(*this, location, radius, [&out](const QXTSmartPointer<QXNavmesh>& navmesh) {
    out.Add(navmesh);
  });
}

// The raw pointers keep nothing alive, and the map that held the navmeshes is gone on return. Use
// the smart pointer overload to hold on to them.
bool Pathing::CollectNavmeshesInRadius(const QXPathingLocation& location, float radius,
                                       QXTArray<QXNavmesh*>& out) const {
  return ForNavmeshesInRadius(*this, location, radius,
                              [&out](const QXTSmartPointer<QXNavmesh>& navmesh) { out.Add(navmesh.Get()); });
}

void Pathing::SetNavMeshDrawMode(uint32_t mode) {
  // Setting the current mode again must not count as a change.
  if (mode == m_drawMode) return;
  m_drawMode = mode;
  // The display rebuilds its navmesh geometry for the new mode on its next frame.
  ++m_drawModeChanges;
}
