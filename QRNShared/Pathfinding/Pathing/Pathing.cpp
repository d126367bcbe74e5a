/*
 * Ties the engine's pathfinding to the game world: it turns references, cells and positions into
 * shared pathing cells, gathers navmeshes and their infos, and answers height, distance and
 * close-point queries. A place is reduced to a 64-bit key, which FindOrCreatePathingCell looks up
 * first among the attached cells, then in a bounded list of recently used ones, creating the cell
 * when both miss. Attach events promote a cell from the recent list to the attached map and detach
 * events drop it from that map; m_cellLock guards both stores while they are searched or changed.
 * The gathering queries either take what the world manager holds or start from one location and
 * follow the connections recorded in the NavMeshInfoMap, bounded by an XY square.
 */
#include "QRNShared/Pathfinding/Pathing/Pathing.h"

#include <cfloat>
#include <cmath>
#include <vector>
#include <algorithm>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/Pathfinding/Pathing/PathingSpace.h"
#include "QRNShared/Pathfinding/Searches/NavMeshSearchClosePoint.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestClosePoint.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXCore/FrameTimer.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshMath.h"

#define PATHFIND_FILE "QRN Shared\\Pathfinding\\Pathing\\Pathfind"

namespace {

// These values are compared with GetFormType() before a form is cast statically to its class, so a
// number that does not match the form system would lead to a cast to the wrong type.
constexpr uint8_t kFormTypeDoor = 29;
constexpr uint8_t kFormTypeCell = 60;
constexpr uint8_t kFormTypeWorldSpace = 71;

// Calls add for every loaded navmesh (AddLoadedNavmeshesToMap's set).
template <class Add>
void ForLoadedNavmeshes(const Pathing& pathing, Add add) {
  // The map holds smart pointers, so each navmesh stays alive while add runs, and add is called
  // only after AddLoadedNavmeshesToMap has left the cell reference lock.
  QXPathing::LoadedNavmeshMap loaded(37);
  pathing.AddLoadedNavmeshesToMap(loaded);
  for (auto position = loaded.GetFirstPos(); position != nullptr;) {
    uint32_t id = 0;
    QXTSmartPointer<QXNavmesh> navmesh;
    loaded.GetNext(position, id, navmesh);
    if (navmesh) add(navmesh);
  }
}

// Appends the navmesh info of every loaded navmesh.
template <class Array>
void AddLoadedInfos(const Pathing& pathing, Array& out) {
  const NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  if (map == nullptr) return;
  ForLoadedNavmeshes(pathing, [&](const QXTSmartPointer<QXNavmesh>& navmesh) {
    if (QXNavmeshInfo* info = map->GetNavmeshInfo(navmesh->GetNavmeshID())) out.Add(info);
  });
}

// The packed grid coordinates of a position.
uint32_t PackedGridOf(const NiPoint3& position) {
  // Goes through GetGridIndex so that a position far outside the grid still gives a key, that of
  // the edge square. Height plays no part.
  return QRNWorldSpace::PackCoordinates(Pathing::GetGridIndex(position.x), Pathing::GetGridIndex(position.y));
}

// Null stands for "treat as an interior" in the callers below, which then work with the cell
// itself instead of grid squares.
QRNWorldSpace* ExteriorWorldSpaceOf(const QRNObjectCELL& cell) {
  return cell.IsInterior() ? nullptr : cell.GetWorldSpace();
}

// Appends to out the live navmeshes of the cells around the location's
// cell (the interior alone, or the grid squares of the 3 x 3 around it that
// meet the XY square of half-width radius), then those reached from them
// through navmesh-info connections whose boxes meet the square, in the same
// interior or worldspace. False when the location's cell is not known.
template <class Array, class Add>
bool CollectNavmeshesInRadius(const QXPathingLocation& location, float radius, Array& out, Add add) {
  // The cast gives null both for a location without a cell and for a cell of another class, so
  // both end in false here.
  const auto* pathingCell = dynamic_cast<const PathingCell*>(location.m_cell.Get());
  const QRNObjectCELL* origin = pathingCell != nullptr ? pathingCell->GetCell() : nullptr;
  if (origin == nullptr) return false;
  const NiPoint3& p = location.m_position;
  const float minX = p.x - radius, maxX = p.x + radius, minY = p.y - radius, maxY = p.y + radius;
  const QRNWorldSpace* worldSpace = ExteriorWorldSpaceOf(*origin);
  std::vector<const QRNObjectCELL*> candidates;
  if (worldSpace == nullptr) {
    candidates.push_back(origin);
  } else {
    for (int32_t i = origin->GetGridX() - 1; i <= origin->GetGridX() + 1; ++i) {
      for (int32_t j = origin->GetGridY() - 1; j <= origin->GetGridY() + 1; ++j) {
        const float x0 = Pathing::kCellSize * float(i), y0 = Pathing::kCellSize * float(j);
        // Squares that only touch the box are kept. Taking a cell size of 100 as an example, x =
        // 150 with radius 40 spans 110 to 190 and keeps only column 1 (100 to 200); with radius 50
        // it spans 100 to 200 and keeps columns 0 and 2 as well.
        if (x0 > maxX || x0 + Pathing::kCellSize < minX || y0 > maxY || y0 + Pathing::kCellSize < minY) continue;
        // The cell may be null where the worldspace has none at that square. It is still pushed
        // and skipped later, so an empty list means that no square met the box, not that no cell
        // was there.
        candidates.push_back(worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(i, j)));
      }
    }
  }
  if (candidates.empty()) return false;
  std::vector<const QXNavmesh*> found;
  auto append = [&](const QXTSmartPointer<NavMesh>& navMesh) {
    if (!navMesh || navMesh->IsDeleted()) return;
    // Duplicates are looked for in found, not in out: whatever the caller already had in out is
    // neither cleared nor compared.
    if (std::find(found.begin(), found.end(), navMesh.Get()) != found.end()) return;
    found.push_back(navMesh.Get());
    add(out, navMesh);
  };
  for (const QRNObjectCELL* cell : candidates) {
    if (cell == nullptr) continue;
    const NavMeshArray& navMeshes = cell->GetNavMeshArray();
    for (uint32_t index = 0; index < navMeshes.GetCount(); ++index) append(navMeshes.GetNavMesh(index));
  }
  const NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  // Found grows while it is walked, because append adds to its end. The index is therefore checked
  // against the current size each time; an iterator would not survive the vector's reallocation.
  // The walk ends because append refuses a navmesh it has already seen. This step can also reach
  // past the 3 x 3 squares when the radius is larger than a cell.
  for (size_t walked = 0; map != nullptr && walked < found.size(); ++walked) {
    const QXNavmeshInfo* info = map->GetNavmeshInfo(found[walked]->GetNavmeshID());
    for (uint16_t k = 0; info != nullptr && k < info->m_adjacencyCount; ++k) {
      const QXNavmeshInfo* connected = map->GetNavmeshInfo(info->m_adjacent[k]);
      auto* navMesh = connected != nullptr ? static_cast<NavMesh*>(connected->m_navmesh) : nullptr;
      const QRNObjectCELL* cell = navMesh != nullptr ? navMesh->GetParentCell() : nullptr;
      if (cell == nullptr || !PathingCell::IsCellLoaded(*cell)) continue;
      // Outdoors a connected navmesh may lie in another cell of the same worldspace; indoors it
      // must belong to the very cell the search began in, so the walk does not pass through a door
      // into another interior.
      if (worldSpace != nullptr ? ExteriorWorldSpaceOf(*cell) != worldSpace : cell != origin) continue;
      NiPoint3 minimum, maximum;
      if (!navMesh->GetBounds(minimum, maximum) || maximum.x < minX || minimum.x > maxX || maximum.y < minY ||
          minimum.y > maxY) {
        continue;
      }
      append(QXTSmartPointer<NavMesh>(navMesh));
    }
  }
  return true;
}

