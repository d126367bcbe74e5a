/*
 * Walks the graph of navmesh infos breadth first and lets a visitor decide where it goes on.
 * VisitConnected takes an info from the queue, offers its adjacent infos to the visitor, then
 * hands the info to VisitDoors, which offers the infos behind its doors; what the visitor answers
 * with kContinue joins the back of the same queue. CollectWithinRadius runs this walk with a
 * visitor whose output array doubles as the record of what was seen, so start has to be in that
 * array before the walk begins.
 */
#include "QXPathfinding/QXNavmeshInfoMap.h"

#include <cstdio>

#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXPathfinding/QXPathingLocation.h"

namespace {

// The walk's queue: a circular doubly linked list on the calling thread's
// scrap heap, freed whole when the walk ends.
class InfoQueue final : public QXNavmeshInfoMap::InfoQueueLink {
 public:
  InfoQueue() : m_heap(MemoryManager::GetSingleton().GetThreadScrapHeap()) {}
  ~InfoQueue() {
    while (!IsEmpty()) TakeFirst();
  }
  InfoQueue(const InfoQueue&) = delete;
  InfoQueue& operator=(const InfoQueue&) = delete;

  bool Push(QXNavmeshInfo* info) override {
    if (m_heap == nullptr) return false;
    void* block = m_heap->Allocate(sizeof(Node), alignof(Node));
    if (block == nullptr) return false;
    Node* node = static_cast<Node*>(block);
    node->info = info;
    if (m_first == nullptr) {
      node->next = node->previous = node;
      m_first = node;
    } else {
      // m_first->previous is the tail, so an append needs no search. With A and B queued, C is
      // linked between B and A while m_first stays at A, which keeps the order first in, first
      // out.
      node->next = m_first;
      node->previous = m_first->previous;
      m_first->previous->next = node;
      m_first->previous = node;
    }
    return true;
  }
  bool IsEmpty() const { return m_first == nullptr; }
  // The list must not be empty: the first node is read without a test, so callers ask IsEmpty
  // before. The info is not owned here; just the node goes back to the heap.
  QXNavmeshInfo* TakeFirst() {
    Node* node = m_first;
    QXNavmeshInfo* info = node->info;
    // A node that is its own neighbour is the last one. Unlinking it the usual way would leave
    // m_first pointing at the freed node.
    if (node->next == node) {
      m_first = nullptr;
    } else {
      node->previous->next = node->next;
      node->next->previous = node->previous;
      m_first = node->next;
    }
    m_heap->Deallocate(node);
    return info;
  }

 private:
  struct Node {
    Node* next;
    Node* previous;
    QXNavmeshInfo* info;
  };
  ScrapHeap* m_heap;
  Node* m_first = nullptr;
};

// Takes the preferred neighbours whose centres lie within the radius; never
// passes a door.
class WithinRadiusVisitor final : public QXNavmeshInfoMap::IVisitor {
 public:
  WithinRadiusVisitor(QXTArray<QXNavmeshInfo*>& out, const NiPoint3& centre, float squaredRadius)
      : m_out(out), m_centre(centre), m_squaredRadius(squaredRadius) {}

  int VisitEdge(const QXNavmeshInfo& from, QXNavmeshInfo& to, bool preferred) override {
    // Infos enter the queue as start or after m_out.Add, so from is expected in the array already.
    if (!m_out.Contains(const_cast<QXNavmeshInfo*>(&from))) QX_REPORT("Source info not in output array, check recursion code");
    // The Contains test is what ends a walk over a graph with loops: an info is added once and so
    // queued once.
    if (!preferred || m_out.Contains(&to)) return 0;
    const NiPoint3 d = to.m_centre - m_centre;
    // Squares are compared and the limit itself is inside: with radius 10, a centre 6 away in x
    // and 8 in y gives 100, which is not above 100, and is taken. A refused info is not walked
    // through either, so one within the radius that can be reached solely through infos outside it
    // is left out.
    if (d.x * d.x + d.y * d.y + d.z * d.z > m_squaredRadius) return 0;
    m_out.Add(&to);
    return kContinue;
  }
  int VisitDoor(const QXNavmeshInfo&, const QXPathingDoor&, const QXPathingDoor&, QXNavmeshInfo&) override {
    return 0;
  }

