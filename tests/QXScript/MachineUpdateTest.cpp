// The machine's update: statistics of an empty machine, a static call
// queued from outside that runs on the workers over update ticks and
// reaches its callback, a requested freeze that runs nothing until the
// thaw, two threads queueing calls while the update ticks,
// auto-properties set and read on stacks of their own, the passes the
// update runs, and a reset of the runtime state while stacks run.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QXCore/QXPerformanceCounter.h"
#include "QXCore/QXTaskletManager.h"
#include "QXScript/IFreezeQuery.h"
#include "QXScript/IStackCallback.h"
#include "QXScript/QXScriptInternalCodeTasklet.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "QXScript/QueuedCallQuery.h"
#include "QXScript/SingleArgument.h"
#include "ScriptClassTestLoader.h"
#include "ScriptTestSupport.h"

namespace {

using Op = QXScriptByteCode::Opcode;
using Arg = QXScriptByteCode::Argument;

// Copies every event it is sent, so a test can count the updates that reported and read their
// figures afterwards.
class StatsSink : public QXTEventSink<QXScript::StatsEvent> {
 public:
  QXEventResult ProcessEvent(const QXScript::StatsEvent* event, QXTEventSource<QXScript::StatsEvent>*) override {
    m_events.push_back(*event);
    return QXEventResult::Continue;
  }
  std::vector<QXScript::StatsEvent> m_events;
};

// Handed to the machine at construction. The flag is atomic, so a test may flip it whichever
// thread does the asking.
class Freezer : public QXScript::IFreezeQuery {
 public:
  bool ShouldFreeze() override { return m_freeze; }
  std::atomic<bool> m_freeze{false};
};

// Collects the integer results of finished calls. Script runs on worker threads while the test
// polls, so both sides take the mutex, and Values returns a copy that stays valid after the lock
// is released.
class ValueCallback : public QXScript::IStackCallback {
 public:
  void OnCallFinished(const QXScriptVariable& value) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.push_back(value.GetInt());
  }
  void SetTemporaryObject(QXScriptObject*) override {}
  std::vector<int32_t> Values() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
  }

 private:
  std::mutex m_mutex;
  std::vector<int32_t> m_values;
};

// Gives each test a fresh machine with a loader that knows CounterScript. The machine holds
// pointers to the logger, policies and freezer, so these are declared before it and destroyed
// after it. The sink comes after the machine and is destroyed first, which is why the destructor
// has to unregister it.
struct MachineUpdate : ::testing::Test {
  MachineUpdate() {
    // What the editor's start-up does: the counter's frequency for the
    // update's time budget, and the workers' start.
    InitPerformanceFrequency();
    QXTaskletManager::GetSingleton()->Start();
    EXPECT_TRUE(m_machine.Initialize());
    m_machine.SetLoader(&m_loader);
    // Next(x): return x + 1.
    TestClass counter;
    TestFunction next;
    next.m_global = true;
    next.m_returnType = "INT";
    next.m_parameterTypes = {"INT"};
    // Local 0 is the parameter itself: the sum is written back over it and then returned, so 41
    // comes back as 42.
    next.m_code = {{Op::kIAdd, {Arg::MakeLocal(0), Arg::MakeLocal(0), Arg::MakeInteger(1)}},
                   {Op::kReturn, {Arg::MakeLocal(0)}}};
    counter.m_states[""]["Next"] = next;
    m_loader.SetClass("CounterScript", counter);
    m_machine.RegisterForStatsEvents(&m_sink);
  }
  ~MachineUpdate() override {
    m_machine.UnregisterForStatsEvents(&m_sink);
    // The handle policy is a member about to be destroyed, so its address must be dropped here,
    // while it is still valid.
    QXScriptObject::ForgetHandlePolicy(&m_handles);
  }