// Walks depth first from the location's navmesh info through the
// connections whose boxes (stored bounds, else the loaded navmesh's) meet
// the XY square of half-width radius; visit adds what an info gives and
// answers whether it added anything (the walk goes on only from those).
template <class Visit>
bool WalkConnectedInfos(const Pathing& pathing, const QXPathingLocation& location, float radius, Visit visit) {
  // A copy is resolved, so the caller's location stays as it was, and the square below is laid
  // around the caller's position rather than the resolved one.
  QXPathingLocation resolved(location);
  if (!resolved.ResolveTriangle(pathing.GetDefaultFilter())) return false;
  const NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  QXNavmeshInfo* start = resolved.GetBestNavMeshInfo();
  // A location that resolves but has no navmesh info is a success with nothing visited, unlike one
  // that does not resolve.
  if (start == nullptr) return true;
  const NiPoint3& p = location.m_position;
  const float minX = p.x - radius, maxX = p.x + radius, minY = p.y - radius, maxY = p.y + radius;
  std::vector<QXNavmeshInfo*> pending{start};
  while (!pending.empty()) {
    QXNavmeshInfo* info = pending.back();
    pending.pop_back();
    // Visit must answer false for an info it has already taken, since connections can lead back
    // and the walk would otherwise not end. The start is visited without a box test, and even when
    // there is no info map.
    if (!visit(info) || map == nullptr) continue;
    // Pushed in reverse so that the first connection is walked first.
    for (uint16_t k = info->m_adjacencyCount; k-- > 0;) {
      QXNavmeshInfo* connected = map->GetNavmeshInfo(info->m_adjacent[k]);
      if (connected == nullptr) continue;
      NiPoint3 minimum, maximum;
      // Stored bounds come first because they are there without a loaded navmesh, which lets the
      // walk pass through infos whose navmesh is not in memory. With neither source the connection
      // cannot be tested and is left out.
      if (connected->m_bounds) {
        minimum = connected->m_bounds->m_min;
        maximum = connected->m_bounds->m_max;
      } else if (connected->m_navmesh == nullptr || !connected->m_navmesh->GetBounds(minimum, maximum)) {
        continue;
      }
      if (maximum.x < minX || minimum.x > maxX || maximum.y < minY || minimum.y > maxY) continue;
      // An info can wait here more than once. If A connects to B and C, and B to A and C, the
      // stack holds C, B; after B it holds C, C, A. A is refused, C is taken once and its second
      // entry refused, giving the order A, B, C.
      pending.push_back(connected);
    }
  }
  return true;
}

}  // namespace

