#pragma once
// NavMeshObstacleManager: the navmesh obstacles that closed doors make. Door
// notifications put a door reference (by form ID) on a waiting list; Update
// fits obstacle boxes to a closing door's collision (bodies on collision
// layers flagged as navmesh obstacles), finds the navmeshes they overlap and
// queues the work on each navmesh's ObstacleTaskData; an opening or
// forgotten door queues the removal of its closed-door marks. The editor
// runs no task. One instance, made at start-up and destroyed at exit; it
// listens to the cell attach and detach events, and puts its two physics
// listeners on the bodies its obstacles are fitted to (tracked until Clear
// takes them off again). The entry points that change it take the obstacle
// lock for writing; UI thread.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/FileIO/ICellAttachDetachEventSource.h"
#include "QRNShared/Pathfinding/Obstacle/ObstacleTaskData.h"
#include "QRNShared/Pathfinding/Obstacle/QXNavmeshReferenceObstacleArray.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTEventSource.h"
#include "QXCore/QXTSingleton.h"
#include "QXPathfinding/QXNavmeshObstacleCutRecord.h"

class NavMesh;
class QRNObjectREFR;
class hkpEntity;
class phxObstacleDeactivationListener;
class phxObstacleRemovalListener;
class phxRigidBody;
class QXTaskletGroup;

class NavMeshObstacleManager : public QXTEventSink<CellAttachDetachEvent>,
                               public QXTSingletonSDM<NavMeshObstacleManager> {
 public:
  static constexpr float kNavmeshHeightSlack = 128.0f;
  static constexpr float kCellBorderShift = 30.0f;
  static constexpr float kCellBorderNear = 15.0f;

  NavMeshObstacleManager();
  ~NavMeshObstacleManager() override;

  // "bCutDoors:Pathfinding": whether door changes are passed to the manager.
  static bool UpdatesEnabled();

  // Set when a cell's 3D attaches; nothing in the editor reads it.
  void RequestUpdate() { m_updateRequested = true; }
  bool IsUpdateRequested() const { return m_updateRequested; }
  // A reference that goes: forgets its door by form ID (its base may be gone).
  void RemoveReference(uint32_t formID);
  // A door reference's state changed (plain doors only; others are ignored).
  void OnDoorOpened(const QRNObjectREFR* reference);
  void OnDoorClosed(const QRNObjectREFR* reference);
  // Doors to open, doors to close (those with 3D), doors to forget.
  void Update();
  QXEventResult ProcessEvent(const CellAttachDetachEvent* event, QXTEventSource<CellAttachDetachEvent>* source) override;
  ObstacleTaskData& GetOrCreateTask(uint32_t navmeshID);
  // The task of a navmesh, null when none was made.
  ObstacleTaskData* FindTask(uint32_t navmeshID) const;
  void AddProcessedTask(ObstacleTaskData* task);
  // Takes the cut-in obstacles out of their navmeshes and forgets everything.
  void Clear();

  // Where a door stands: waiting to close or cut in / waiting to open or known open.
  bool IsDoorClosed(uint32_t formID) const;
  bool IsDoorOpen(uint32_t formID) const;
  bool IsWaitingToClose(uint32_t formID) const;
  const std::vector<NavmeshEdgeRef>& GetEdgeLinks() const { return m_edgeLinks; }
  uint32_t GetProcessedTaskCount() const;
  // Puts both listeners on the body (once) under its world's write lock and
  // keeps it until Clear; Update does so for each body it fits an obstacle to.
  void TrackEntity(phxRigidBody* body);
  // The bodies carrying the two listeners, and the listeners.
  uint32_t GetTrackedEntityCount() const { return uint32_t(m_trackedEntities.size()); }
  bool IsTracking(const hkpEntity* entity) const;
  const phxObstacleDeactivationListener& GetDeactivationListener() const { return *m_deactivationListener; }
  const phxObstacleRemovalListener& GetRemovalListener() const { return *m_removalListener; }

  // The box of a body: upright, turned about z to the body's most upright
  // axis, holding the body's shape box; exterior corners within 15 of a
  // cell border (multiples of 4096) move 30 across it.
  static void FitObstacleBox(const phxRigidBody& body, bool exterior, QXNavmeshObstacle& out);
  // The obstacles of the reference's 3D: one per rigid body on a collision
  // layer flagged as a navmesh obstacle, depth first; each obstacle's body
  // goes to bodies when given.
  static void CollectObstacles(const QRNObjectREFR& reference, QXNavmeshReferenceObstacleArray& out,
                               std::vector<phxRigidBody*>* bodies = nullptr);
  // The navmeshes of the shown cells whose bounds (top raised by 128) overlap the box.
  static void FindNavmeshes(const QXNavmeshObstacle& box, std::vector<NavMesh*>& out);

 private:
  using ObstacleTable = std::map<uint32_t, QXTSmartPointer<QXNavmeshReferenceObstacleArray>>;
  void QueueForAll(const QXNavmeshReferenceObstacleArray& array, uint32_t code);
  // Takes both listeners off every tracked body and forgets them.
  void ReleaseTrackedEntities();

  bool m_updateRequested = false;
  std::vector<uint32_t> m_doorsToClose;
  std::vector<uint32_t> m_doorsToOpen;
  std::vector<uint32_t> m_doorsToForget;
  ObstacleTable m_openDoors;
  ObstacleTable m_closedDoors;
  std::map<uint32_t, std::unique_ptr<ObstacleTaskData>> m_tasks;
  std::vector<NavmeshEdgeRef> m_edgeLinks;
  std::vector<ObstacleTaskData*> m_processedTasks;
  mutable QXSpinLock m_processedLock;
  QXTaskletGroup* m_taskletGroup = nullptr;
  std::unique_ptr<phxObstacleDeactivationListener> m_deactivationListener;
  std::unique_ptr<phxObstacleRemovalListener> m_removalListener;
  std::map<const hkpEntity*, NiPointer<phxRigidBody>> m_trackedEntities;
};
