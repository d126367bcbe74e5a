/*
 * Queues obstacle and door work for one navmesh, then runs it on a clone, so the source navmesh is
 * not edited here. AddOperation merges each new request with those already queued, and Run sorts
 * what is left, applies it step by step and records a result per operation. The order matters
 * because each step sees the clone as the steps before it left it. The clone, the results and the
 * portal changes stay in the task, which goes to the obstacle manager at the end.
 */
#include "QRNShared/Pathfinding/Obstacle/ObstacleTaskData.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshInfoMap.h"

namespace {

bool IsCutIn(uint32_t code) { return code == ObstacleTaskData::kCutIn || code == ObstacleTaskData::kCutInAgain; }
bool IsTakeOut(uint32_t code) { return code == ObstacleTaskData::kTakeOut || code == ObstacleTaskData::kTakeOutAgain; }

// Uses the box's local extents, so its placement and rotation play no part. The value serves only
// to order operations: a 2 by 3 by 4 box gives 24.
float Volume(const QXNavmeshObstacle& box) {
  const NiPoint3 size = box.m_localMaximum - box.m_localMinimum;
  return size.x * size.y * size.z;
}

// Door removals, take-outs, cut-ins, door additions.
int Group(uint32_t code) {
  // A lower number runs earlier. Code 48 falls through to 3, as would any code not tested here,
  // but AddOperation lets no unknown code into the queue.
  if (code == ObstacleTaskData::kRemoveDoor) return 0;
  if (IsTakeOut(code)) return 1;
  if (IsCutIn(code)) return 2;
  return 3;
}

}  // namespace

QXTSmartPointer<QXNavmesh> ObstacleTaskData::FindNavmesh() const {
  QXTSmartPointer<QXNavmesh> navmesh;
  const QXNavmeshInfoMap* infos = QXNavmeshInfoMap::GetSingletonOrNull();
  const QXNavmeshInfo* info = infos != nullptr ? infos->GetNavmeshInfo(m_navmeshID) : nullptr;
  if (info != nullptr) info->GetNavmesh(navmesh);
  return navmesh;
}

// Merging comes before the navmesh lookup, so false does not mean an unchanged queue: a refused
// take-out may already have dropped the obstacle's cut-ins.
bool ObstacleTaskData::AddOperation(const QXTSmartPointer<QXNavmeshObstacle>& obstacle, uint32_t code) {
  if (!obstacle) return false;
  const auto holds = [this, &obstacle](auto matches) {
    for (uint32_t i = 0; i < m_operations.GetSize(); ++i) {
      // Obstacles match by pointer, not by shape or reference ID: two equal boxes in separate
      // objects count as different.
      if (m_operations[i].obstacle.Get() == obstacle.Get() && matches(m_operations[i].code)) return true;
    }
    return false;
  };
  if (IsCutIn(code)) {
    if (holds(IsCutIn)) return false;
  } else if (IsTakeOut(code)) {
    // Walks from the end because RemoveRange shifts later entries down; going forward would skip
    // the entry after a removed one.
    for (uint32_t i = m_operations.GetSize(); i-- > 0;) {
      if (m_operations[i].obstacle.Get() == obstacle.Get() && IsCutIn(m_operations[i].code)) {
        m_operations.RemoveRange(i, 1);
      }
    }
    // The cut-ins are gone by now, so a match here is a queued take-out or door operation on the
    // same obstacle.
    if (holds([](uint32_t) { return true; })) return false;
  } else if (code == kAddDoor || code == kRemoveDoor) {
    if (holds([code](uint32_t queued) { return queued == code; })) return false;
  } else {
    return false;
  }
  QXTSmartPointer<QXNavmesh> navmesh = FindNavmesh();
  if (!navmesh) return false;
  Operation entry;
  entry.obstacle = obstacle;
  entry.code = code;
  entry.navmesh = navmesh;
  m_operations.Add(entry);
  return true;
}