  // Ticks until the callback has a value or five seconds pass.
  void TickUntilDone(ValueCallback* callback) {
    // The deadline keeps a lost callback from hanging the run: the loop ends, and the caller's
    // check of the values fails instead.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (callback->Values().empty() && std::chrono::steady_clock::now() < until) {
      m_machine.Update(1.0f);
      std::this_thread::yield();
    }
  }

  TestLogger m_logger;
  QXScriptMemoryPagePolicy m_pages{1024, 8192, 1 << 20};
  CountingHandlePolicy m_handles;
  Freezer m_freezer;
  ScriptClassTestLoader m_loader;
  QXScriptInternalVirtualMachine m_machine{&m_logger, &m_pages, &m_handles, nullptr,
                                           &m_freezer, nullptr, nullptr,    nullptr};
  StatsSink m_sink;
};

TEST_F(MachineUpdate, AnEmptyMachineReportsZerosOncePerUpdate) {
  m_machine.Update(1.0f);
  ASSERT_EQ(m_sink.m_events.size(), 1u);
  const QXScript::StatsEvent& stats = m_sink.m_events[0];
  // The counters are added up, so a single comparison with zero covers all four.
  EXPECT_EQ(stats.m_runningStacks + stats.m_suspendedStacks + stats.m_queuedCalls + stats.m_detachedObjects, 0u);
  EXPECT_FALSE(m_machine.IsFrozen());
}

TEST_F(MachineUpdate, AQueuedStaticCallRunsOverUpdateTicks) {
  QXScript::StackCallbackPointer callback(new ValueCallback);
  // A borrowed pointer to the same object, valid as long as the counted callback above is held.
  auto* values = static_cast<ValueCallback*>(callback.Get());
  QXScriptVariable argument;
  argument.Initialize(QXScriptVariable::kInt);
  argument.SetInt(41);
  QXScript::SingleArgument arguments(argument);
  ASSERT_TRUE(m_machine.QueueStaticCall("CounterScript", "Next", &arguments, callback.Get()));
  // An unknown function is refused when it is queued, not when it would run. The callback hears
  // nothing of it, so 42 stays the only value.
  EXPECT_FALSE(m_machine.QueueStaticCall("CounterScript", "Missing", &arguments, callback.Get()));
  TickUntilDone(values);
  EXPECT_EQ(values->Values(), std::vector<int32_t>{42});
  EXPECT_EQ(m_machine.GetStackCount(), 0u);
  // A message in the log means something went wrong on the way, so each one fails the test with
  // its text.
  for (const auto& posted : m_logger.Posted()) ADD_FAILURE() << posted.first;
}

TEST_F(MachineUpdate, AFreezeRunsNothingUntilTheThaw) {
  QXScript::StackCallbackPointer callback(new ValueCallback);
  auto* values = static_cast<ValueCallback*>(callback.Get());
  QXScriptVariable argument;
  argument.Initialize(QXScriptVariable::kInt);
  argument.SetInt(1);
  QXScript::SingleArgument one(argument);
  ASSERT_TRUE(m_machine.QueueStaticCall("CounterScript", "Next", &one, callback.Get()));
  // The flag is raised after the call is queued and before the first update, so the call is
  // already waiting when the freeze begins and must still be counted as pending after two updates.
  m_freezer.m_freeze = true;
  m_machine.Update(1.0f);
  m_machine.Update(1.0f);
  EXPECT_TRUE(m_machine.IsFrozen());
  // Updates under a freeze send no statistics either.
  EXPECT_TRUE(m_sink.m_events.empty());
  EXPECT_EQ(m_machine.GetPendingCallCount(), 1u);
  m_freezer.m_freeze = false;
  TickUntilDone(values);
  EXPECT_EQ(values->Values(), std::vector<int32_t>{2});
  EXPECT_FALSE(m_machine.IsFrozen());
  std::vector<std::string> texts;
  for (const auto& posted : m_logger.Posted()) texts.push_back(posted.first);
  // Two updates ran under the freeze, yet each message appears once: they mark changes of state,
  // not ticks.
  EXPECT_EQ(texts, (std::vector<std::string>{"VM is freezing...", "VM is frozen", "VM is thawing..."}));
  EXPECT_EQ(m_machine.GetFrozenCount(), 0u);
}

}  // namespace

