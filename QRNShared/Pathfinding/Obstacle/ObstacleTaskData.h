#pragma once
// ObstacleTaskData: the obstacle work queued for one navmesh: cut obstacles
// in (16, 17), take them out (32, 33), add a door's closed-door marks (48) or
// remove them (64). Run applies the operations in their run order to a
// private working copy of the navmesh, so it may run on a tasklet worker,
// and hands the task back to the obstacle manager. The navmesh is named by
// its ID and looked up when used: a deleted navmesh leaves nothing dangling.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXCore/Win32/QXWin32TaskletManager.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshObstacle.h"
#include "QXPathfinding/QXNavmeshObstacleCutter.h"
#include "QXSystem/QXTSmartPointer.h"

class ObstacleTaskData : public QXWin32TaskletData {
 public:
  enum Code : uint32_t {
    kCutIn = 16,
    kCutInAgain = 17,
    kTakeOut = 32,
    kTakeOutAgain = 33,
    kAddDoor = 48,
    kRemoveDoor = 64,
  };
  enum Result : uint32_t { kApplied = 0, kFailed = 1 };
  struct Operation {
    QXTSmartPointer<QXNavmeshObstacle> obstacle;
    uint32_t code = 0;
    uint32_t result = kFailed;
    QXTSmartPointer<QXNavmesh> navmesh;
  };

  explicit ObstacleTaskData(uint32_t navmeshID) : m_navmeshID(navmeshID) {}

  // Queues an operation, merging it with those queued: a cut-in is refused
  // when one is queued for the obstacle; a take-out drops the obstacle's
  // cut-ins and is refused when another of its operations stays; a door
  // operation is refused when the same one is queued. False too for an
  // unknown code or when the navmesh is gone.
  bool AddOperation(const QXTSmartPointer<QXNavmeshObstacle>& obstacle, uint32_t code);
  // Sorts the operations stably into their run order for navmesh: door
  // removals, take-outs (latest cut first), cut-ins (by reference ID), door additions.
  void SortOperations(const QXNavmesh& navmesh);
  // Applies the operations to a working copy of the navmesh (every result 1
  // when the navmesh is gone) and hands the task to the obstacle manager.
  void Run() override;

  // The navmesh, looked up by its ID; null when it is gone.
  QXTSmartPointer<QXNavmesh> FindNavmesh() const;
  uint32_t GetNavmeshID() const { return m_navmeshID; }
  const char* GetLabel() const { return m_label; }
  const QXTArray<Operation>& GetOperations() const { return m_operations; }
  const QXTSmartPointer<QXNavmesh>& GetWorkingCopy() const { return m_workingCopy; }
  const QXNavmeshObstacleScratch& GetPortalChanges() const { return m_portals; }

 private:
  uint32_t m_navmeshID;
  QXTSmartPointer<QXNavmesh> m_workingCopy;
  QXTArray<Operation> m_operations;
  QXNavmeshObstacleScratch m_portals;
  char m_label[256] = {};
};
