/*
 * Turns door notifications into obstacle work for single navmeshes, in two stages. Notifications
 * only edit waiting lists, where a later one can cancel an earlier one; Update then works through
 * the lists, fits boxes to the door's bodies, finds the navmeshes under them and adds an operation
 * to each navmesh's task. Each obstacle records the navmesh IDs it was queued for, and opening,
 * forgetting and Clear go by those IDs instead of searching again. Bodies with a fitted obstacle
 * carry the manager's listeners until ReleaseTrackedEntities takes them off.
 */
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/Obstacle/phxObstacleDeactivationListener.h"
#include "QRNShared/Pathfinding/Obstacle/phxObstacleRemovalListener.h"
#include "QRNShared/QRNForms/Gameplay/VLTCollisionLayer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXTaskletManager.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

using ObstacleINI = SettingT<INISettingCollection>;
ObstacleINI bCutDoors(true, "bCutDoors:Pathfinding");
// Read by the game's background updates only.
ObstacleINI bBackgroundNavmeshUpdate(true, "bBackgroundNavmeshUpdate:Pathfinding");
ObstacleINI fObstacleUpdateDeltaWhenMoving(1.0f, "fObstacleUpdateDeltaWhenMoving:Pathfinding");
ObstacleINI fObstacleUpdateDeltaWhenUnknown(5.0f, "fObstacleUpdateDeltaWhenUnknown:Pathfinding");
ObstacleINI fObstacleManagerMinHeight(48.0f, "fObstacleManagerMinHeight:Pathfinding");
ObstacleINI fObstacleManagerMinWidth(16.0f, "fObstacleManagerMinWidth:Pathfinding");

// The one lock of the manager's door lists and tables.
QXReadWriteLock g_obstacleLock;

// Removes the first match only, which is enough because the lists are filled through AddOnce and
// hold no duplicates. Returns false when the value was not there.
template <class T>
bool Erase(std::vector<T>& list, const T& value) {
  const auto at = std::find(list.begin(), list.end(), value);
  if (at == list.end()) return false;
  list.erase(at);
  return true;
}

template <class T>
void AddOnce(std::vector<T>& list, const T& value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Accepts null, and a reference without a base object is no door either; the notifications rely on
// this and call it before they touch the reference.
bool IsDoor(const QRNObjectREFR* reference) {
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  return base != nullptr && base->GetFormType() == kFormTypeDOOR;
}

NiPoint3 Column(const hkRotation& r, int i) {
  const hkVector4& c = i == 0 ? r.m_col0 : (i == 1 ? r.m_col1 : r.m_col2);
  return NiPoint3(c.x, c.y, c.z);
}

// A vector shorter than 1e-6 comes back unchanged, which avoids a division by almost zero.
NiPoint3 NormalizedOrSame(const NiPoint3& v) {
  const float length = v.Length();
  return length < 1e-6f ? v : v * (1.0f / length);
}

// Handles the node itself before its children. An obstacle keeps the address of out's obstacle
// list as its owner, so out must stay where it is for as long as its obstacles are used.
void CollectFrom(NiAVObject* node, bool exterior, QXNavmeshReferenceObstacleArray& out,
                 std::vector<phxRigidBody*>* bodies) {
  if (node == nullptr) return;
  auto* collision = dynamic_cast<phxCollisionObject*>(node->GetCollisionObject());
  if (phxRigidBody* body = collision != nullptr ? collision->GetRigidBody() : nullptr) {
    const VLTCollisionLayer* layer =
        VLTCollisionLayer::GetLayerByIndex(phxCollisionFilter::LayerOf(body->GetCollisionFilterInfo()));
    if (layer != nullptr && (layer->GetLayerFlags() & VLTCollisionLayer::kFlagNavmeshObstacle) != 0) {
      QXTSmartPointer<QXNavmeshObstacle> obstacle(new QXNavmeshObstacle);
      obstacle->m_referenceID = out.m_referenceID;
      obstacle->m_owner = &out.m_obstacles;
      NavMeshObstacleManager::FitObstacleBox(*body, exterior, *obstacle.Get());
      out.m_obstacles.Add(obstacle);
      if (bodies != nullptr) bodies->push_back(body);
    }
  }
  // The children are visited even when this node gave no obstacle; empty child slots end at the
  // null test above.
  if (NiNode* children = node->IsNode()) {
    for (uint32_t i = 0; i < children->GetArrayCount(); ++i) CollectFrom(children->GetAt(i), exterior, out, bodies);
  }
}

// The comparisons are strict: boxes that only share a face do not overlap, so 0..10 and 10..20 on
// one axis give false.
bool Overlaps(const NiPoint3& aLow, const NiPoint3& aHigh, const NiPoint3& bLow, const NiPoint3& bHigh) {
  return aLow.x < bHigh.x && bLow.x < aHigh.x && aLow.y < bHigh.y && bLow.y < aHigh.y && aLow.z < bHigh.z &&
         bLow.z < aHigh.z;
}

}  // namespace