namespace {

// Both threads queue while this one updates. Their inputs are 0 to 199 and 1000 to 1199, so the
// results are 1 to 200 and 1001 to 1200 with no overlap, and a lost or doubled call shows in the
// count.
TEST_F(MachineUpdate, TwoThreadsQueueCallsWhileTheUpdateTicks) {
  QXScript::StackCallbackPointer callback(new ValueCallback);
  auto* values = static_cast<ValueCallback*>(callback.Get());
  constexpr int kEach = 200;
  std::atomic<int> queued{0};
  const auto queue = [&](int base) {
    for (int i = 0; i < kEach; ++i) {
      QXScriptVariable argument;
      argument.Initialize(QXScriptVariable::kInt);
      argument.SetInt(base + i);
      // This goes out of scope at the end of the pass, possibly before the call has run, so the
      // queued call must not depend on it.
      QXScript::SingleArgument arguments(argument);
      if (m_machine.QueueStaticCall("CounterScript", "Next", &arguments, callback.Get())) ++queued;
    }
  };
  std::thread first(queue, 0);
  std::thread second(queue, 1000);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (values->Values().size() < 2 * kEach && std::chrono::steady_clock::now() < until) {
    m_machine.Update(1.0f);
    std::this_thread::yield();
  }
  // The lambda captures locals by reference, so both threads must end before the test returns. No
  // ASSERT may stand between their start and these joins: an early return would destroy a joinable
  // std::thread and terminate the program.
  first.join();
  second.join();
  EXPECT_EQ(queued.load(), 2 * kEach);
  std::vector<int32_t> results = values->Values();
  // Calls may finish in any order on the workers, so the results are sorted before the ends are
  // compared: 0 + 1 at the front, 1199 + 1 at the back.
  std::sort(results.begin(), results.end());
  ASSERT_EQ(results.size(), size_t(2 * kEach));
  EXPECT_EQ(results.front(), 1);
  EXPECT_EQ(results.back(), 1000 + kEach);
  EXPECT_EQ(m_machine.GetStackCount(), 0u);
}

}  // namespace

namespace {

TEST_F(MachineUpdate, AutoPropertiesAreSetAndReadOnTheirOwnStacks) {
  TestClass keeper;
  keeper.m_variables.emplace_back("count", "INT", QXScriptByteCode::Argument::MakeInteger(3));
  TestProperty count;
  count.m_type = "INT";
  // The property has no code of its own. It names the variable that backs it, which starts at 3.
  count.m_autoVariable = "count";
  keeper.m_properties["Count"] = count;
  m_loader.SetClass("KeeperScript", keeper);
  QXScriptObjectTypeInfo::Pointer type;
  ASSERT_TRUE(m_machine.GetOrLoadType("KeeperScript", type));
  QXScriptObject* object = QXScriptObject::Create(type.Get(), &m_handles, 0);
  ASSERT_NE(object, nullptr);
  object->ConstructVariables();
  // Marked as initialised by hand, because a normal call on an object that is not yet initialised
  // is suspended instead of run.
  object->SetInitialized();
  QXScriptVariable self;
  self.SetObjectWithType(object, QXScriptVariable::MakeTypeWord(type.Get(), false));

  // The steps share one object, so their order matters: the get finds the initial 3, the set
  // stores 8, and the last get must see that 8. A set has no result, which the callback reads as
  // 0.
  const struct {
    uint32_t kind;
    std::vector<int32_t> arguments;
    std::vector<int32_t> finished;  // what the callback hears
    int32_t variable;               // the object's variable afterwards
  } steps[] = {{QXScriptInternalIFuncCallQuery::kPropertyGet, {}, {3}, 3},
               {QXScriptInternalIFuncCallQuery::kPropertySet, {8}, {0}, 8},
               {QXScriptInternalIFuncCallQuery::kPropertyGet, {}, {8}, 8}};
  // Each step has its own callback and stack, so the values heard belong to that step alone.
  for (const auto& step : steps) {
    QXScript::StackCallbackPointer callback(new ValueCallback);
    QXScriptStack::Pointer stack;
    ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, callback.Get(), stack));
    QXTArray<QXScriptVariable> arguments;
    for (int32_t value : step.arguments) {
      QXScriptVariable argument;
      argument.Initialize(QXScriptVariable::kInt);
      argument.SetInt(value);
      arguments.Add(argument);
    }
    QXScriptInternalIFuncCallQuery::Pointer query(
        new QXScript::QueuedCallQuery(step.kind, type.Get(), "Count", self, arguments));
    // ProcessCall is called straight from the test, with no update in between, and the results can
    // be checked as soon as it returns.
    EXPECT_EQ(m_machine.ProcessCall(stack.Get(), query.Get(), false), 2u);  // the stack finished
    EXPECT_EQ(stack->GetState(), uint32_t(QXScriptStack::kFinished));
    EXPECT_EQ(static_cast<ValueCallback*>(callback.Get())->Values(), step.finished);
    EXPECT_EQ(object->GetVariable(0)->GetInt(), step.variable);
    // The object must not stay locked once the access is over, or the next step's stack would find
    // it taken.
    EXPECT_EQ(object->GetLockingStack(), nullptr);
  }
  EXPECT_EQ(m_machine.GetStackCount(), 0u);
  for (const auto& posted : m_logger.Posted()) ADD_FAILURE() << posted.first;
}

}  // namespace

