/*
 * Keeps locations sorted by priority number and passes file requests along them until one
 * succeeds. Nodes move between three singly linked lists: active ones answer requests, pending
 * ones wait for another mount attempt, free ones are kept for reuse. AddLocation mounts and orders
 * through AddWithoutRetry, while the forwarding operations share AskEach. A spin lock guards the
 * lists and stays held while children are called, so a slow child also delays other users of the
 * list.
 */
#include "QXResource/QXResourceLocationList.h"

#include <initializer_list>

namespace QXResource {

// A list still flagged as mounted unmounts its children first, so they must still exist at that
// point. After that just the nodes are freed.
LocationList::~LocationList() {
  UnmountIfMounted();
  for (Node** list : {&m_active, &m_pending, &m_free}) {
    while (*list != nullptr) {
      Node* node = *list;
      *list = node->m_next;
      delete node;
    }
  }
}

LocationList::Node* LocationList::TakeNode() {
  if (m_free != nullptr) {
    Node* node = m_free;
    m_free = node->m_next;
    return node;
  }
  return new Node{nullptr, nullptr, 0};
}

void LocationList::RecycleNode(Node* node) {
  node->m_location = nullptr;
  node->m_next = m_free;
  m_free = node;
}

void LocationList::AddLocation(Location* location, uint32_t priority) {
  if (location == nullptr) {
    return;
  }
  QXSpinLockGuard guard(&m_lock);
  // Locations that failed to mount get another chance first.
  Node* pending = m_pending;
  // Detaching the whole pending list keeps the loop finite, because AddWithoutRetry puts a
  // location that fails again back on m_pending. Recycling the node before the retry lets TakeNode
  // hand the same one out again.
  m_pending = nullptr;
  while (pending != nullptr) {
    Node* node = pending;
    pending = node->m_next;
    Location* retry = node->m_location;
    const uint32_t retryPriority = node->m_priority;
    RecycleNode(node);
    // The location being added is not retried at its old priority; the call after the loop adds it
    // with the new one.
    if (retry != location) {
      AddWithoutRetry(retry, retryPriority);
    }
  }
  AddWithoutRetry(location, priority);
}

void LocationList::AddWithoutRetry(Location* location, uint32_t priority) {
  Node* reused = nullptr;
  Node** link = &m_active;
  // The strict comparison stops in front of equal priorities: adding 5 to 1, 5, 5 gives 1, new, 5,
  // 5. An old node of the same location met on the way is unlinked, so a location is never listed
  // twice.
  while (*link != nullptr && (*link)->m_priority < priority) {
    if ((*link)->m_location == location) {
      reused = *link;
      *link = reused->m_next;
    } else {
      link = &(*link)->m_next;
    }
  }
  if (reused == nullptr) {
    // The old node can also lie at or behind the insertion point, as when a location moves from
    // priority 9 to 2.
    for (Node** scan = link; *scan != nullptr; scan = &(*scan)->m_next) {
      if ((*scan)->m_location == location) {
        reused = *scan;
        *scan = reused->m_next;
        break;
      }
    }
  }
  Node* node = reused != nullptr ? reused : TakeNode();
  node->m_location = location;
  node->m_priority = priority;
  if (!location->IsMounted()) {
    // A failed mount parks the node, with its priority, for the next AddLocation. A node that was
    // active before is already unlinked here, so it cannot sit on both lists.
    if (location->DoMount() != kResultSuccess) {
      node->m_next = m_pending;
      m_pending = node;
      return;
    }
    location->SetMounted(true);
  }
  node->m_next = *link;
  *link = node;
}

Location* LocationList::RemoveLocation(Location* location) {
  QXSpinLockGuard guard(&m_lock);
  for (Node** list : {&m_active, &m_pending}) {
    for (Node** link = list; *link != nullptr; link = &(*link)->m_next) {
      Node* node = *link;
      if (node->m_location != location) {
        continue;
      }
      *link = node->m_next;
      RecycleNode(node);
      if (location->IsMounted()) {
        location->DoUnmount();
        location->SetMounted(false);
      }
      return location;
    }
  }
  return nullptr;
}

uint32_t LocationList::DoMount() {
  QXSpinLockGuard guard(&m_lock);
  for (Node** link = &m_active; *link != nullptr;) {
    Node* node = *link;
    if (!node->m_location->IsMounted()) {
      // Unlike in AddWithoutRetry, a child that fails here is dropped from the list and not kept
      // as pending. The link stays where it is after a removal, since it already points at the
      // next node.
      if (node->m_location->DoMount() != kResultSuccess) {
        *link = node->m_next;
        RecycleNode(node);
        continue;
      }
      node->m_location->SetMounted(true);
    }
    link = &node->m_next;
  }
  return m_active != nullptr ? kResultSuccess : kResultFailed;
}

void LocationList::DoUnmount() {
  QXSpinLockGuard guard(&m_lock);
  for (Node* node = m_active; node != nullptr; node = node->m_next) {
    if (node->m_location->IsMounted()) {
      node->m_location->DoUnmount();
      node->m_location->SetMounted(false);
    }
  }
}

// Returns the first success, otherwise the answer of the last child asked: NotFound followed by
// NotSupported gives NotSupported. An empty list gives kResultNotFound.
template <class Ask>
uint32_t LocationList::AskEach(Ask ask) {
  QXSpinLockGuard guard(&m_lock);
  uint32_t result = kResultNotFound;
  for (Node* node = m_active; node != nullptr; node = node->m_next) {
    result = ask(node->m_location);
    if (result == kResultSuccess) {
      break;
    }
  }
  return result;
}

uint32_t LocationList::CreateStream(const char* name, StreamPtr& out, Location** outLocation, uint8_t flags) {
  return AskEach([&](Location* child) { return child->CreateStream(name, out, outLocation, flags); });
}

uint32_t LocationList::CreateAsyncStream(const char* name, AsyncStreamPtr& out, Location** outLocation,
                                         uint8_t flags) {
  return AskEach([&](Location* child) { return child->CreateAsyncStream(name, out, outLocation, flags); });
}

uint32_t LocationList::TraversePrefix(const char* prefix, LocationTraverser& traverser) {
  // The first child that reports success ends the walk, so the same folder in later children is
  // not visited.
  return AskEach([&](Location* child) { return child->TraversePrefix(prefix, traverser); });
}

uint32_t LocationList::GetInfoWithLocation(const char* name, Info& info, Location** outLocation) {
  return AskEach([&](Location* child) { return child->GetInfoWithLocation(name, info, outLocation); });
}

uint32_t LocationList::GetInfo(const char* name, Info& info) {
  return AskEach([&](Location* child) { return child->GetInfo(name, info); });
}

uint32_t LocationList::Delete(const char* name) {
  return AskEach([&](Location* child) { return child->Delete(name); });
}

uint32_t LocationList::GetActiveLocations(Location** out, uint32_t capacity) {
  QXSpinLockGuard guard(&m_lock);
  uint32_t count = 0;
  for (Node* node = m_active; node != nullptr; node = node->m_next) {
    // Counting goes on past capacity, so a result larger than capacity tells the caller that the
    // array was too small.
    if (count < capacity) {
      out[count] = node->m_location;
    }
    ++count;
  }
  return count;
}

uint32_t LocationList::GetPendingCount() {
  QXSpinLockGuard guard(&m_lock);
  uint32_t count = 0;
  for (Node* node = m_pending; node != nullptr; node = node->m_next) {
    ++count;
  }
  return count;
}

}  // namespace QXResource