// The event source may not exist yet, so the manager is entered as a standing sink in any case and
// added to the source only if there is one. The tasklet group is begun only when its creation
// succeeded.
NavMeshObstacleManager::NavMeshObstacleManager()
    : m_deactivationListener(std::make_unique<phxObstacleDeactivationListener>()),
      m_removalListener(std::make_unique<phxObstacleRemovalListener>()) {
  QXTaskletManager* tasklets = QXTaskletManager::GetSingleton();
  if (tasklets != nullptr && tasklets->CreateTaskletGroup(&m_taskletGroup)) tasklets->BeginTaskletGroup(m_taskletGroup);
  ICellAttachDetachEventSource::AddStandingSink(this);
  if (ICellAttachDetachEventSource* source = ICellAttachDetachEventSource::GetSingletonOrNull()) {
    source->AddEventSink(this);
  }
}

// The sinks go first, so that no cell event reaches a manager that is being taken down. Clear
// releases the tracked bodies again and finds none left. A group that is not null proves that the
// tasklet manager existed when the constructor ran.
NavMeshObstacleManager::~NavMeshObstacleManager() {
  if (ICellAttachDetachEventSource* source = ICellAttachDetachEventSource::GetSingletonOrNull()) {
    source->UnregisterSink(this);
  }
  ICellAttachDetachEventSource::RemoveStandingSink(this);
  ReleaseTrackedEntities();
  Clear();
  if (m_taskletGroup != nullptr) QXTaskletManager::GetSingleton()->DestroyTaskletGroup(&m_taskletGroup, true);
}

// Reads the setting on each call. The notifications below do not test it themselves; that is left
// to their callers.
bool NavMeshObstacleManager::UpdatesEnabled() { return bCutDoors.GetBool(); }

// The door need not be known: forgetting an ID that is in neither table does nothing. Its pending
// open or close is dropped at once, while the removal of its obstacles waits for Update.
void NavMeshObstacleManager::RemoveReference(uint32_t formID) {
  if (formID == 0) return;
  QXWriteLockHold hold(g_obstacleLock);
  Erase(m_doorsToClose, formID);
  Erase(m_doorsToOpen, formID);
  AddOnce(m_doorsToForget, formID);
}

// A close cancels an open that is still waiting. For example, a cut-in door that opens and closes
// again between two updates is put on the open list, then taken off it, and is not put on the
// close list because it is still in m_closedDoors; Update then has nothing to do for it.
// OnDoorOpened mirrors this.
void NavMeshObstacleManager::OnDoorClosed(const QRNObjectREFR* reference) {
  if (!IsDoor(reference) || reference->GetFormID() == 0) return;
  const uint32_t id = reference->GetFormID();
  QXWriteLockHold hold(g_obstacleLock);
  if (m_openDoors.count(id) == 0) Erase(m_doorsToOpen, id);
  if (m_closedDoors.count(id) == 0) AddOnce(m_doorsToClose, id);
}