namespace {

// A call made too early is parked, not refused: its stack waits in the suspended queue without a
// frame until the object is initialised and an update picks it up again.
TEST_F(MachineUpdate, ANormalCallOnAnObjectNotYetInitialisedWaits) {
  TestClass guard;
  TestFunction touch;
  touch.m_code = {{Op::kReturn, {Arg()}}};
  guard.m_states[""]["Touch"] = touch;
  m_loader.SetClass("GateScript", guard);
  QXScriptObjectTypeInfo::Pointer type;
  ASSERT_TRUE(m_machine.GetOrLoadType("GateScript", type));
  QXScriptObject* object = QXScriptObject::Create(type.Get(), &m_handles, 0);
  ASSERT_NE(object, nullptr);
  // SetInitialized is left out here on purpose of the test; it follows once the waiting has been
  // checked.
  object->ConstructVariables();
  QXScriptVariable self;
  self.SetObjectWithType(object, QXScriptVariable::MakeTypeWord(type.Get(), false));

  // Neither a missing method nor a null object may leave anything behind, so the stack count must
  // still be zero after both refusals.
  EXPECT_FALSE(m_machine.QueueMethodCall(object, "Nope", nullptr, nullptr));  // in no state, on no ancestor
  EXPECT_FALSE(m_machine.QueueMethodCall(nullptr, "Touch", nullptr, nullptr));
  EXPECT_EQ(m_machine.GetStackCount(), 0u);

  QXScriptStack::Pointer stack;
  ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, nullptr, stack));
  QXScriptInternalIFuncCallQuery::Pointer query(new QXScript::QueuedCallQuery(
      QXScriptInternalIFuncCallQuery::kMethod, type.Get(), "Touch", self, QXTArray<QXScriptVariable>()));
  // The result is 2 for a parked stack as well as for a finished one, so the state has to be read
  // to tell them apart.
  EXPECT_EQ(m_machine.ProcessCall(stack.Get(), query.Get(), false), 2u);
  EXPECT_EQ(stack->GetState(), uint32_t(QXScriptStack::kWaitingForCall));
  // No frame yet: the function has not been entered, and the whole call is tried again later.
  EXPECT_EQ(stack->GetFrameCount(), 0u);
  EXPECT_EQ(m_machine.GetIncomingSuspendedCount(), 1u);

  // Once initialised, the update takes it back and the call runs to the end.
  object->SetInitialized();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (stack->GetState() != QXScriptStack::kFinished && std::chrono::steady_clock::now() < until) {
    m_machine.Update(1.0f);
    std::this_thread::yield();
  }
  EXPECT_EQ(stack->GetState(), uint32_t(QXScriptStack::kFinished));
  EXPECT_EQ(m_machine.GetStackCount(), 0u);
  for (const auto& posted : m_logger.Posted()) ADD_FAILURE() << posted.first;
}

}  // namespace