 private:
  QXTArray<QXNavmeshInfo*>& m_out;
  NiPoint3 m_centre;
  float m_squaredRadius;
};

constexpr size_t kDoorNameSize = 260;

void DescribeDoor(const QXPathingDoor* door, char (&name)[kDoorNameSize]) {
  if (door == nullptr) {
    std::snprintf(name, sizeof name, "%s", "<Unknown Door>");
  } else {
    door->GetDescription(name, sizeof name);
  }
}

}  // namespace

void QXNavmeshInfoMap::VisitDoors(QXNavmeshInfo& info, IVisitor& visitor, InfoQueueLink& queue) const {
  for (uint32_t j = 0; j < info.m_doorCount; ++j) {
    const QXPathingDoor* door = info.m_doors != nullptr ? info.m_doors[j].Get() : nullptr;
    if (info.m_doors == nullptr) {
      // Reported, and the entry skipped rather than read.
      QX_REPORT("Connected Door array NULL or index out of bounds.");
      continue;
    }
    char description[kDoorNameSize];
    char doorName[kDoorNameSize];
    bool duplicate = false;
    // Looks back over the earlier entries, so the first of two equal doors is visited and the
    // later one skipped. A null entry matches nothing.
    for (uint32_t k = 0; door != nullptr && k < j && !duplicate; ++k) {
      const QXPathingDoor* earlier = info.m_doors[k].Get();
      duplicate = earlier != nullptr && earlier->IsSameDoor(*door);
    }
    if (duplicate) {
      info.GetDescription(description, sizeof description);
      DescribeDoor(door, doorName);
      ReportWarning(WarningCategory::Pathfinding, "NavmeshInfo %s: Duplicate door %s at index %d", description, doorName,
                    int(j));
      continue;
    }
    QXPathingLocation location;
    QXTSmartPointer<QXPathingDoor> otherSide;
    // The order counts: && stops at the first failure, so location is filled before it is
    // resolved.
    const bool found = door != nullptr && door->GetOtherSideDoorLoc(location) && door->GetOtherSideDoor(otherSide) &&
                       location.ResolveNavMeshInfo();
    if (found) {
      if (!otherSide) {
        QX_REPORT("NULL Matching door, yet GetOtherSideDoor return true");
        continue;
      }
      QXNavmeshInfo* next = location.GetBestNavMeshInfo();
      // A null next is passed over without a warning, as the door itself was resolved.
      if (next != nullptr && visitor.VisitDoor(info, *door, *otherSide.Get(), *next) == IVisitor::kContinue) {
        queue.Push(next);
      }
      continue;
    }
    info.GetDescription(description, sizeof description);
    DescribeDoor(door, doorName);
    char otherName[kDoorNameSize];
    // otherSide is set here when ResolveNavMeshInfo was the step that failed; while it is null,
    // the placeholder name is printed.
    DescribeDoor(otherSide.Get(), otherName);
    ReportWarning(WarningCategory::Pathfinding,
                  "NavmeshInfo %s: Could not find connected navmesh info through door %s (door portal index %d, "
                  "matching door %s)",
                  description, doorName, int(j), otherName);
  }
}

void QXNavmeshInfoMap::VisitConnected(QXNavmeshInfo& start, IVisitor& visitor) const {
  InfoQueue queue;
  queue.Push(&start);
  while (!queue.IsEmpty()) {
    QXNavmeshInfo* info = queue.TakeFirst();
    for (uint32_t k = 0; k < info->m_adjacencyCount; ++k) {
      const uint32_t id = info->m_adjacent[k];
      QXNavmeshInfo* next = GetNavmeshInfo(id);
      if (next == nullptr) {
        char description[260];
        info->GetDescription(description, sizeof description);
        ReportWarning(WarningCategory::Pathfinding,
                      "Navmeshinfo %s: Could not find adjacent navmeshinfo 0x%08x (portal index %d)", description, id,
                      int(k));
        continue;
      }
      // The standard neighbours come first in m_adjacent and the preferred ones after them: with 5
      // adjacent infos, 3 of them standard, k of 3 and 4 count as preferred.
      if (visitor.VisitEdge(*info, *next, k >= info->m_standardAdjacencyCount) == IVisitor::kContinue) {
        queue.Push(next);
      }
    }
    VisitDoors(*info, visitor, queue);
  }
}

void QXNavmeshInfoMap::CollectWithinRadius(QXNavmeshInfo& start, const NiPoint3& centre, float radius,
                                           QXTArray<QXNavmeshInfo*>& out) const {
  out.Add(&start);
  WithinRadiusVisitor visitor(out, centre, radius * radius);
  VisitConnected(start, visitor);
}
