#pragma once
// hkbContext: what a behaviour graph's nodes see while they activate, update,
// generate and handle events: the character, its physics world (null when
// none), the queue raised events go to (the context's own when set, else the
// character's) and the graph whose local event ids the nodes use.

#include "Platform/Havok/hkbEventQueue.h"

class hkbBehaviorGraph;
class hkbCharacter;
class hkpWorld;

struct hkbContext {
  hkbContext(hkbCharacter* character, hkpWorld* world) : m_character(character), m_world(world) {}

  // The queue events go to; null without a character or queue.
  hkbEventQueue* GetEventQueue() const;
  // Queues an event of the current graph's local id (translated to the
  // project's through its event map); ids without a project id are dropped.
  void RaiseLocalEvent(int32_t localId, hkReferencedObject* payload, const hkbNode* sender) const;
  // The project id of a local event id of the current graph (the id itself
  // without a map).
  int32_t ToGlobalEvent(int32_t localId) const;

  hkbCharacter* m_character = nullptr;
  hkpWorld* m_world = nullptr;
  hkbEventQueue* m_eventQueue = nullptr;  // not owned; null uses the character's
  const hkbBehaviorGraph* m_graph = nullptr;
  // Set by HandleEvent when a node acted on the event.
  bool m_eventHandled = false;
  // Bits nodes set for the graph's owner (FLAG_ACTIVE_NODES_CHANGED: a node
  // changed which children it runs).
  static constexpr uint32_t FLAG_ACTIVE_NODES_CHANGED = 2;
  uint32_t m_flags = 0;
};