Pathing::Pathing() : QXPathing(), QXPathingCellManager(), MovementManager() {
  // FindOrCreatePathingCell keeps the list at or below this size, so the room reserved here covers
  // its whole use.
  m_recentCells.SetAllocSize(kRecentCellCount);
  // The world manager adds the sink when it is made; one that exists already is joined now.
  ICellAttachDetachEventSource::SetStandingSink(this);
  if (ICellAttachDetachEventSource* source = ICellAttachDetachEventSource::GetSingletonOrNull()) {
    source->AddEventSink(this);
  }
}

// The sink is taken off the source before the stores are emptied, so no later event from it
// reaches a half-destroyed object. Clearing the standing sink keeps a source made afterwards from
// joining a dead pointer.
Pathing::~Pathing() {
  if (ICellAttachDetachEventSource* source = ICellAttachDetachEventSource::GetSingletonOrNull()) {
    source->UnregisterSink(this);
  }
  ICellAttachDetachEventSource::SetStandingSink(nullptr);
  m_recentCells.Clear(true);
  m_loadedCells.Clear();
}

// With a worldspace ID the cell key is the packed grid square; with worldspace 0 it is the form ID
// of the cell. Callers must keep to this pairing, or one place would get two pathing cells.
uint64_t Pathing::MakeKey(uint32_t worldSpaceID, uint32_t cellKey) {
  return PathingCell::MakeKey(worldSpaceID, cellKey);
}

QRNForm* Pathing::LookupForm(uint32_t formID) { return QRNForm::LookupByID(formID); }

QXTSmartPointer<QXPathingSpace> Pathing::MakePathingSpace(QRNWorldSpace* worldSpace, QRNObjectCELL* cell) {
  return QXTSmartPointer<QXPathingSpace>(new PathingSpace(worldSpace, cell));
}

// Builds the space from a cell or a worldspace, passing the other argument as null. An ID of 0, an
// unknown form and a form of another type are each reported and give an empty pointer.
QXTSmartPointer<QXPathingSpace> Pathing::MakePathingSpace(uint32_t formID) {
  if (formID == 0) {
    ReportAssertionFailure(PATHFIND_FILE, __LINE__, "Pathing::MakePathingSpace() - FormID is 0");
    return {};
  }
  QRNForm* form = LookupForm(formID);
  if (form == nullptr) {
    ReportAssertionFailure(PATHFIND_FILE, __LINE__, "Pathing::MakePathingSpace() - Could not find Form with this ID");
    return {};
  }
  if (form->GetFormType() == kFormTypeCell) return MakePathingSpace(nullptr, static_cast<QRNObjectCELL*>(form));
  if (form->GetFormType() == kFormTypeWorldSpace) return MakePathingSpace(static_cast<QRNWorldSpace*>(form), nullptr);
  ReportAssertionFailure(PATHFIND_FILE, __LINE__, "Form is not a cell or a worldspace");
  return {};
}