void ObstacleTaskData::SortOperations(const QXNavmesh& navmesh) {
  std::vector<Operation> sorted;
  for (uint32_t i = 0; i < m_operations.GetSize(); ++i) sorted.push_back(m_operations[i]);
  std::stable_sort(sorted.begin(), sorted.end(), [&navmesh](const Operation& a, const Operation& b) {
    const int ga = Group(a.code), gb = Group(b.code);
    if (ga != gb) return ga < gb;
    const QXNavmeshObstacle& x = *a.obstacle.Get();
    const QXNavmeshObstacle& y = *b.obstacle.Get();
    // A higher index in the navmesh's obstacles goes first: with cuts at 2 and 5, the one at 5 is
    // taken out before the one at 2. The smaller volume goes first when the indexes are equal.
    if (ga == 1) {
      const int32_t px = navmesh.FindObstacle(x), py = navmesh.FindObstacle(y);
      if (px != py) return px > py;
      return Volume(x) < Volume(y);
    }
    // Boxes of one reference stay together, larger first: ID 10 with volumes 8 and 27 and ID 12
    // with volume 64 run as 27, 8, 64.
    if (ga == 2 && x.m_referenceID != y.m_referenceID) return x.m_referenceID < y.m_referenceID;
    // Calling door removals equal makes the stable sort keep them in queue order.
    if (ga == 0) return false;
    return Volume(x) > Volume(y);
  });
  m_operations.Clear(false);
  for (const Operation& entry : sorted) m_operations.Add(entry);
}

void ObstacleTaskData::Run() {
  // The ID is padded to eight hex digits: 0x1234 gives "ObstacleTaskData NavMesh 0x00001234".
  std::snprintf(m_label, sizeof(m_label), "ObstacleTaskData NavMesh 0x%08x", m_navmeshID);
  QXTSmartPointer<QXNavmesh> source = FindNavmesh();
  // The cast gives null both for a navmesh that is gone and for one that is not a NavMesh, so
  // either case fails every operation.
  const auto* form = dynamic_cast<const NavMesh*>(source.Get());
  if (form == nullptr) {
    for (uint32_t i = 0; i < m_operations.GetSize(); ++i) m_operations[i].result = kFailed;
  } else {
    auto* copy = new NavMesh();
    m_workingCopy = QXTSmartPointer<QXNavmesh>(copy);
    form->CloneNavMeshInto(*copy);
    // The copy's cuts are its own: taking them out changes nothing of the navmesh.
    copy->DetachCutRecords();
    // Needs the filled clone, since take-outs are ordered by their index in it, and must come
    // before the first operation changes it.
    SortOperations(*copy);
    for (uint32_t i = 0; i < m_portals.changedPortals.GetSize(); ++i) m_portals.changedPortals[i].info = 0;
    for (uint32_t i = 0; i < m_portals.removedPortals.GetSize(); ++i) m_portals.removedPortals[i].info = 0;
    // A failed operation does not stop the run; the later ones are still tried and get results of
    // their own.
    for (uint32_t i = 0; i < m_operations.GetSize(); ++i) {
      Operation& entry = m_operations[i];
      QXNavmeshObstacle& box = *entry.obstacle.Get();
      bool applied = false;
      if (IsCutIn(entry.code)) {
        applied = copy->ApplyObstacle(box, m_portals);
      } else if (IsTakeOut(entry.code)) {
        applied = copy->RemoveObstacle(box, m_portals);
      } else if (entry.code == kAddDoor) {
        const QXTSmartPointer<QXPathingDoor> door(PathingDoor::CreateForFormID(box.m_referenceID));
        applied = copy->AddClosedDoor(door, &box);
      } else if (entry.code == kRemoveDoor) {
        const QXTSmartPointer<QXPathingDoor> door(PathingDoor::CreateForFormID(box.m_referenceID));
        applied = copy->RemoveClosedDoor(*door.Get());
      }
      entry.result = applied ? kApplied : kFailed;
    }
    // Stamped after the loop so that entries added by the operations get the navmesh's ID too.
    for (uint32_t i = 0; i < m_portals.changedPortals.GetSize(); ++i) m_portals.changedPortals[i].info = m_navmeshID;
    for (uint32_t i = 0; i < m_portals.removedPortals.GetSize(); ++i) m_portals.removedPortals[i].info = m_navmeshID;
  }
  // Reached on failure as well, so the manager, if it exists, gets the task back with its results
  // filled in.
  if (NavMeshObstacleManager* manager = NavMeshObstacleManager::GetSingletonOrNull()) manager->AddProcessedTask(this);
}
