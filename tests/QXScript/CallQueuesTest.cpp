// The machine's call plumbing: the queued call query and the argument
// sources, the message queue's waiting and refusing pushes and pops, the
// call queue over its pool of 1,024 nodes, the suspend ring of 128, and
// threads queueing and draining at once.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "QXCore/QXTCommonStaticMessageQueue.h"
#include "QXScript/CallMessageQueue.h"
#include "QXScript/NoArguments.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "QXScript/QueuedCallQuery.h"
#include "QXScript/SingleArgument.h"
#include "QXScript/SuspendRing.h"

namespace {

// Initialize gives the variable its type before SetInt stores the value.
QXScriptVariable Int(int32_t value) {
  QXScriptVariable variable;
  variable.Initialize(QXScriptVariable::kInt);
  variable.SetInt(value);
  return variable;
}

TEST(CallQueues, AQueuedCallDescribesItselfAndArgumentSourcesFillTheirArrays) {
  QXScriptObjectTypeInfo::Pointer type(new QXScriptObjectTypeInfo("GuardScript"));
  QXTArray<QXScriptVariable> arguments;
  arguments.Add(Int(4));
  arguments.Add(Int(5));
  QXScriptInternalIFuncCallQuery::Pointer query(
      new QXScript::QueuedCallQuery(QXScriptInternalIFuncCallQuery::kStatic, type.Get(), "Patrol", Int(1), arguments));
  uint32_t kind = 9;
  QXScriptObjectTypeInfo::Pointer owner;
  QXFixedString name;
  QXScriptVariable self;
  QXTArray<QXScriptVariable> out;
  // Three stale entries go in and two arguments must come out, which shows that the array is
  // replaced and not appended to. The kind starts at 9 for the same reason.
  out.Add(Int(0));
  out.Add(Int(0));
  out.Add(Int(0));
  ASSERT_TRUE(query->GetFunctionCallInfo(kind, owner, name, self, out));
  EXPECT_EQ(kind, uint32_t(QXScriptInternalIFuncCallQuery::kStatic));
  EXPECT_EQ(owner.Get(), type.Get());
  EXPECT_STREQ(name.c_str(), "Patrol");
  EXPECT_EQ(self.GetInt(), 1);
  ASSERT_EQ(out.GetSize(), 2u);
  EXPECT_EQ(out[1].GetInt(), 5);

  QXScript::NoArguments none;
  // Success with no arguments still has to empty the array, or the entries of an earlier call
  // would be passed on.
  EXPECT_TRUE(none.FillArguments(out));
  EXPECT_EQ(out.GetSize(), 0u);
  QXScript::SingleArgument one(Int(8));
  out.Add(Int(0));
  out.Add(Int(0));
  EXPECT_TRUE(one.FillArguments(out));
  ASSERT_EQ(out.GetSize(), 1u);
  EXPECT_EQ(out[0].GetInt(), 8);
}

// A queue of ints whose push step can be held open.
class HeldQueue : public QXTCommonStaticMessageQueue<int> {
 public:
  // While set, a push step spins inside the queue, which keeps the queue held for as long as the
  // test needs.
  std::atomic<bool> m_hold{false};
  // Tells the test that the pusher has reached the step and therefore holds the queue.
  std::atomic<bool> m_inside{false};
  std::vector<int> m_items;