int16_t Pathing::GetGridIndex(float coordinate) {
  int32_t index = 0;
  // Coordinates beyond the 32-bit range (and NaN) are held to the grid's edge (and 0).
  if (!QRNWorldSpace::WorldToGrid(coordinate, &index)) index = coordinate > 0 ? 32767 : coordinate < 0 ? -32768 : 0;
  // Clamping comes before the narrowing cast: an index of 40000 becomes 32767, where the cast
  // alone would wrap it to -25536, on the opposite side of the world.
  return int16_t(index < -32768 ? -32768 : index > 32767 ? 32767 : index);
}

// Takes no lock itself, so the caller must hold m_cellLock, and the index is good only until the
// list changes. It does not refresh lastUse.
uint32_t Pathing::FindRecent(uint64_t key) const {
  for (uint32_t i = 0; i < m_recentCells.GetSize(); ++i) {
    if (m_recentCells[i].cell && m_recentCells[i].cell->GetKey() == key) return i;
  }
  return QXTArrayBase::kInvalidIndex;
}

bool Pathing::FindOrCreatePathingCell(uint64_t key, QXTSmartPointer<QXPathingCell>& out) {
  MemoryContextTracker scope(kCellMemoryContext, true, PATHFIND_FILE, __LINE__);
  // The lock is held from the lookup to the insertion; released in between, two threads could each
  // miss the same key and create two cells for it.
  QXSpinLockGuard guard(&m_cellLock);
  QXTSmartPointer<PathingCell> result;
  // An attached cell is returned without touching the recent list, as it has no age and is not
  // subject to replacement.
  if (!m_loadedCells.Find(key, result)) {
    const uint32_t now = GetFrameTimer().GetCurrentTimeMs();
    uint32_t oldest = QXTArrayBase::kInvalidIndex;
    uint32_t found = QXTArrayBase::kInvalidIndex;
    for (uint32_t i = 0; i < m_recentCells.GetSize(); ++i) {
      if (m_recentCells[i].cell && m_recentCells[i].cell->GetKey() == key) {
        found = i;
        break;
      }
      // The oldest entry is tracked during the same pass that looks for the key, so a miss needs
      // no second scan. With lastUse values 500, 200 and 900, index 1 is chosen; on equal times
      // the lower index stays.
      if (oldest == QXTArrayBase::kInvalidIndex || m_recentCells[i].lastUse < m_recentCells[oldest].lastUse) {
        oldest = i;
      }
    }
    if (found != QXTArrayBase::kInvalidIndex) {
      m_recentCells[found].lastUse = now;
      result = m_recentCells[found].cell;
    } else {
      result = PathingCell::FromKey(key);
      if (m_recentCells.GetSize() < kRecentCellCount) {
        m_recentCells.Add(RecentCell{now, result});
      } else if (oldest == QXTArrayBase::kInvalidIndex) {
        ReportAssertionFailure(PATHFIND_FILE, __LINE__, "Array is full, yet we didn't find an oldest cell?");
      } else {
        // Replacing an entry gives up only the list's own reference; code that still holds the old
        // cell through a smart pointer keeps it, but a later request for that key creates a new
        // object.
        m_recentCells[oldest] = RecentCell{now, result};
      }
    }
  }
  if (!result) {
    ReportAssertionFailure(PATHFIND_FILE, __LINE__, "NULL returned cell, we should always at least create a cell on demand");
  }
  out = QXTSmartPointer<QXPathingCell>(result.Get());
  return bool(out);
}

bool Pathing::GetPathingCell(const QRNObjectREFR* reference, QXTSmartPointer<QXPathingCell>& out) {
  if (reference == nullptr) {
    ReportAssertionFailure(PATHFIND_FILE, __LINE__,
                           "Pathing::GetPathingCell() - Null referenced passed in, can't really give you a cell from "
                           "that! No?");
    return false;
  }
  const QRNObjectCELL* cell = reference->GetParentCell();
  const QRNWorldSpace* worldSpace = cell != nullptr ? ExteriorWorldSpaceOf(*cell) : nullptr;
  const QRNPoint3& where = reference->GetPosition();
  // Outdoors the key comes from the reference's position, not from its parent cell, so a reference
  // that has moved over a cell border gets the pathing cell it stands in.
  if (worldSpace != nullptr) {
    return FindOrCreatePathingCell(MakeKey(worldSpace->GetFormID(), PackedGridOf(NiPoint3(where.x, where.y, where.z))),
                                   out);
  }
  if (cell == nullptr) {
    ReportWarning(WarningCategory::Pathfinding,
                  "Pathing::GetPathingCell() - Can't make a pathing cell for ref with no parent cell or worldspace.");
    return false;
  }
  return FindOrCreatePathingCell(MakeKey(0, cell->GetFormID()), out);
}

