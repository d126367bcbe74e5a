#pragma once
// QXNavmeshInfoSearch: the high-level search: a chain of navmesh infos from
// the start's to the goal's over shared edges and doors, without loading a
// navmesh. The plain goal test stops at the goal info; the precomputed one
// also at any info on the precomputed road paths (flag 0x40). Built on the
// caller's stack for one FindPath; reads the infos and the navmesh info map
// without locks (the caller keeps them unchanged meanwhile).

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/AStarSearch.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXSystem/QXTSmartPointer.h"

class IPathingDoorFilter;
class QXNavmeshInfo;

// The node map's hash of an info pointer: its bits mixed, no CRC.
struct QXNavmeshInfoKeyHash {
  static uint32_t Hash(const QXNavmeshInfo* key) {
    const uint64_t mixed = (reinterpret_cast<uintptr_t>(key) >> 3) * 0x9E3779B97F4A7C15ull;
    return uint32_t(mixed >> 32);
  }
  static bool IsEqual(const QXNavmeshInfo* a, const QXNavmeshInfo* b) { return a == b; }
};

class QXNavmeshInfoSearch
    : public AStarSearch<QXNavmeshInfo*, QXTSmartPointer<QXPathingDoor>, QXNavmeshInfo*, QXNavmeshInfoKeyHash> {
 public:
  enum class GoalTest { kGoalInfo, kGoalOrPrecomputedNode };
  // Door modes: 0 skips a door the filter refuses, 1 goes on, 2 prices it
  // fMinimalUsePathingCost. Without a filter doors count only in mode 1.
  static constexpr int kSkipRefusedDoors = 0;
  static constexpr int kUseRefusedDoors = 1;
  static constexpr int kPriceRefusedDoors = 2;

  explicit QXNavmeshInfoSearch(GoalTest test = GoalTest::kGoalInfo) : m_goalTest(test) {}

  // True when the goal test was met; otherwise nodes and links hold the path
  // to the node nearest the goal by heuristic. reverse: the search runs from
  // the goal back, so the filter is asked about each door's other side.
  bool FindPath(IPathingDoorFilter* doorFilter, const NiPoint3& startPosition, QXNavmeshInfo* startInfo,
                const NiPoint3& goalPosition, QXNavmeshInfo* goalInfo, DataArray& nodes, LinkArray& links,
                int doorMode, bool reverse);

 protected:
  void Expand(Node& node, NeighbourArray& out) override;
  bool IsGoal(const Node& node) const override;

 private:
  float Heuristic(const NiPoint3& from) const;
  const NiPoint3& PositionOf(const QXNavmeshInfo* info, bool asNeighbour) const;
  void ExpandDoors(Node& node, const NiPoint3& position, NeighbourArray& out);

  GoalTest m_goalTest;
  NiPoint3 m_startPosition;
  QXNavmeshInfo* m_startInfo = nullptr;
  NiPoint3 m_goalPosition;
  QXNavmeshInfo* m_goalInfo = nullptr;
  IPathingDoorFilter* m_doorFilter = nullptr;
  int m_doorMode = kSkipRefusedDoors;
  bool m_useDistanceHeuristic = false;
  bool m_reverse = false;
};
