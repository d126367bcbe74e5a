// The machine's stacks: IDs in order, lookups, a second clean-up warned and
// ignored, a message traced with a stack's frames or without a stack, and
// call messages and suspended stacks beyond their fixed storage.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "ScriptTestSupport.h"

namespace {

// The machine is built with pointers to the logger, page policy and handle policy, so it is
// declared after them: members are destroyed in reverse, and the three outlive it. The remaining
// services are null, since no test on this fixture runs script code.
struct MachineStacks : ::testing::Test {
  TestLogger m_logger;
  QXScriptMemoryPagePolicy m_pages{256, 4096, 1 << 20};
  CountingHandlePolicy m_handles;
  QXScriptInternalVirtualMachine m_machine{&m_logger, &m_pages, &m_handles, nullptr,
                                           nullptr,   nullptr,  nullptr,    nullptr};
};

TEST_F(MachineStacks, StacksTakeIDsInOrderAndGoOnCleanup) {
  QXScriptStack::Pointer first, second;
  ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, nullptr, first));
  ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kInitializationEvent, nullptr, second));
  EXPECT_EQ(first->GetStackID(), 0u);
  EXPECT_EQ(second->GetStackID(), 1u);
  EXPECT_EQ(second->GetStackType(), uint32_t(QXScriptStack::kInitializationEvent));
  QXScriptStack* found = nullptr;
  EXPECT_TRUE(m_machine.FindRunningStack(1, found));
  EXPECT_EQ(found, second.Get());
  // The failed lookup must also clear the out pointer, which still holds the second stack from the
  // lookup before.
  EXPECT_FALSE(m_machine.FindRunningStack(2, found));
  EXPECT_EQ(found, nullptr);
  EXPECT_FALSE(m_machine.IsWaitingOnLatent(0));

  // One reference is the test's and one the machine's. Clean-up drops the machine's, and the
  // test's own keeps the stack alive to be handed in a second time.
  EXPECT_EQ(first->GetRefCount(), 2u);
  m_machine.CleanupStack(first.Get());
  EXPECT_EQ(first->GetRefCount(), 1u);
  EXPECT_TRUE(m_logger.Posted().empty());
  m_machine.CleanupStack(first.Get());
  // Null is ignored without a message, so the single warning expected below comes from the
  // repeated clean-up alone.
  m_machine.CleanupStack(nullptr);
  ASSERT_EQ(m_logger.Posted().size(), 1u);
  EXPECT_EQ(m_logger.Posted()[0].first, "warning: stack id 0 has already been cleaned up - ignoring cleanup request");
  EXPECT_EQ(m_logger.Posted()[0].second, 1u);
  EXPECT_EQ(m_machine.GetStackCount(), 1u);

  // One stack is left at this point, so an ID taken from the count would be 1 and clash with the
  // second stack.
  QXScriptStack::Pointer third;
  ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, nullptr, third));
  EXPECT_EQ(third->GetStackID(), 2u);  // IDs only grow
}

TEST_F(MachineStacks, MessagesAreTracedWithTheirStack) {
  QXScriptStack::Pointer stack;
  ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, nullptr, stack));
  // The frame is pushed bare, with no function or self set, which is why the trace below prints
  // its placeholders.
  ASSERT_EQ(stack->PushFrame(0, false), QXScript::AllocationStatus::Success);
  m_machine.TraceStackMessage("Guard lost", 0, QXScript::kSeverityError);
  // No stack has ID 7, yet the message must still be posted, with an empty stack in place of
  // frames.
  m_machine.TraceStackMessage("Nobody here", 7, QXScript::kSeverityError);
  const auto posted = m_logger.Posted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].first,
            "error: Guard lost\nstack:\n\t<unknown self>.<unknown object>.<unknown function>() - \"unknown source\" "
            "Line ?");
  EXPECT_EQ(posted[1].first, "error: Nobody here\nstack:\n\t<empty stack>");
}

}  // namespace

namespace {

TEST_F(MachineStacks, The1025thMessageAndThe129thSuspensionOverflowAndStillComeBack) {
  QXScriptStack::Pointer stack;
  ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, nullptr, stack));
  for (uint32_t i = 0; i < 1026; ++i) {
    if (i % 2 == 0) {
      EXPECT_TRUE(m_machine.QueueCallMessage(stack.Get(), nullptr));
    } else {
      m_machine.QueueReturnMessage(stack.Get());
    }
  }
  EXPECT_EQ(m_machine.GetPendingCallCount(), 1026u);
  uint32_t popped = 0;
  std::vector<uint32_t> kinds;
  QXScript::CallMessage message;
  while (m_machine.PopCallMessage(message)) {
    // Keeps the kinds of the last four of 1026. Even indices are calls (1), odd ones returns (2):
    // 1022 and 1023 leave the pool as 1, 2, then the overflow gives 1025 before 1024, so 2, 1.
    if (popped++ >= 1022) kinds.push_back(message.m_kind);
  }
  EXPECT_EQ(popped, 1026u);
  // the pool's last two in order, then the overflow from its end
  EXPECT_EQ(kinds, (std::vector<uint32_t>{1, 2, 2, 1}));
  EXPECT_EQ(m_machine.GetPendingCallCount(), 0u);

  // Three more than the ring's 128, so indices 128, 129 and 130 overflow.
  std::vector<QXScriptStack::Pointer> parked(131);
  for (uint32_t i = 0; i < 131; ++i) {
    ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, nullptr, parked[i]));
    EXPECT_TRUE(m_machine.SuspendStack(parked[i].Get(), nullptr));
  }
  EXPECT_EQ(m_machine.GetIncomingSuspendedCount(), 131u);
  QXScript::SuspendedStackEntry entry;
  EXPECT_FALSE(m_machine.PopSuspendedStack(entry, false));  // nothing in process yet
  m_machine.SwapSuspendQueues();
  EXPECT_EQ(m_machine.GetIncomingSuspendedCount(), 0u);
  std::vector<uint32_t> ids;
  uint32_t fromRing = 0;
  while (fromRing < 128 && m_machine.PopSuspendedStack(entry, false)) ++fromRing;
  EXPECT_EQ(fromRing, 128u);
  // With true the overflow yields its oldest entry, 128; with false its newest, so 130 and then
  // 129 follow.
  ASSERT_TRUE(m_machine.PopSuspendedStack(entry, true));
  // IDs are taken relative to the first parked stack, because the stack created at the top already
  // used ID 0.
  ids.push_back(entry.m_stack->GetStackID() - parked[0]->GetStackID());
  ASSERT_TRUE(m_machine.PopSuspendedStack(entry, false));
  ids.push_back(entry.m_stack->GetStackID() - parked[0]->GetStackID());
  ASSERT_TRUE(m_machine.PopSuspendedStack(entry, false));
  ids.push_back(entry.m_stack->GetStackID() - parked[0]->GetStackID());
  EXPECT_FALSE(m_machine.PopSuspendedStack(entry, false));
  EXPECT_EQ(ids, (std::vector<uint32_t>{128, 130, 129}));
}

}  // namespace