void NavMeshObstacleManager::OnDoorOpened(const QRNObjectREFR* reference) {
  if (!IsDoor(reference) || reference->GetFormID() == 0) return;
  const uint32_t id = reference->GetFormID();
  QXWriteLockHold hold(g_obstacleLock);
  if (m_closedDoors.count(id) == 0) Erase(m_doorsToClose, id);
  if (m_openDoors.count(id) == 0) AddOnce(m_doorsToOpen, id);
}

bool NavMeshObstacleManager::IsWaitingToClose(uint32_t formID) const {
  return std::find(m_doorsToClose.begin(), m_doorsToClose.end(), formID) != m_doorsToClose.end();
}

// A waiting change outranks the tables, so a door in m_closedDoors that is on the open list
// already counts as open before Update runs. A door that is in no list and no table is neither
// open nor closed.
bool NavMeshObstacleManager::IsDoorClosed(uint32_t formID) const {
  const bool opening = std::find(m_doorsToOpen.begin(), m_doorsToOpen.end(), formID) != m_doorsToOpen.end();
  return IsWaitingToClose(formID) || (m_closedDoors.count(formID) != 0 && !opening);
}

bool NavMeshObstacleManager::IsDoorOpen(uint32_t formID) const {
  const bool opening = std::find(m_doorsToOpen.begin(), m_doorsToOpen.end(), formID) != m_doorsToOpen.end();
  return opening || (m_openDoors.count(formID) != 0 && !IsWaitingToClose(formID));
}

// Uses the navmesh IDs recorded when the obstacle was cut in, so a removal goes to the same
// navmeshes as the addition, whichever cells are loaded by now.
void NavMeshObstacleManager::QueueForAll(const QXNavmeshReferenceObstacleArray& array, uint32_t code) {
  for (uint32_t i = 0; i < array.m_obstacles.GetSize(); ++i) {
    const QXTSmartPointer<QXNavmeshObstacle>& obstacle = array.m_obstacles[i];
    if (!obstacle) continue;
    for (uint32_t k = 0; k < obstacle->m_navmeshIDs.GetSize(); ++k) {
      GetOrCreateTask(obstacle->m_navmeshIDs[k]).AddOperation(obstacle, code);
    }
  }
}

void NavMeshObstacleManager::Update() {
  // 1. Doors to open.
  for (const uint32_t id : m_doorsToOpen) {
    const auto closed = m_closedDoors.find(id);
    // A door that was never cut in has nothing to remove; it leaves the list without entering
    // m_openDoors.
    if (closed == m_closedDoors.end()) continue;
    QueueForAll(*closed->second.Get(), ObstacleTaskData::kRemoveDoor);
    // Has to come before the erase, which invalidates the iterator that the array is read through.
    m_openDoors[id] = closed->second;
    m_closedDoors.erase(closed);
  }
  m_doorsToOpen.clear();
  // 2. Doors to close; those without 3D wait for the next update.
  for (size_t i = 0; i < m_doorsToClose.size();) {
    const uint32_t id = m_doorsToClose[i];
    const auto* reference = dynamic_cast<const QRNObjectREFR*>(QRNForm::LookupByID(id));
    // The index moves on only past a door that stays; erasing a handled door brings the next one
    // to the same index. With A lacking 3D and B ready, A is passed at 0, B is erased at 1 and A
    // remains. An ID that finds no reference waits in the same way, until an opening,
    // RemoveReference or Clear takes it off.
    if (reference == nullptr || reference->Get3D() == nullptr) {
      ++i;
      continue;
    }
    // Allocated on the heap and shared with the table, because the obstacles point back into this
    // array and it must not move.
    QXTSmartPointer<QXNavmeshReferenceObstacleArray> array(new QXNavmeshReferenceObstacleArray(id));
    std::vector<phxRigidBody*> bodies;
    CollectObstacles(*reference, *array.Get(), &bodies);
    for (phxRigidBody* body : bodies) TrackEntity(body);
    for (uint32_t k = 0; k < array->m_obstacles.GetSize(); ++k) {
      const QXTSmartPointer<QXNavmeshObstacle>& obstacle = array->m_obstacles[k];
      std::vector<NavMesh*> navmeshes;
      FindNavmeshes(*obstacle.Get(), navmeshes);
      for (NavMesh* navmesh : navmeshes) {
        const uint32_t navmeshID = navmesh->GetNavmeshID();
        GetOrCreateTask(navmeshID).AddOperation(obstacle, ObstacleTaskData::kAddDoor);
        // QueueForAll walks this list later, so an ID that stood in it twice would queue the
        // removal twice.
        if (!obstacle->m_navmeshIDs.Contains(navmeshID)) obstacle->m_navmeshIDs.Add(navmeshID);
      }
    }
    m_openDoors.erase(id);
    // Taking the door out of the open table first keeps it in one table at most. A door whose
    // boxes met no navmesh is entered as well: it counts as closed, and opening it queues nothing.
    m_closedDoors[id] = array;
    m_doorsToClose.erase(m_doorsToClose.begin() + std::ptrdiff_t(i));
  }
  // 3. Doors to forget.
  for (const uint32_t id : m_doorsToForget) {
    // Only a cut-in door needs a removal queued; for a door in m_openDoors that was done when it
    // opened.
    const auto closed = m_closedDoors.find(id);
    if (closed != m_closedDoors.end()) {
      QueueForAll(*closed->second.Get(), ObstacleTaskData::kRemoveDoor);
      m_closedDoors.erase(closed);
    } else {
      m_openDoors.erase(id);
    }
  }
  m_doorsToForget.clear();
}