namespace {

// Puts something into each kind of runtime state, resets, and checks that all of it is gone while
// the linked type stays. It ends by running a call on the same machine.
TEST_F(MachineUpdate, AResetStopsTheRunningStacksAndKeepsTheLinkedTypes) {
  // Spin(x): x += 1 for ever, so its stack is always on the workers.
  TestClass spinner;
  TestFunction spin;
  spin.m_global = true;
  spin.m_parameterTypes = {"INT"};
  // The jump is relative to its own instruction, so -1 leads back to the add.
  spin.m_code = {{Op::kIAdd, {Arg::MakeLocal(0), Arg::MakeLocal(0), Arg::MakeInteger(1)}},
                 {Op::kJump, {Arg::MakeInteger(-1)}}};
  spinner.m_states[""]["Spin"] = spin;
  m_loader.SetClass("SpinnerScript", spinner);
  QXScript::StackCallbackPointer callback(new ValueCallback);
  auto* values = static_cast<ValueCallback*>(callback.Get());
  QXScriptVariable argument;
  argument.Initialize(QXScriptVariable::kInt);
  argument.SetInt(0);
  QXScript::SingleArgument arguments(argument);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(m_machine.QueueStaticCall("SpinnerScript", "Spin", &arguments, callback.Get()));
  std::vector<QXScriptStack::Pointer> spinning;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (m_machine.GetPendingCallCount() != 0 && std::chrono::steady_clock::now() < until) m_machine.Update(1.0f);
  // The machine is new and these are its first two stacks, so their IDs are 0 and 1.
  for (uint32_t id = 0; id < 2; ++id) {
    QXScriptStack* stack = nullptr;
    ASSERT_TRUE(m_machine.FindRunningStack(id, stack));
    // Holding a reference keeps the stack readable after the reset has dropped it from the
    // machine.
    spinning.emplace_back(stack);
    ASSERT_NE(stack->GetOwningTasklet(), nullptr);
  }
  // A call still waiting, an array only the machine holds, a bound object
  // and a suspended stack whose frame holds that object go too.
  ASSERT_TRUE(m_machine.QueueStaticCall("CounterScript", "Next", &arguments, callback.Get()));
  QXScriptArray* array = nullptr;
  ASSERT_TRUE(m_machine.NewArray(QXScriptVariable::kIntArray, 2, array));
  // Gives up the test's reference, so the array count can fall to zero in the reset.
  array->Release();
  ASSERT_TRUE(m_machine.RegisterTypeID(5, "SpinnerScript"));
  QXScriptObjectTypeInfo::Pointer spinnerType;
  ASSERT_TRUE(m_machine.GetOrLoadType("SpinnerScript", spinnerType));
  QXScriptObjectPointer bound(QXScriptObject::Create(spinnerType.Get(), &m_handles, 0));
  m_machine.BindObject(bound.Get(), 0x500, false);
  QXScriptStack::Pointer parked;
  ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, nullptr, parked));
  ASSERT_EQ(parked->PushFrame(0, false), QXScript::AllocationStatus::Success);
  parked->GetTopFrame()->GetSelf().SetObjectWithType(bound.Get(), QXScriptVariable::MakeTypeWord(spinnerType.Get(), false));
  // The lock is taken by hand for a stack that does not run again, so it is up to the reset to
  // release it.
  ASSERT_TRUE(bound->TryLock(parked.Get()));
  m_machine.SuspendStack(parked.Get(), nullptr);
  spinnerType.Release();
  QXScriptObjectTypeInfo::Pointer type;
  // Holding this reference also makes the later pointer comparison sound: a reloaded type could
  // not take the same address while this one lives.
  ASSERT_TRUE(m_machine.GetLinkedType("SpinnerScript", type));
  // Compared again after the reset, to show that the type was kept and not loaded a second time.
  const uint32_t loads = m_loader.GetLoadCount();

  m_machine.ResetRuntimeState();
  EXPECT_EQ(parked->GetFrameCount(), 0u);
  EXPECT_EQ(bound->GetLockingStack(), nullptr);
  EXPECT_EQ(m_machine.GetIncomingSuspendedCount(), 0u);
  QXScriptInternalVirtualMachine::BoundObjects entries;
  EXPECT_FALSE(m_machine.GetBoundObjects(0x500, entries));
  // The frames must be gone by the time the reset returns, although both stacks were on the
  // workers when it was called.
  for (const QXScriptStack::Pointer& stack : spinning) {
    EXPECT_EQ(stack->GetFrameCount(), 0u);
    EXPECT_EQ(stack->GetOwningTasklet()->GetGroup(), nullptr);  // retired by its worker
  }
  EXPECT_EQ(m_machine.GetStackCount(), 0u);
  EXPECT_EQ(m_machine.GetPendingCallCount(), 0u);
  EXPECT_EQ(m_machine.GetFrozenCount(), 0u);
  EXPECT_EQ(m_machine.GetArrayCount(), 0u);
  // Neither the two spinning calls nor the pending one may report a result: a reset drops them
  // without calling back.
  EXPECT_TRUE(values->Values().empty());
  QXScriptObjectTypeInfo::Pointer after;
  EXPECT_TRUE(m_machine.GetLinkedType("SpinnerScript", after));
  EXPECT_EQ(after.Get(), type.Get());
  EXPECT_EQ(m_loader.GetLoadCount(), loads);
  QXScriptStack::Pointer fresh;
  ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, nullptr, fresh));
  // IDs start again from 0 after a reset, whereas a plain clean-up does not give an ID back.
  EXPECT_EQ(fresh->GetStackID(), 0u);
  m_machine.CleanupStack(fresh.Get());
  // The machine runs on as before.
  argument.SetInt(41);
  QXScript::SingleArgument next(argument);
  ASSERT_TRUE(m_machine.QueueStaticCall("CounterScript", "Next", &next, callback.Get()));
  TickUntilDone(values);
  // Exactly one value: had the call queued before the reset with argument 0 survived, a 1 would be
  // here too.
  EXPECT_EQ(values->Values(), std::vector<int32_t>{42});
  EXPECT_FALSE(m_machine.IsFrozen());
  for (const auto& posted : m_logger.Posted()) ADD_FAILURE() << posted.first;
}

