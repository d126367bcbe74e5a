/*
 * Links queued messages through nodes taken from one fixed array and gives each node back once its
 * message is popped. The pool lock guards only the free list; the steps change the head, tail and
 * count without taking a lock themselves.
 */
#include "QXScript/CallMessageQueue.h"

namespace QXScript {

CallMessageQueue::CallMessageQueue() : m_pool(new Node[kPoolSize]) {
  // Given back last to first, so the free list starts at m_pool[0].
  for (uint32_t i = kPoolSize; i > 0; --i) GiveNode(&m_pool[i - 1]);
}

CallMessageQueue::~CallMessageQueue() { delete[] m_pool; }

CallMessageQueue::Node* CallMessageQueue::TakeNode() {
  m_poolLock.Lock();
  Node* node = m_free;
  if (node != nullptr) m_free = node->m_next;
  m_poolLock.Unlock();
  if (node != nullptr) node->m_next = nullptr;
  return node;
}

void CallMessageQueue::GiveNode(Node* node) {
  m_poolLock.Lock();
  node->m_next = m_free;
  m_free = node;
  m_poolLock.Unlock();
}

bool CallMessageQueue::PushStep(const CallMessage& message) {
  Node* node = TakeNode();
  if (node == nullptr) return false;
  node->m_message = message;
  if (m_tail != nullptr) {
    m_tail->m_next = node;
  } else {
    m_head = node;
  }
  m_tail = node;
  __atomic_store_n(&m_count, m_count + 1, __ATOMIC_RELAXED);
  return true;
}

bool CallMessageQueue::PopStep(CallMessage& message) {
  Node* node = m_head;
  if (node == nullptr) return false;
  m_head = node->m_next;
  // Without this reset the next push would link onto a node already given back.
  if (m_head == nullptr) m_tail = nullptr;
  message.m_kind = node->m_message.m_kind;
  message.m_stack = node->m_message.m_stack;
  message.m_query = node->m_message.m_query;
  // A free node must not keep the stack and query referenced until its next use.
  node->m_message.m_stack.Release();
  node->m_message.m_query.Release();
  __atomic_store_n(&m_count, m_count - 1, __ATOMIC_RELAXED);
  GiveNode(node);
  return true;
}

}  // namespace QXScript