// When a cell detaches, the edge links that name its navmeshes are dropped, and where the edge has
// a match, the link to the same edge as seen from the neighbouring navmesh is listed instead.
QXEventResult NavMeshObstacleManager::ProcessEvent(const CellAttachDetachEvent* event,
                                                   QXTEventSource<CellAttachDetachEvent>*) {
  if (event == nullptr || event->m_kind != CellAttachDetachEvent::kDetaching || event->m_cell == nullptr) {
    return QXEventResult::Continue;
  }
  QXWriteLockHold hold(g_obstacleLock);
  std::vector<NavmeshEdgeRef> neighbours;
  const QRNObjectCELL& cell = *event->m_cell;
  for (uint32_t i = 0; i < cell.GetNavMeshCount(); ++i) {
    NavMesh* navmesh = cell.GetNavMeshAt(i);
    if (navmesh == nullptr) continue;
    const uint32_t id = navmesh->GetNavmeshID();
    // Runs from the back so that an erase does not shift entries still to be visited. The link is
    // copied first because the erase destroys the entry, and the new links are gathered apart so
    // that the list does not grow during the scan.
    for (size_t k = m_edgeLinks.size(); k-- > 0;) {
      const NavmeshEdgeRef link = m_edgeLinks[k];
      if (link.info != id) continue;
      m_edgeLinks.erase(m_edgeLinks.begin() + std::ptrdiff_t(k));
      QXNavmesh* across = nullptr;
      uint16_t other = 0xFFFF;
      int32_t otherEdge = -1;
      if (link.triangle < navmesh->GetTriangleCount() &&
          navmesh->GetMatchingEdge(link.triangle, link.edge, across, other, otherEdge) && across != nullptr &&
          otherEdge >= 0) {
        neighbours.push_back(NavmeshEdgeRef{across->GetNavmeshID(), other, uint32_t(otherEdge)});
      }
    }
  }
  for (const NavmeshEdgeRef& link : neighbours) AddOnce(m_edgeLinks, link);
  return QXEventResult::Continue;
}

// The map owns the task through a pointer, so the returned reference stays valid while other tasks
// are added, until Clear. FindTask searches instead of indexing, so that asking leaves no empty
// entry behind.
ObstacleTaskData& NavMeshObstacleManager::GetOrCreateTask(uint32_t navmeshID) {
  std::unique_ptr<ObstacleTaskData>& task = m_tasks[navmeshID];
  if (!task) task = std::make_unique<ObstacleTaskData>(navmeshID);
  return *task;
}

