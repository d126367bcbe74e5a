/*
 * Builds a queue as a linked list whose first node is a dummy: Push links a node after the last
 * one, and Pop moves the head one node on, making that node the new dummy. Before a thread reads
 * through a node it names it in a hazard entry and checks that the head or tail has not moved. Old
 * dummies go to the popping thread's retired list, and Scan frees those that no hazard entry
 * names. The tail may lag behind, and both operations help it along.
 */
#include "QXMain/LockFreeQueue.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"

#include <cstring>

namespace {

constexpr int kCoreTaskContext = 5;

template <class T>
T* Load(T* const* word) {
  return __atomic_load_n(word, __ATOMIC_SEQ_CST);
}

template <class T>
bool CompareExchange(T** word, T* expected, T* desired) {
  return __atomic_compare_exchange_n(word, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

template <class T>
void Store(T** word, T* value) {
  __atomic_store_n(word, value, __ATOMIC_SEQ_CST);
}

}  // namespace

LockFreeQueue::LockFreeQueue(uint32_t maxThreads, uint32_t retireThreshold)
    : m_maxThreads(maxThreads), m_retireThreshold(retireThreshold > 0 ? retireThreshold : 1) {
  MemoryContextTracker context(kCoreTaskContext, true, __FILE__, __LINE__);
  const size_t hazardBytes = sizeof(Node*) * 2 * (maxThreads > 0 ? maxThreads : 1);
  m_hazards = static_cast<Node**>(MemoryManager::GetSingleton().Allocate(hazardBytes, 0, false));
  std::memset(m_hazards, 0, hazardBytes);
  // With the dummy in place head and tail are never null, so neither Push nor Pop needs a case for
  // an empty list.
  Node* dummy = AllocateNode(nullptr);
  m_head = dummy;
  m_tail = dummy;
  m_interfaces = new ThreadSpecificInterfaceManager(maxThreads);
}

LockFreeQueue::~LockFreeQueue() {
  MemoryManager& memory = MemoryManager::GetSingleton();
  const uint32_t interfaceCount = m_interfaces->GetInterfaceCount();
  for (uint32_t i = 0; i < interfaceCount; ++i) {
    Interface* self = static_cast<Interface*>(m_interfaces->GetInterfaceAt(i));
    if (self == nullptr) continue;
    Store(&self->m_hazards[0], static_cast<Node*>(nullptr));
    Store(&self->m_hazards[1], static_cast<Node*>(nullptr));
  }
  // The entries of all interfaces are cleared before this loop, because a node still named by one
  // would survive each Scan and the inner loop would not end.
  for (uint32_t i = 0; i < interfaceCount; ++i) {
    Interface* self = static_cast<Interface*>(m_interfaces->GetInterfaceAt(i));
    if (self == nullptr) continue;
    while (self->m_retiredCount != 0) Scan(self);
    memory.Deallocate(self, false);
  }
  delete m_interfaces;
  // The chain from the dummy head: every node after it holds a queued reference.
  Node* node = m_head;
  bool dummy = true;
  while (node != nullptr) {
    Node* next = node->m_next;
    // Pop leaves the pointer in the node that becomes the dummy, though its reference has gone to
    // the caller; releasing it here would drop it twice.
    QXTask* value = dummy ? nullptr : node->m_value;
    FreeNode(node);
    if (value != nullptr) value->DecRefCount();
    node = next;
    dummy = false;
  }
  memory.Deallocate(m_hazards, false);
}

void* LockFreeQueue::CreateInterface(uint32_t threadIndex) {
  MemoryContextTracker context(kCoreTaskContext, true, __FILE__, __LINE__);
  Interface* self = static_cast<Interface*>(MemoryManager::GetSingleton().Allocate(sizeof(Interface), 0, false));
  self->m_hazards = &m_hazards[2 * threadIndex];
  self->m_retired = nullptr;
  self->m_retiredCount = 0;
  return self;
}

LockFreeQueue::Node* LockFreeQueue::AllocateNode(QXTask* value) {
  MemoryContextTracker context(kCoreTaskContext, true, __FILE__, __LINE__);
  Node* node = static_cast<Node*>(MemoryManager::GetSingleton().Allocate(sizeof(Node), 0, false));
  node->m_value = value;
  if (value != nullptr) value->IncRefCount();
  node->m_next = nullptr;
  node->m_retiredLink = nullptr;
  return node;
}

// The value reference has moved out by the time a node is freed.
void LockFreeQueue::FreeNode(Node* node) { MemoryManager::GetSingleton().Deallocate(node, false); }

bool LockFreeQueue::Push(QXTask* task) {
  Interface* self = GetThreadInterface();
  if (self == nullptr) return false;
  Node* node = AllocateNode(task);
  for (;;) {
    Node* tail = Load(&m_tail);
    Store(&self->m_hazards[0], tail);
    // Only a tail seen again after the hazard entry was written is known to be guarded in time;
    // otherwise another thread may have retired and freed it in between.
    if (Load(&m_tail) != tail) continue;
    Node* next = Load(&tail->m_next);
    if (Load(&m_tail) != tail) continue;
    if (next != nullptr) {
      CompareExchange(&m_tail, tail, next);  // help a lagging tail along
      continue;
    }
    if (CompareExchange(&tail->m_next, static_cast<Node*>(nullptr), node)) {
      CompareExchange(&m_tail, tail, node);
      break;
    }
  }
  Store(&self->m_hazards[0], static_cast<Node*>(nullptr));
  return true;
}

bool LockFreeQueue::Pop(QXTaskPtr& out) {
  Interface* self = GetThreadInterface();
  if (self == nullptr) return false;
  bool taken = false;
  QXTask* value = nullptr;
  for (;;) {
    Node* head = Load(&m_head);
    Store(&self->m_hazards[0], head);
    if (Load(&m_head) != head) continue;
    Node* tail = Load(&m_tail);
    Node* next = Load(&head->m_next);
    Store(&self->m_hazards[1], next);
    // An unchanged head also shows that next was not yet retired when its entry was written, since
    // a node is retired only after the head has moved past it.
    if (Load(&m_head) != head) continue;
    if (next == nullptr) break;
    // The tail lags on the dummy although a node follows it. It must move first, or the head would
    // pass it and the tail would name a retired node.
    if (head == tail) {
      CompareExchange(&m_tail, tail, next);
      continue;
    }
    value = Load(&next->m_value);
    if (CompareExchange(&m_head, head, next)) {
      // next is the new dummy; its reference now belongs to the caller.
      Store(&self->m_hazards[0], static_cast<Node*>(nullptr));
      Store(&self->m_hazards[1], static_cast<Node*>(nullptr));
      // Both of this thread's entries are cleared by now, since Retire may scan at once and would
      // keep head if it were still named.
      Retire(self, head);
      taken = true;
      break;
    }
  }
  Store(&self->m_hazards[0], static_cast<Node*>(nullptr));
  Store(&self->m_hazards[1], static_cast<Node*>(nullptr));
  if (taken) {
    out = value;
    if (value != nullptr) value->DecRefCount();  // out holds its own now
  }
  return taken;
}

void LockFreeQueue::Clear() {
  QXTaskPtr task;
  while (Pop(task)) task = nullptr;
}

void LockFreeQueue::Retire(Interface* self, Node* node) {
  node->m_retiredLink = self->m_retired;
  self->m_retired = node;
  ++self->m_retiredCount;
  if (self->m_retiredCount >= m_retireThreshold) Scan(self);
}

void LockFreeQueue::Scan(Interface* self) {
  Node* list = self->m_retired;
  self->m_retired = nullptr;
  self->m_retiredCount = 0;
  if (list == nullptr) return;
  MemoryContextTracker context(kCoreTaskContext, true, __FILE__, __LINE__);
  const uint32_t hazardCount = 2 * m_maxThreads;
  ScrapHeap* scrap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  Node** copy = static_cast<Node**>(scrap->Allocate(sizeof(Node*) * hazardCount, 0));
  if (copy == nullptr) {
    self->m_retired = list;
    // Without scratch memory nothing is freed: the list goes back whole and is counted again, so a
    // later Retire tries once more.
    for (Node* node = list; node != nullptr; node = node->m_retiredLink) ++self->m_retiredCount;
    return;
  }
  // The listed nodes are already unlinked, so a thread that names one after this copy fails its
  // check of head or tail and does not read it.
  for (uint32_t i = 0; i < hazardCount; ++i) copy[i] = Load(&m_hazards[i]);
  while (list != nullptr) {
    Node* node = list;
    list = node->m_retiredLink;
    bool guarded = false;
    for (uint32_t i = 0; i < hazardCount && !guarded; ++i) guarded = copy[i] == node;
    if (guarded) {
      node->m_retiredLink = self->m_retired;
      self->m_retired = node;
      ++self->m_retiredCount;
    } else {
      FreeNode(node);
    }
  }
  scrap->Deallocate(copy);
}
