#pragma once
// QXScript::CallMessageQueue: the machine's queue of call and return
// messages for the update: first in, first out, over a fixed pool of 1,024
// nodes that the queue owns (the pool with its own lock word and free list).
// A push that finds no free node fails; the machine then keeps the message
// in its overflow list. Messages hold their references while queued.

#include <cstdint>

#include "QXCore/QXNonReentrantSpinLock.h"
#include "QXCore/QXTCommonStaticMessageQueue.h"
#include "QXScript/QXScriptInternalIFuncCallQuery.h"
#include "QXScript/QXScriptStack.h"

namespace QXScript {

// A call (kind 1, with its query) or a return (kind 2, no query) of a stack.
struct CallMessage {
  enum Kind : uint32_t { kCall = 1, kReturn = 2 };
  uint32_t m_kind = kCall;
  QXScriptStack::Pointer m_stack;
  QXScriptInternalIFuncCallQuery::Pointer m_query;
};

class CallMessageQueue : public QXTCommonStaticMessageQueue<CallMessage> {
 public:
  static constexpr uint32_t kPoolSize = 1024;

  CallMessageQueue();
  ~CallMessageQueue() override;
  CallMessageQueue(const CallMessageQueue&) = delete;
  CallMessageQueue& operator=(const CallMessageQueue&) = delete;

  // Messages queued; read under the queue's word by its steps only, so an
  // outside read is a snapshot.
  uint32_t GetCount() const { return __atomic_load_n(&m_count, __ATOMIC_RELAXED); }

 protected:
  bool PushStep(const CallMessage& message) override;
  // Moves the first message out.
  bool PopStep(CallMessage& message) override;

 private:
  struct Node {
    CallMessage m_message;
    Node* m_next = nullptr;
  };
  Node* TakeNode();
  void GiveNode(Node* node);

  Node* m_pool;
  QXNonReentrantSpinLock m_poolLock;
  Node* m_free = nullptr;
  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  uint32_t m_count = 0;
};

}  // namespace QXScript