ObstacleTaskData* NavMeshObstacleManager::FindTask(uint32_t navmeshID) const {
  const auto found = m_tasks.find(navmeshID);
  return found != m_tasks.end() ? found->second.get() : nullptr;
}

// Stores the bare pointer without taking ownership. The list has a spin lock of its own, so adding
// a task does not need the obstacle lock.
void NavMeshObstacleManager::AddProcessedTask(ObstacleTaskData* task) {
  QXSpinLockGuard guard(&m_processedLock);
  m_processedTasks.push_back(task);
}

uint32_t NavMeshObstacleManager::GetProcessedTaskCount() const {
  QXSpinLockGuard guard(&m_processedLock);
  return uint32_t(m_processedTasks.size());
}

void NavMeshObstacleManager::Clear() {
  // The bodies lose the listeners before the manager forgets them, so that
  // no body keeps a listener the manager may delete.
  ReleaseTrackedEntities();
  QXWriteLockHold hold(g_obstacleLock);
  // The navmeshes that cut-in obstacles were queued for take every obstacle out.
  for (const auto& entry : m_closedDoors) {
    const QXNavmeshReferenceObstacleArray& array = *entry.second.Get();
    for (uint32_t i = 0; i < array.m_obstacles.GetSize(); ++i) {
      const QXNavmeshObstacle* obstacle = array.m_obstacles[i].Get();
      for (uint32_t k = 0; obstacle != nullptr && k < obstacle->m_navmeshIDs.GetSize(); ++k) {
        // A temporary task serves only to look up the navmesh by its ID; nothing is added to
        // m_tasks. A navmesh that is not found is passed over.
        ObstacleTaskData task(obstacle->m_navmeshIDs[k]);
        if (QXTSmartPointer<QXNavmesh> navmesh = task.FindNavmesh()) navmesh->RemoveAllObstacles();
      }
    }
  }
  m_openDoors.clear();
  m_closedDoors.clear();
  m_tasks.clear();
  m_doorsToClose.clear();
  m_doorsToOpen.clear();
  m_doorsToForget.clear();
  m_edgeLinks.clear();
  // The entries are bare pointers, so this list must be emptied whenever the tasks are destroyed.
  QXSpinLockGuard guard(&m_processedLock);
  m_processedTasks.clear();
}