 protected:
  // Raises m_inside before looking at m_hold, so a waiting test sees the step begin even though it
  // cannot end yet.
  bool PushStep(const int& item) override {
    m_inside = true;
    while (m_hold) std::this_thread::yield();
    m_items.push_back(item);
    m_inside = false;
    return true;
  }
  bool PopStep(int& item) override {
    // An empty queue is the step's answer, not a lock failure; Pop hands it on as false.
    if (m_items.empty()) return false;
    item = m_items.front();
    m_items.erase(m_items.begin());
    return true;
  }
};

TEST(CallQueues, TriesAreRefusedWhileAnotherThreadHoldsTheQueue) {
  HeldQueue queue;
  queue.m_hold = true;
  std::thread pusher([&] { EXPECT_TRUE(queue.Push(1)); });
  while (!queue.m_inside) std::this_thread::yield();
  int item = 0;
  // The hold is still on, so a TryPush that got as far as the step would spin for good. Returning
  // at all shows that it was refused first.
  EXPECT_FALSE(queue.TryPush(2));
  EXPECT_FALSE(queue.TryPop(item));
  queue.m_hold = false;
  // After the join, 1 is stored for certain, which fixes the order in which 1 and 3 are popped
  // below.
  pusher.join();
  EXPECT_TRUE(queue.TryPush(3));
  EXPECT_TRUE(queue.Pop(item));
  EXPECT_EQ(item, 1);
  EXPECT_TRUE(queue.TryPop(item));
  EXPECT_EQ(item, 3);
  EXPECT_FALSE(queue.Pop(item));  // the step's own answer: empty
}

// Makes stacks that are handed a pointer to m_pages. The tests declare the source before any stack
// pointer, so it is destroyed after them.
struct StackSource {
  QXScriptMemoryPagePolicy m_pages{256, 4096, 1 << 20};
  QXScriptStack::Pointer Make(uint32_t id) { return QXScriptStack::Pointer(new QXScriptStack(&m_pages, nullptr, id, 0, nullptr)); }
};

TEST(CallQueues, TheCallQueueRunsOutOfNodesAtItsPoolAndKeepsItsOrder) {
  StackSource stacks;
  QXScriptStack::Pointer stack = stacks.Make(1);
  QXScript::CallMessageQueue queue;
  for (uint32_t i = 0; i < QXScript::CallMessageQueue::kPoolSize; ++i) {
    QXScript::CallMessage message;
    // Kinds alternate, so the first two pops can show that order is kept: a call from index 0,
    // then a return from index 1.
    message.m_kind = i % 2 == 0 ? QXScript::CallMessage::kCall : QXScript::CallMessage::kReturn;
    message.m_stack = stack;
    ASSERT_TRUE(queue.Push(message)) << i;
  }
  QXScript::CallMessage extra;
  extra.m_stack = stack;
  EXPECT_FALSE(queue.Push(extra));
  EXPECT_EQ(queue.GetCount(), 1024u);
  // 1 for the test's own pointer, 1 for extra and 1,024 for the queue. The refused push must not
  // have left a reference behind.
  EXPECT_EQ(stack->GetRefCount(), 1026u);  // this test, extra, and each queued message
  QXScript::CallMessage message;
  ASSERT_TRUE(queue.Pop(message));
  EXPECT_EQ(message.m_kind, uint32_t(QXScript::CallMessage::kCall));
  ASSERT_TRUE(queue.Pop(message));
  EXPECT_EQ(message.m_kind, uint32_t(QXScript::CallMessage::kReturn));
  EXPECT_TRUE(queue.Push(extra));  // a node came back
  uint32_t popped = 0;
  while (queue.TryPop(message)) ++popped;
  // 1,024 queued, 2 popped and 1 pushed again leave 1,023.
  EXPECT_EQ(popped, 1023u);
  // The last popped message may still hold the stack, so both messages let go before the count is
  // checked. The queue is still alive here, so a count of 1 shows that its free nodes hold
  // nothing.
  message.m_stack.Release();
  extra.m_stack.Release();
  EXPECT_EQ(stack->GetRefCount(), 1u);
}

// The first round pushes 128 and takes 100, leaving 28; the two later rounds each push 100 more.
// With 328 pushes the ring passes its end more than once, and the ids must still come out in the
// order they went in.
TEST(CallQueues, TheSuspendRingHoldsOneHundredAndTwentyEightAndWrapsInOrder) {
  StackSource stacks;
  std::vector<QXScriptStack::Pointer> made;
  for (uint32_t id = 0; id < 200; ++id) made.push_back(stacks.Make(id));
  QXScript::SuspendRing ring;
  uint32_t next = 0;
  uint32_t expected = 0;
  for (int round = 0; round < 3; ++round) {
    // fill to the brim, then take 100 back
    while (true) {
      QXScript::SuspendedStackEntry entry;
      entry.m_stack = made[next % 200];
      // next advances only on success, so the entry refused here is the first one pushed in the
      // following round.
      if (!ring.Push(entry)) break;
      ++next;
    }
    EXPECT_EQ(ring.GetCount(), 128u);
    for (int i = 0; i < 100; ++i) {
      QXScript::SuspendedStackEntry entry;
      ASSERT_TRUE(ring.Pop(entry));
      EXPECT_EQ(entry.m_stack->GetStackID(), expected++ % 200);
    }
  }
  QXScript::SuspendedStackEntry entry;
  // Drains the 28 entries left after the last round.
  while (ring.Pop(entry)) {
  }
  entry.m_stack.Release();
  // The ring still exists at this point, so a count of 1 also shows that its emptied slots hold no
  // reference.
  for (const QXScriptStack::Pointer& stack : made) EXPECT_EQ(stack->GetRefCount(), 1u);
}

TEST(CallQueues, TwoThreadsQueueWhileAThirdDrains) {
  StackSource stacks;
  QXScriptStack::Pointer first = stacks.Make(1);
  QXScriptStack::Pointer second = stacks.Make(2);
  QXScript::CallMessageQueue queue;
  // 4,000 messages in all, almost four times the pool, so the producers can meet a full queue and
  // have to try again.
  constexpr uint32_t kEach = 2000;
  std::atomic<uint32_t> drained{0};
  const auto produce = [&](const QXScriptStack::Pointer& stack) {
    for (uint32_t i = 0; i < kEach; ++i) {
      QXScript::CallMessage message;
      message.m_stack = stack;
      while (!queue.Push(message)) std::this_thread::yield();
    }
  };
  // std::cref passes the pointer itself, so the thread start adds no reference to the stack.
  std::thread a(produce, std::cref(first));
  std::thread b(produce, std::cref(second));
  uint32_t fromFirst = 0;
  while (drained < 2 * kEach) {
    QXScript::CallMessage message;
    // False can mean that the queue is empty or that a producer holds it; either way the loop just
    // tries again.
    if (queue.TryPop(message)) {
      if (message.m_stack.Get() == first.Get()) ++fromFirst;
      ++drained;
    }
  }
  a.join();
  b.join();
  // Together with 4,000 drained in all, 2,000 from the first stack means 2,000 from the second, so
  // nothing was lost or doubled.
  EXPECT_EQ(fromFirst, kEach);
  EXPECT_EQ(queue.GetCount(), 0u);
  EXPECT_EQ(first->GetRefCount(), 1u);
  EXPECT_EQ(second->GetRefCount(), 1u);
}

}  // namespace