// Sets up one item for each pass: a bound object queued for reset, a detached object, an array
// without outside references and a type without users. Repeated updates must then work them all
// off.
TEST_F(MachineUpdate, TheUpdateRunsTheResetCollectionAndTypeReleasePasses) {
  ASSERT_TRUE(m_machine.RegisterTypeID(5, "KeeperScript"));
  m_loader.SetClass("KeeperScript", TestClass());
  m_loader.SetClass("LooseScript", TestClass());
  QXScriptObjectTypeInfo::Pointer keeper;
  QXScriptObjectTypeInfo::Pointer loose;
  ASSERT_TRUE(m_machine.GetOrLoadType("KeeperScript", keeper));
  ASSERT_TRUE(m_machine.GetOrLoadType("LooseScript", loose));
  QXScriptObjectPointer reset(QXScriptObject::Create(keeper.Get(), &m_handles, 0));
  QXScriptObjectPointer detached(QXScriptObject::Create(keeper.Get(), &m_handles, 0));
  QXScriptObjectPointer unbound(QXScriptObject::Create(loose.Get(), &m_handles, 0));
  m_machine.BindObject(reset.Get(), 0x500, false);
  m_machine.BindObject(detached.Get(), 0x600, false);
  m_machine.ResetBoundObjects(0x500);
  m_machine.UnbindObject(detached.Get());
  // This object was never bound. Unbinding it adds nothing to the detached objects, whose count
  // stays at 1 below.
  m_machine.UnbindObject(unbound.Get());
  QXScriptArray* array = nullptr;
  ASSERT_TRUE(m_machine.NewArray(QXScriptVariable::kIntArray, 2, array));
  array->Release();
  // The test's own references go, so that these objects and the loose type can be freed. The
  // references to the reset object and the keeper's type are kept.
  detached.Release();
  unbound.Release();
  loose.Release();
  EXPECT_EQ(m_machine.GetResetQueueCount(), 1u);
  EXPECT_EQ(m_machine.GetDetachedCount(), 1u);
  EXPECT_EQ(m_machine.GetArrayCount(), 1u);
  EXPECT_EQ(m_machine.GetTypeReleaseCount(), 2u);  // the keeper's type stays: its object lives

  // Each pass takes at least its first item within its share of 1 ms.
  for (int i = 0; i < 20 && m_machine.GetResetQueueCount() + m_machine.GetDetachedCount() +
                                    m_machine.GetArrayCount() != 0; ++i) {
    // Passes share a small time budget, so one update may not finish them. The loop allows up to
    // 20 and stops early once the three counts are zero.
    m_machine.Update(1.0f);
  }
  EXPECT_EQ(m_machine.GetResetQueueCount(), 0u);
  // The reset takes the object off its queue but does not destroy it, as the test still holds it.
  EXPECT_FALSE(reset->IsQueued());
  EXPECT_EQ(m_machine.GetDetachedCount(), 0u);
  EXPECT_EQ(m_machine.GetArrayCount(), 0u);
  // Down from 2 to 1: the loose type was released, and the keeper's entry remains because its type
  // is still in use.
  EXPECT_EQ(m_machine.GetTypeReleaseCount(), 1u);
  QXScriptObjectTypeInfo::Pointer type;
  EXPECT_FALSE(m_machine.GetLinkedType("LooseScript", type));
  EXPECT_TRUE(m_machine.GetLinkedType("KeeperScript", type));
  for (const auto& posted : m_logger.Posted()) ADD_FAILURE() << posted.first;
}

}  // namespace

