#pragma once
// Pathing: the game's pathing object: the world as the path search sees it
// (which navmeshes and navmesh infos the cells hold, which pathing cell a
// position lies in), the movement manager's shared objects and the editor's
// navmesh draw mode (0 standard, 1 on top, 2 navmesh only; modes of 3 and
// above belong to other displays).
//
// Made in its static buffer at start-up, before the world manager, and
// destroyed at shutdown. It owns the pathing cells: the cells of the loaded
// grid are kept in a map that follows the world manager's attach and detach
// events, and up to 32 recently asked-for other cells in a list; both are
// touched only under the recursive cell lock, as path requests ask for
// cells on tasklet threads.

#include <cstdint>

#include "QRNShared/FileIO/ICellAttachDetachEventSource.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTEventSink.h"
#include "QXCore/QXTScatterTable.h"
#include "QXCore/QXTSingleton.h"
#include "QXPathfinding/MovementManager.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingCellManager.h"
#include "QXPathfinding/QXPathingLocation.h"

class PathingCell;
class PathingCoverLocation;
class PathingRequestClosePoint;
class PathingRequestCover;
class QRNForm;
class QRNObjectCELL;
class QRNObjectREFR;
class QRNWorldSpace;
class QXPathingSpace;

class Pathing : public QXTSingletonSDM<Pathing>,
                public QXPathing,
                public QXPathingCellManager,
                public MovementManager,
                public QXTEventSink<CellAttachDetachEvent> {
 public:
  static constexpr float kCellSize = 4096.0f;
  static constexpr uint32_t kRecentCellCount = 32;
  // The memory context pathing cells are made in.
  static constexpr int kCellMemoryContext = 71;

  using QXTSingletonSDM<Pathing>::Create;
  using QXTSingletonSDM<Pathing>::Destroy;
  using QXTSingletonSDM<Pathing>::GetSingleton;
  using QXTSingletonSDM<Pathing>::GetSingletonOrNull;
  using QXTSingletonSDM<Pathing>::HasSingleton;

  // The form of an ID, null when none.
  static QRNForm* LookupForm(uint32_t formID);
  // A new space of a worldspace, or of a cell alone (PathingSpace).
  static QXTSmartPointer<QXPathingSpace> MakePathingSpace(QRNWorldSpace* worldSpace, QRNObjectCELL* cell);
  // The space of a worldspace's or a cell's form ID; null (reported) for 0,
  // a missing form or another kind of form.
  static QXTSmartPointer<QXPathingSpace> MakePathingSpace(uint32_t formID);
  // The grid index of a world coordinate: truncated toward zero, then
  // shifted right by 12 (held to the grid's range).
  static int16_t GetGridIndex(float coordinate);
  // The key of a pathing cell: {worldspace ID, packed grid coordinates} or {0, cell ID}.
  static uint64_t MakeKey(uint32_t worldSpaceID, uint32_t cellKey);

  // The pathing cell of the key: the loaded one, a recent one (refreshed),
  // or a new one that replaces the least recently used of the recent list.
  bool FindOrCreatePathingCell(uint64_t key, QXTSmartPointer<QXPathingCell>& out);
  // The pathing cell a reference stands in (its worldspace's grid square, or
  // its interior); false (reported) for a reference without either.
  bool GetPathingCell(const QRNObjectREFR* reference, QXTSmartPointer<QXPathingCell>& out);
  // The pathing cell of a cell: its worldspace's grid square, or the interior.
  bool GetPathingCell(const QRNObjectCELL* cell, QXTSmartPointer<QXPathingCell>& out);
  // The pathing cell of a position in a worldspace, else in the cell;
  // false (reported) with neither.
  bool GetPathingCell(const NiPoint3& position, const QRNObjectCELL* cell, const QRNWorldSpace* worldSpace,
                      QXTSmartPointer<QXPathingCell>& out);
  // The pathing cell of a cell through the singleton (null without one).
  static QXTSmartPointer<QXPathingCell> GetPathingCell(const QRNObjectCELL& cell);

  // Locations of the reference's position, or of a position in a cell (and
  // worldspace), in the matching pathing cell (none when it has none).
  static QXPathingLocation MakeLocation(const QRNObjectREFR& reference);
  static QXPathingLocation MakeLocation(const NiPoint3& position, const QRNObjectCELL* cell);
  static QXPathingLocation MakeLocation(const NiPoint3& position, const QRNObjectCELL* cell,
                                        const QRNWorldSpace* worldSpace);
  // The position on the navmesh under position, by the default triangle
  // filter; false when no triangle takes it.
  bool SnapToNavmesh(const NiPoint3& position, const QXTSmartPointer<QXPathingCell>& cell, NiPoint3& out) const;

  // Runs the close-point search from the request's resolved start. On
  // success out is the goal location's position when the search placed the
  // goal itself (nothing written when that location has no fixed place),
  // else a uniformly random point of the path's last triangle. False when
  // the start does not resolve or the search finds no path.
  static bool FindClosePoint(PathingRequestClosePoint& request, NiPoint3& out);

  // The places behind covered navmesh edges near the request's start that
  // the threat cannot see, sorted by their distance key (nearest first, or
  // farthest with option 3), at most the request's maximum; out is emptied
  // first. The count found. The caller's thread, with the navmeshes readable.
  uint32_t FindCoverLocations(const PathingRequestCover& request, QXTArray<PathingCoverLocation>& out) const;
  // A height as edge-cover units: h / 16, rounded down below a quarter and
  // up from it, at most 15.
  static uint32_t GetCoverUnits(float height);

  // The navmesh info map's infos of the cell, null when none.
  const QXTArray<QXNavmeshInfo*>* GetNavmeshInfosForCell(const QXPathingCell& cell) const override;
  // The live navmeshes of the world manager's interior when it shows one,
  // else of its loaded grid, each cell's array read under its lock.
  void AddLoadedNavmeshesToMap(LoadedNavmeshMap& out) const override;
  bool GetLoadedNavmeshInfos(QXTArray<QXNavmeshInfo*, QXScrapArrayAllocator>& out) const override;
  bool GetLoadedNavmeshInfos(QXTArray<QXNavmeshInfo*>& out) const override;
  bool GetLoadedNavmeshes(QXTArray<QXTSmartPointer<QXNavmesh>, QXScrapArrayAllocator>& out) const override;
  bool GetLoadedNavmeshes(QXTArray<QXTSmartPointer<QXNavmesh>>& out) const override;
  // A door of the reference that owns the collision object, when its base is a door.
  bool CreatePathingDoor(phxCollisionObject* collisionObject, QXTSmartPointer<QXPathingDoor>& out) const override;

  // The pathing cell of position in the current cell's worldspace (its
  // grid square) or interior; false without a current cell.
  bool GetPathingCellAtPosition(const NiPoint3& position, const QXTSmartPointer<QXPathingCell>& current,
                                QXTSmartPointer<QXPathingCell>& out) override;
  bool IsWithinDistance(const NiPoint3& a, const QXPathingCell* cellA, const NiPoint3& b,
                        const QXPathingCell* cellB, float distance) const override;
  // Outdoors the land under the position, else the worldspace's default
  // land height; indoors the cell's land; -FLT_MAX without either.
  float GetGroundHeight(const QXPathingLocation& location) const override;
  // The worldspace's (outdoors) or the interior's water height at the
  // location; -FLT_MAX without either.
  float GetWaterHeight(const QXPathingLocation& location) const override;
  // The live navmeshes of the cells around the location's (at most the
  // 3 x 3 grid squares meeting the XY square of half-width radius), then
  // those reached through connections that meet it; false without a cell.
  bool GetNavmeshesInRadius(const QXPathingLocation& location, float radius,
                            QXTArray<QXTSmartPointer<QXNavmesh>>& out) const override;
  bool GetNavmeshesInRadius(const QXPathingLocation& location, float radius,
                            QXTArray<QXNavmesh*>& out) const override;
  bool GetConnectedNavmeshInfos(const QXPathingLocation& location, float radius,
                                QXTArray<QXNavmeshInfo*, QXScrapArrayAllocator>& out) const override;
  bool GetConnectedNavmeshInfos(const QXPathingLocation& location, float radius,
                                QXTArray<QXNavmeshInfo*>& out) const override;
  bool GetConnectedNavmeshes(const QXPathingLocation& location, float radius,
                             QXTArray<QXTSmartPointer<QXNavmesh>, QXScrapArrayAllocator>& out) const override;
  bool GetConnectedNavmeshes(const QXPathingLocation& location, float radius,
                             QXTArray<QXTSmartPointer<QXNavmesh>>& out) const override;
  float GetCellSize() const override { return kCellSize; }

  // Types 1 (attached: the cell joins the loaded map, taken over from the
  // recent list when it is there) and 2 (detaching: it leaves the map).
  QXEventResult ProcessEvent(const CellAttachDetachEvent* event,
                             QXTEventSource<CellAttachDetachEvent>* source) override;

  uint32_t GetNavMeshDrawMode() const { return m_drawMode; }
  // Sets the draw mode; a change runs the draw mode's follow-up (counted).
  void SetNavMeshDrawMode(uint32_t mode);
  // How many draw mode changes were followed up.
  uint32_t GetDrawModeChangeCount() const { return m_drawModeChanges; }

  // The cell counts of the map and the list (for the tests and the stats).
  uint32_t GetLoadedCellCount() const;
  uint32_t GetRecentCellCount() const;

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<Pathing>;
  struct RecentCell {
    uint32_t lastUse = 0;
    QXTSmartPointer<PathingCell> cell;
  };

  Pathing();
  ~Pathing() override;

  // The recent entry of the key, kInvalidIndex when none.
  uint32_t FindRecent(uint64_t key) const;

  mutable QXSpinLock m_cellLock;
  QXTScatterTable<uint64_t, QXTSmartPointer<PathingCell>> m_loadedCells{32};
  QXTArray<RecentCell> m_recentCells;
  uint32_t m_drawMode = 0;
  uint32_t m_drawModeChanges = 0;
};
