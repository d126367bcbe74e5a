#pragma once
// hkbEvent and hkbEventQueue: the behaviour kit's events (a project-wide
// event id, an optional counted payload, the node that sent it) and the
// first-in first-out queue they wait in until the graph handles them. A
// queue may carry a symbol map that translates its ids to the project's.

#include <cstdint>
#include <cstddef>
#include <deque>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkbSymbolIdMap.h"

class hkbNode;

class hkbEvent {
 public:
  hkbEvent() = default;
  hkbEvent(int32_t id, hkReferencedObject* payload, const hkbNode* sender);
  hkbEvent(const hkbEvent& other);
  hkbEvent& operator=(const hkbEvent& other);
  ~hkbEvent();

  int32_t GetId() const { return m_id; }
  hkReferencedObject* GetPayload() const { return m_payload; }
  const hkbNode* GetSender() const { return m_sender; }
  void SetId(int32_t id) { m_id = id; }

 private:
  int32_t m_id = -1;
  hkReferencedObject* m_payload = nullptr;  // counted
  const hkbNode* m_sender = nullptr;
};

class hkbEventQueue {
 public:
  void Enqueue(const hkbEvent& event) { m_events.push_back(event); }
  bool IsEmpty() const { return m_events.empty(); }
  size_t GetSize() const { return m_events.size(); }
  const hkbEvent& Get(size_t i) const { return m_events[i]; }
  hkbEvent Dequeue() {
    hkbEvent event = m_events.front();
    m_events.pop_front();
    return event;
  }
  void Clear() { m_events.clear(); }
  // Takes the events from position first on out of the queue (in order).
  std::vector<hkbEvent> TakeFrom(size_t first) {
    std::vector<hkbEvent> taken;
    if (first >= m_events.size()) return taken;
    taken.assign(m_events.begin() + std::ptrdiff_t(first), m_events.end());
    m_events.erase(m_events.begin() + std::ptrdiff_t(first), m_events.end());
    return taken;
  }
  // Drops events without an id (-1 and below), keeping the order.
  void CleanUp();
  void SetSymbolIdMap(const hkbSymbolIdMap* map) { m_symbolIdMap = map; }
  const hkbSymbolIdMap* GetSymbolIdMap() const { return m_symbolIdMap; }

 private:
  std::deque<hkbEvent> m_events;
  const hkbSymbolIdMap* m_symbolIdMap = nullptr;  // not owned
};