bool Pathing::GetPathingCell(const QRNObjectCELL* cell, QXTSmartPointer<QXPathingCell>& out) {
  return cell != nullptr && FindOrCreatePathingCell(PathingCell::KeyOf(*cell), out);
}

bool Pathing::GetPathingCell(const NiPoint3& position, const QRNObjectCELL* cell, const QRNWorldSpace* worldSpace,
                             QXTSmartPointer<QXPathingCell>& out) {
  if (cell == nullptr && worldSpace == nullptr) {
    ReportAssertionFailure(PATHFIND_FILE, __LINE__,
                           "Pathing::GetPathingCell() - NULL cell and worldspace, can't determine pathing cell");
    return false;
  }
  // The worldspace wins over the cell when both are given. One with form ID 0 cannot be used,
  // because 0 in a key marks an interior, so the cell decides then; if that is null the result is
  // false.
  if (worldSpace != nullptr && worldSpace->GetFormID() != 0) {
    return FindOrCreatePathingCell(MakeKey(worldSpace->GetFormID(), PackedGridOf(position)), out);
  }
  return GetPathingCell(cell, out);
}

QXTSmartPointer<QXPathingCell> Pathing::GetPathingCell(const QRNObjectCELL& cell) {
  QXTSmartPointer<QXPathingCell> out;
  if (Pathing* pathing = GetSingletonOrNull()) pathing->GetPathingCell(&cell, out);
  return out;
}

// Never fails: without a Pathing singleton or a usable cell, the location still carries the
// position but has an empty cell pointer, which callers must be ready for.
QXPathingLocation Pathing::MakeLocation(const QRNObjectREFR& reference) {
  QXTSmartPointer<QXPathingCell> cell;
  if (Pathing* pathing = GetSingletonOrNull()) pathing->GetPathingCell(&reference, cell);
  const QRNPoint3& where = reference.GetPosition();
  return QXPathingLocation(NiPoint3(where.x, where.y, where.z), cell);
}

QXPathingLocation Pathing::MakeLocation(const NiPoint3& position, const QRNObjectCELL* cell) {
  QXTSmartPointer<QXPathingCell> pathingCell;
  if (Pathing* pathing = GetSingletonOrNull()) pathing->GetPathingCell(cell, pathingCell);
  return QXPathingLocation(position, pathingCell);
}

QXPathingLocation Pathing::MakeLocation(const NiPoint3& position, const QRNObjectCELL* cell,
                                        const QRNWorldSpace* worldSpace) {
  QXTSmartPointer<QXPathingCell> pathingCell;
  if (Pathing* pathing = GetSingletonOrNull()) pathing->GetPathingCell(position, cell, worldSpace, pathingCell);
  return QXPathingLocation(position, pathingCell);
}

// Out is written only on success and receives the position as resolving the triangle left it, so a
// caller may pass in a fallback value.
bool Pathing::SnapToNavmesh(const NiPoint3& position, const QXTSmartPointer<QXPathingCell>& cell,
                            NiPoint3& out) const {
  QXPathingLocation location(position, cell);
  if (!location.ResolveTriangle(GetDefaultFilter())) return false;
  out = location.m_position;
  return true;
}

const QXTArray<QXNavmeshInfo*>* Pathing::GetNavmeshInfosForCell(const QXPathingCell& cell) const {
  const NavMeshInfoMap* map = NavMeshInfoMap::GetIfExists();
  return map != nullptr ? map->GetInfosForPathingCell(cell) : nullptr;
}