void NavMeshObstacleManager::FitObstacleBox(const phxRigidBody& body, bool exterior, QXNavmeshObstacle& out) {
  const hkpRigidBody* kit = body.GetBody();
  hkTransform pose;
  // A body without a Havok body or shape keeps this tiny box, so the fit still yields a valid,
  // nearly pointlike obstacle.
  hkAabb box{{-0.001f, -0.001f, -0.001f, 0.0f}, {0.001f, 0.001f, 0.001f, 0.0f}};
  if (kit != nullptr) {
    pose = kit->getTransform();
    if (const hkpShape* shape = kit->getShape()) shape->getAabb(hkTransform(), 0.001f, box);
  }
  NiPoint3 origin, low, high;
  ConvertPhysicsToWorldUnits(origin, pose.m_translation);
  ConvertPhysicsToWorldUnits(low, box.m_min);
  ConvertPhysicsToWorldUnits(high, box.m_max);
  // The most upright body axis (the later one on a tie) names the heading: the axis after it.
  int upright = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::fabs(Column(pose.m_rotation, i).z) >= std::fabs(Column(pose.m_rotation, upright).z)) upright = i;
  }
  // For an unrotated body the z parts of the axes are 0, 0 and 1, so axis 2 is upright and the
  // heading is axis (2 + 1) % 3 = 0, the x axis. If the upright axis points down, the heading is
  // reversed.
  NiPoint3 heading = Column(pose.m_rotation, (upright + 1) % 3);
  if (Column(pose.m_rotation, upright).z < 0.0f) heading = heading * -1.0f;
  const NiPoint3 up(0, 0, 1);
  // Crossing with up drops the heading's vertical part, which leaves a pure turn about z. For
  // heading (1, 0, 0) this gives y = (0, 1, 0) and x = (1, 0, 0). Only y needs normalizing, since
  // up and y are then perpendicular unit vectors.
  const NiPoint3 y = NormalizedOrSame(up.Cross(heading));
  const NiPoint3 x = up.Cross(y) * -1.0f;
  const NiPoint3 axes[3] = {x, y, up};
  for (int i = 0; i < 3; ++i) {
    out.m_rotation[0][i] = axes[i].x;
    out.m_rotation[1][i] = axes[i].y;
    out.m_rotation[2][i] = axes[i].z;
  }
  // Position and rotation must be set before the corner loop, where out itself converts the
  // corners. The limits start inside out, so that the first corner replaces both ends.
  out.m_position = origin;
  out.m_localMinimum = NiPoint3(FLT_MAX, FLT_MAX, FLT_MAX);
  out.m_localMaximum = NiPoint3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  out.m_worldMinimum = out.m_localMinimum;
  out.m_worldMaximum = out.m_localMaximum;
  // The three bits of the corner number choose low or high for x, y and z: corner 5 (binary 101)
  // takes high x, low y and high z.
  for (int corner = 0; corner < 8; ++corner) {
    const NiPoint3 local((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
    NiPoint3 world = origin + Column(pose.m_rotation, 0) * local.x + Column(pose.m_rotation, 1) * local.y +
                     Column(pose.m_rotation, 2) * local.z;
    if (exterior) {
      if (std::fabs(std::fmod(world.x, 4096.0f)) < kCellBorderNear) world.x += kCellBorderShift;
      if (std::fabs(std::fmod(world.y, 4096.0f)) < kCellBorderNear) world.y += kCellBorderShift;
    }
    // Converted after the border shift, so that the local and the world box are grown from the
    // same corner.
    const NiPoint3 boxed = out.ToLocal(world);
    out.m_localMinimum = NiPoint3(std::min(out.m_localMinimum.x, boxed.x), std::min(out.m_localMinimum.y, boxed.y),
                                  std::min(out.m_localMinimum.z, boxed.z));
    out.m_localMaximum = NiPoint3(std::max(out.m_localMaximum.x, boxed.x), std::max(out.m_localMaximum.y, boxed.y),
                                  std::max(out.m_localMaximum.z, boxed.z));
    out.m_worldMinimum = NiPoint3(std::min(out.m_worldMinimum.x, world.x), std::min(out.m_worldMinimum.y, world.y),
                                  std::min(out.m_worldMinimum.z, world.z));
    out.m_worldMaximum = NiPoint3(std::max(out.m_worldMaximum.x, world.x), std::max(out.m_worldMaximum.y, world.y),
                                  std::max(out.m_worldMaximum.z, world.z));
  }
  out.m_exterior = exterior ? 1 : 0;
  // Milliseconds of a steady clock cut to 32 bits: the value wraps after about 49.7 days and is no
  // time of day.
  out.m_fitTime = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count());
}

void NavMeshObstacleManager::CollectObstacles(const QRNObjectREFR& reference, QXNavmeshReferenceObstacleArray& out,
                                              std::vector<phxRigidBody*>* bodies) {
  const QRNObjectCELL* cell = reference.GetParentCell();
  const bool exterior = cell != nullptr && !cell->IsInterior();
  CollectFrom(reference.Get3D(), exterior, out, bodies);
}