namespace {

TEST_F(MachineUpdate, AnUnboundNativeSaysSoAndGivesNoneNotTheLastCallsValue) {
  // Chain(x): x = CounterScript.Next(x); x = ChainScript.Unbound(); return x,
  // where Unbound is a native the host never bound.
  TestClass chain;
  // Declared with a return type but no code, and nothing is bound to it, so calling it has to be
  // reported.
  TestFunction unbound;
  unbound.m_global = true;
  unbound.m_returnType = "INT";
  TestFunction run;
  run.m_global = true;
  run.m_returnType = "INT";
  run.m_parameterTypes = {"INT"};
  // The operands of a static call are the class, the function, the destination and then the
  // arguments. The first call therefore names local 0 twice, as result and as argument, and the
  // second once, as result alone.
  run.m_code = {{Op::kCallStatic, {Arg::MakeString("CounterScript"), Arg::MakeString("Next"), Arg::MakeLocal(0),
                                   Arg::MakeLocal(0)}},
                {Op::kCallStatic, {Arg::MakeString("ChainScript"), Arg::MakeString("Unbound"), Arg::MakeLocal(0)}},
                {Op::kReturn, {Arg::MakeLocal(0)}}};
  chain.m_states[""]["Unbound"] = unbound;
  chain.m_states[""]["Chain"] = run;
  m_loader.SetClass("ChainScript", chain);
  QXScript::StackCallbackPointer callback(new ValueCallback);
  auto* values = static_cast<ValueCallback*>(callback.Get());
  QXScriptVariable argument;
  argument.Initialize(QXScriptVariable::kInt);
  // Traced through: 6 becomes 7 in Next, then the unbound call turns it into 0. A result of 7
  // would mean that the earlier call's value had leaked through.
  argument.SetInt(6);
  QXScript::SingleArgument arguments(argument);
  ASSERT_TRUE(m_machine.QueueStaticCall("ChainScript", "Chain", &arguments, callback.Get()));
  TickUntilDone(values);
  // Next left 7 in the return register; the native's None reaches x as its default.
  EXPECT_EQ(values->Values(), std::vector<int32_t>{0});
  const std::string warning = std::string(QXScript::ErrorLogger::GetSeverityName(QXScript::kSeverityWarning)) + ": ";
  std::vector<std::pair<std::string, uint32_t>> lines;
  // Keeps the first line of each message, so the stack trace below it does not matter. Without a
  // line break find returns npos and substr keeps the whole text.
  for (const auto& posted : m_logger.Posted()) lines.emplace_back(posted.first.substr(0, posted.first.find('\n')), posted.second);
  // The order counts: the missing native is reported when it is called, and the warning follows
  // when its None is assigned to the integer.
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, uint32_t>>{
                       {"error: Unbound native function \"Unbound\" called", QXScript::kSeverityError},
                       {warning + "Assigning None to a non-object variable named \"arg1\"", QXScript::kSeverityWarning}}));
  EXPECT_EQ(m_machine.GetStackCount(), 0u);
}

}  // namespace