void Pathing::AddLoadedNavmeshesToMap(LoadedNavmeshMap& out) const {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  auto addCell = [&out](const QRNObjectCELL* cell) {
    // The buffers and the grid can list a cell that is not loaded at the moment; its navmeshes
    // must not be reported as loaded.
    if (cell == nullptr || !PathingCell::IsCellLoaded(*cell)) return;
    // Each navmesh is fetched under the arrays' lock; deleted ones do not count.
    const NavMeshArray& navMeshes = cell->GetNavMeshArray();
    for (uint32_t i = 0; i < navMeshes.GetCount(); ++i) {
      QXTSmartPointer<NavMesh> navMesh = navMeshes.GetNavMesh(i);
      if (navMesh && !navMesh->IsDeleted()) {
        out.SetAt(navMesh->GetNavmeshID(), QXTSmartPointer<QXNavmesh>(navMesh.Get()));
      }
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
  // Enter and leave are paired by hand, not by a guard object, so an early return added between
  // them would leave the lock held.
  QRNObjectCELL::CellRefLockLeave();
}

// Appends to out without clearing it, and answers true even when no info map exists and nothing
// was added. An empty result is therefore not an error.
bool Pathing::GetLoadedNavmeshInfos(QXTArray<QXNavmeshInfo*, QXScrapArrayAllocator>& out) const {
  AddLoadedInfos(*this, out);
  return true;
}

bool Pathing::GetLoadedNavmeshInfos(QXTArray<QXNavmeshInfo*>& out) const {
  AddLoadedInfos(*this, out);
  return true;
}

bool Pathing::GetLoadedNavmeshes(QXTArray<QXTSmartPointer<QXNavmesh>, QXScrapArrayAllocator>& out) const {
  ForLoadedNavmeshes(*this, [&](const QXTSmartPointer<QXNavmesh>& navmesh) { out.Add(navmesh); });
  return true;
}

bool Pathing::GetLoadedNavmeshes(QXTArray<QXTSmartPointer<QXNavmesh>>& out) const {
  ForLoadedNavmeshes(*this, [&](const QXTSmartPointer<QXNavmesh>& navmesh) { out.Add(navmesh); });
  return true;
}

bool Pathing::CreatePathingDoor(phxCollisionObject* collisionObject, QXTSmartPointer<QXPathingDoor>& out) const {
  const QRNObjectREFR* reference =
      collisionObject != nullptr ? QRNObjectREFR::FindReferenceForCollidable(collisionObject) : nullptr;
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  // The type is checked on the base object, while the pathing door is made from the ID of the
  // placed reference, so two doors sharing a base remain distinct. Out is untouched on failure.
  if (base == nullptr || base->GetFormType() != kFormTypeDoor) return false;
  out = QXTSmartPointer<QXPathingDoor>(PathingDoor::CreateForFormID(reference->GetFormID()));
  return true;
}

bool Pathing::GetPathingCellAtPosition(const NiPoint3& position, const QXTSmartPointer<QXPathingCell>& current,
                                       QXTSmartPointer<QXPathingCell>& out) {
  // Out is emptied before current is read, so the two must not be the same pointer object.
  out.Release();
  if (!current) return false;
  // Another class's cell (the engine's own tests') cannot be read as a game
  // cell: there is no pathing cell of the game for it.
  if (current->GetTypeKey() != PathingCell::GetClassTypeKey()) return false;
  const auto& cell = static_cast<const PathingCell&>(*current);
  const uint32_t worldSpaceID = cell.m_worldSpaceID;
  // In a worldspace the position picks the grid square. In an interior it is ignored and the
  // cell's own key is used again, so any position gives the same cell.
  return FindOrCreatePathingCell(MakeKey(worldSpaceID, worldSpaceID != 0 ? PackedGridOf(position) : cell.GetCellKey()),
                                 out);
}

bool Pathing::IsWithinDistance(const NiPoint3& a, const QXPathingCell* cellA, const NiPoint3& b,
                               const QXPathingCell* cellB, float distance) const {
  const auto* first = dynamic_cast<const PathingCell*>(cellA);
  const auto* second = dynamic_cast<const PathingCell*>(cellB);
  if (first == nullptr || second == nullptr) return false;
  // Distances mean something only within one coordinate space, so places in different worldspaces
  // or interiors are never near each other, whatever their numbers. The grid square is not
  // compared.
  if (first->m_worldSpaceID != second->m_worldSpaceID || first->m_interiorCellID != second->m_interiorCellID) {
    return false;
  }
  const NiPoint3 d = a - b;
  // Compares squares to avoid a root, and the limit itself counts: an offset of (3, 4, 0) gives
  // 25, which is within a distance of 5. The sign of distance is lost in squaring.
  return d.x * d.x + d.y * d.y + d.z * d.z <= distance * distance;
}

float Pathing::GetGroundHeight(const QXPathingLocation& location) const {
  const auto* space = dynamic_cast<const PathingCell*>(location.m_cell.Get());
  // -FLT_MAX means that no ground is known. Callers must test for it before doing arithmetic with
  // the height.
  if (space == nullptr) return -FLT_MAX;
  float height = 0.0f;
  const QRNPoint3 point{location.m_position.x, location.m_position.y, location.m_position.z};
  if (const auto* world = dynamic_cast<const QRNWorldSpace*>(space->GetWorldSpace())) {
    // Outdoors the land of the cell under the point, where there is none the
    // worldspace's default land height.
    const QRNObjectCELL* cell = world->GetCellAtPosition(point);
    return cell != nullptr && cell->GetLandHeight(point, height) ? height : world->GetDefaultLandHeight();
  }
  const QRNObjectCELL* cell = space->GetCell();
  return cell != nullptr && cell->GetLandHeight(point, height) ? height : -FLT_MAX;
}

float Pathing::GetWaterHeight(const QXPathingLocation& location) const {
  float height = -FLT_MAX;
  const auto* space = dynamic_cast<const PathingCell*>(location.m_cell.Get());
  if (space == nullptr) return height;
  const NiPoint3& p = location.m_position;
  if (const auto* world = dynamic_cast<const QRNWorldSpace*>(space->GetWorldSpace())) {
    float found = 0.0f;
    // Found is a separate variable so that a failed lookup leaves height at -FLT_MAX, the answer
    // for no water.
    if (world->GetWaterHeightAt(QRNPoint3{p.x, p.y, p.z}, found)) height = found;
  } else if (const QRNObjectCELL* cell = space->GetInteriorCell()) {
    // The interior's general water height is the starting value; a height found for the exact
    // point then replaces it.
    height = cell->GetWaterHeight();
    float raised = 0.0f;
    if (cell->GetWaterHeightAt(p, raised)) height = raised;
  }
  return height;
}

bool Pathing::GetNavmeshesInRadius(const QXPathingLocation& location, float radius,
                                   QXTArray<QXTSmartPointer<QXNavmesh>>& out) const {
  return CollectNavmeshesInRadius(location, radius, out,
                                  [](auto& array, const QXTSmartPointer<NavMesh>& navMesh) {
                                    array.Add(QXTSmartPointer<QXNavmesh>(navMesh.Get()));
                                  });
}

// This form hands out bare pointers that do not keep the navmeshes alive. The caller must make
// sure they outlast its use of the array, or use the smart pointer form.
bool Pathing::GetNavmeshesInRadius(const QXPathingLocation& location, float radius,
                                   QXTArray<QXNavmesh*>& out) const {
  return CollectNavmeshesInRadius(location, radius, out, [](auto& array, const QXTSmartPointer<NavMesh>& navMesh) {
    array.Add(navMesh.Get());
  });
}

namespace {

// Connected-info walks that collect the infos, or their loaded navmeshes.
template <class Array>
bool CollectConnectedInfos(const Pathing& pathing, const QXPathingLocation& location, float radius, Array& out) {
  return WalkConnectedInfos(pathing, location, radius, [&out](QXNavmeshInfo* info) {
    // Refusing an info already in out is what ends the walk on looped connections. It also means
    // out should start empty: if it already holds the start info, the walk stops at once and adds
    // nothing.
    if (out.Contains(info)) return false;
    out.Add(info);
    return true;
  });
}

template <class Array>
bool CollectConnectedNavmeshes(const Pathing& pathing, const QXPathingLocation& location, float radius,
                               Array& out) {
  return WalkConnectedInfos(pathing, location, radius, [&out](QXNavmeshInfo* info) {
    auto* navMesh = static_cast<NavMesh*>(info->m_navmesh);
    const QRNObjectCELL* cell = navMesh != nullptr ? navMesh->GetParentCell() : nullptr;
    // An info without a loaded navmesh ends its branch here, so a loaded navmesh that can be
    // reached only through an unloaded one is not found. The info walk above does go on through
    // such places.
    if (cell == nullptr || !PathingCell::IsCellLoaded(*cell)) return false;
    for (const QXTSmartPointer<QXNavmesh>& held : out) {
      if (held.Get() == navMesh) return false;
    }
    out.Add(QXTSmartPointer<QXNavmesh>(navMesh));
    return true;
  });
}

}  // namespace

bool Pathing::GetConnectedNavmeshInfos(const QXPathingLocation& location, float radius,
                                       QXTArray<QXNavmeshInfo*, QXScrapArrayAllocator>& out) const {
  return CollectConnectedInfos(*this, location, radius, out);
}

bool Pathing::GetConnectedNavmeshInfos(const QXPathingLocation& location, float radius,
                                       QXTArray<QXNavmeshInfo*>& out) const {
  return CollectConnectedInfos(*this, location, radius, out);
}

bool Pathing::GetConnectedNavmeshes(const QXPathingLocation& location, float radius,
                                    QXTArray<QXTSmartPointer<QXNavmesh>, QXScrapArrayAllocator>& out) const {
  return CollectConnectedNavmeshes(*this, location, radius, out);
}

bool Pathing::GetConnectedNavmeshes(const QXPathingLocation& location, float radius,
                                    QXTArray<QXTSmartPointer<QXNavmesh>>& out) const {
  return CollectConnectedNavmeshes(*this, location, radius, out);
}

QXEventResult Pathing::ProcessEvent(const CellAttachDetachEvent* event, QXTEventSource<CellAttachDetachEvent>*) {
  if (event == nullptr || event->m_cell == nullptr) return QXEventResult::Continue;
  // Other kinds of event are dropped before the key is made and the lock taken, so they cost next
  // to nothing.
  if (event->m_kind != CellAttachDetachEvent::kAttachEnd && event->m_kind != CellAttachDetachEvent::kDetaching) {
    return QXEventResult::Continue;
  }
  const uint64_t key = PathingCell::KeyOf(*event->m_cell);
  MemoryContextTracker scope(kCellMemoryContext, true, PATHFIND_FILE, __LINE__);
  QXSpinLockGuard guard(&m_cellLock);
  const uint32_t recent = FindRecent(key);
  if (event->m_kind == CellAttachDetachEvent::kAttachEnd) {
    QXTSmartPointer<PathingCell> attached;
    // An attached cell that was in recent use keeps its existing object, so locations already
    // holding it and later requests share one cell. It leaves the recent list because a key
    // belongs in only one of the two stores.
    if (recent != QXTArrayBase::kInvalidIndex) {
      attached = m_recentCells[recent].cell;
      m_recentCells.RemoveFast(recent, 1);
    } else {
      attached = PathingCell::FromKey(key);
    }
    if (!attached) {
      ReportAssertionFailure(PATHFIND_FILE, __LINE__,
                             "NULL Cell pointer. Did we store a null cell in the array of recent cells?");
      return QXEventResult::Continue;
    }
    m_loadedCells.Insert(key, attached);
    return QXEventResult::Continue;
  }
  if (recent != QXTArrayBase::kInvalidIndex) {
    ReportAssertionFailure(PATHFIND_FILE, __LINE__,
                           "Detaching a loaded cell, and yet it was in list of recently used cells, it should only be "
                           "in one of the two");
  }
  // The detached cell is not put on the recent list; the next request for its key creates a new
  // object there. Smart pointers held elsewhere still keep the old one.
  if (!m_loadedCells.Remove(key)) {
    ReportAssertionFailure(PATHFIND_FILE, __LINE__, "Detaching a cell, and yet it is not in the map of loaded cell");
  }
  return QXEventResult::Continue;
}

uint32_t Pathing::GetLoadedCellCount() const {
  QXSpinLockGuard guard(&m_cellLock);
  return m_loadedCells.GetCount();
}

uint32_t Pathing::GetRecentCellCount() const {
  QXSpinLockGuard guard(&m_cellLock);
  return m_recentCells.GetSize();
}

void Pathing::SetNavMeshDrawMode(uint32_t mode) {
  // Setting the current mode again must not raise the counter, as each rise stands for a rebuild
  // of the display geometry.
  if (mode == m_drawMode) return;
  m_drawMode = mode;
  // The display rebuilds its navmesh geometry for the new mode on its next frame.
  ++m_drawModeChanges;
}

bool Pathing::FindClosePoint(PathingRequestClosePoint& request, NiPoint3& out) {
  // Works on a copy of the start, so resolving its triangle does not change the request.
  QXPathingLocation start = request.m_start.m_location;
  QXFastNavmeshTriLocation startTriangle;
  if (!start.ResolveTriangleDefault() || !start.GetFastNavmeshTriLocation(startTriangle)) return false;
  NavMeshSearchClosePoint::DataArray nodes;
  NavMeshSearchClosePoint::LinkArray links;
  nodes.SetAllocSize(32);
  links.SetAllocSize(32);
  NavMeshSearchClosePoint search;
  if (!search.ClosePointSearch(request, startTriangle, nodes, links)) return false;
  if (request.m_exactPointFound) {
    // A goal marked as having no fixed place has no position to give: the result is true but out
    // is left as it was, so the caller should set it beforehand.
    if ((request.m_goal.m_location.m_flags & QXPathingLocation::kNoFixedPlace) == 0) {
      out = request.m_goal.m_location.m_position;
    }
    return true;
  }
  // Without an exact point, the last node the search recorded supplies the destination triangle.
  // The index relies on a successful search leaving at least one node.
  const QXFastNavmeshTriLocation& last = nodes.GetData()[nodes.GetSize() - 1];
  NiPoint3 a, b, c;
  if (!last.navmesh->GetTriangleVertices(last.triangle, a, b, c)) return false;
  // The point is drawn at random within that triangle, so equal requests can end at different
  // places.
  QXNavmeshMath::RandomPointInTriangle(a, b, c, out);
  return true;
}
