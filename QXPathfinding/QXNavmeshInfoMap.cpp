#include "QXPathfinding/QXNavmeshInfoMap.h"

#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

// The walk's queue: a circular doubly linked list on the calling thread's
// scrap heap, freed whole when the walk ends.
class InfoQueue {
 public:
  InfoQueue() : m_heap(MemoryManager::GetSingleton().GetThreadScrapHeap()) {}
  ~InfoQueue() {
    while (!IsEmpty()) TakeFirst();
  }
  InfoQueue(const InfoQueue&) = delete;
  InfoQueue& operator=(const InfoQueue&) = delete;

  bool Push(QXNavmeshInfo* info) {
    if (m_heap == nullptr) return false;
    void* block = m_heap->Allocate(sizeof(Node), alignof(Node));
    if (block == nullptr) return false;
    Node* node = static_cast<Node*>(block);
    node->info = info;
    if (m_first == nullptr) {
      node->next = node->previous = node;
      m_first = node;
    } else {
      node->next = m_first;
      node->previous = m_first->previous;
      m_first->previous->next = node;
      m_first->previous = node;
    }
    return true;
  }
  bool IsEmpty() const { return m_first == nullptr; }
  QXNavmeshInfo* TakeFirst() {
    Node* node = m_first;
    QXNavmeshInfo* info = node->info;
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
    if (!m_out.Contains(const_cast<QXNavmeshInfo*>(&from))) QX_REPORT("Source info not in output array, check recursion code");
    if (!preferred || m_out.Contains(&to)) return 0;
    const NiPoint3 d = to.m_centre - m_centre;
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

}  // namespace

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
      if (visitor.VisitEdge(*info, *next, k >= info->m_standardAdjacencyCount) == IVisitor::kContinue) {
        queue.Push(next);
      }
    }
  }
}

void QXNavmeshInfoMap::CollectWithinRadius(QXNavmeshInfo& start, const NiPoint3& centre, float radius,
                                           QXTArray<QXNavmeshInfo*>& out) const {
  out.Add(&start);
  WithinRadiusVisitor visitor(out, centre, radius * radius);
  VisitConnected(start, visitor);
}