// In an interior only the current cell is searched. Otherwise the cell under the box and its eight
// neighbours are tried, since a box near a border can reach into the next cell. Matches are
// appended; out is not emptied first.
void NavMeshObstacleManager::FindNavmeshes(const QXNavmeshObstacle& box, std::vector<NavMesh*>& out) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  std::vector<QRNObjectCELL*> cells;
  QRNObjectCELL* current = world->GetCurrentCell();
  if (current != nullptr && current->IsInterior()) {
    cells.push_back(current);
  } else if (QRNWorldSpace* space = world->GetWorldSpace()) {
    // The shift rounds down where a division would round toward zero: x = 5000 gives cell 1, and x
    // = -100 gives cell -1, not 0.
    const int32_t cx = int32_t(box.m_position.x) >> 12;
    const int32_t cy = int32_t(box.m_position.y) >> 12;
    for (int32_t gy = cy - 1; gy <= cy + 1; ++gy) {
      for (int32_t gx = cx - 1; gx <= cx + 1; ++gx) {
        QRNObjectCELL* cell = space->GetCellAt(QRNWorldSpace::PackCoordinates(gx, gy));
        if (cell == nullptr || cell->GetLoadState() != 7) continue;
        const NiPoint3 low(float(gx) * 4096.0f, float(gy) * 4096.0f, -FLT_MAX);
        const NiPoint3 high(low.x + 4096.0f, low.y + 4096.0f, FLT_MAX);
        if (Overlaps(low, high, box.m_worldMinimum, box.m_worldMaximum)) cells.push_back(cell);
      }
    }
  }
  for (QRNObjectCELL* cell : cells) {
    for (uint32_t i = 0; i < cell->GetNavMeshCount(); ++i) {
      NavMesh* navmesh = cell->GetNavMeshAt(i);
      NiPoint3 low, high;
      if (navmesh == nullptr || !navmesh->GetBounds(low, high)) continue;
      // A flat navmesh has almost no height, and a door box just above it would miss it. With the
      // floor at z 0 and a box from 2 to 120, the range 0..0 does not overlap but 0..128 does.
      high.z += kNavmeshHeightSlack;
      if (Overlaps(low, high, box.m_worldMinimum, box.m_worldMaximum)) out.push_back(navmesh);
    }
  }
}

namespace {

// The wrapper of the world holding entity, or null.
phxWorld* WorldOf(const hkpEntity* entity) {
  // The cast is valid only for a world whose m_userData holds its phxWorld. A null result makes
  // the callers go on without a world lock.
  hkpWorld* world = entity != nullptr ? entity->getWorld() : nullptr;
  return world != nullptr ? reinterpret_cast<phxWorld*>(world->m_userData) : nullptr;
}

}  // namespace

// The test for a known entity keeps the listeners from being added twice when a body is fitted
// again, for instance after its door opened and closed.
void NavMeshObstacleManager::TrackEntity(phxRigidBody* body) {
  hkpRigidBody* entity = body != nullptr ? body->GetBody() : nullptr;
  if (entity == nullptr || m_trackedEntities.count(entity) != 0) return;
  phxWorld* world = WorldOf(entity);
  if (world != nullptr) world->LockForWrite();
  hkpEntityListenerTable::AddActivationListener(entity, m_deactivationListener.get());
  hkpEntityListenerTable::AddEntityListener(entity, m_removalListener.get());
  if (world != nullptr) world->UnlockWrite();
  // The smart pointer keeps the wrapper alive while it is tracked, so that ReleaseTrackedEntities
  // can still reach the body.
  m_trackedEntities.emplace(entity, NiPointer<phxRigidBody>(body));
}

// The world is looked up again for each body, because a body may have left its world since it was
// tracked.
void NavMeshObstacleManager::ReleaseTrackedEntities() {
  for (const auto& entry : m_trackedEntities) {
    auto* entity = const_cast<hkpEntity*>(entry.first);
    phxWorld* world = WorldOf(entity);
    if (world != nullptr) world->LockForWrite();
    hkpEntityListenerTable::RemoveActivationListener(entity, m_deactivationListener.get());
    hkpEntityListenerTable::RemoveEntityListener(entity, m_removalListener.get());
    if (world != nullptr) world->UnlockWrite();
  }
  // Drops the references only after all listeners are off; dropped earlier, a body could be
  // destroyed while the loop still needs it.
  m_trackedEntities.clear();
}

// The pointer is only compared as a key and never followed.
bool NavMeshObstacleManager::IsTracking(const hkpEntity* entity) const { return m_trackedEntities.count(entity) != 0; }
