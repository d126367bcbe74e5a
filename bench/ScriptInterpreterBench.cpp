// The interpreter's main road: a static script function looping 1,000,000
// times over its locals (IAdd, IMultiply, ISubtract, CompareLT, JumpF, Jump),
// written by our compiled-script writer, loaded and linked by the machine,
// queued with QueueStaticCall and run on the tasklet workers while the
// update ticks with a budget of 1 ms; the same function run by one tasklet
// slice after slice on the bench's thread (the interpreter alone); and a
// plain C++ loop doing the same arithmetic on int32_t locals in a std::vector.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "QXCore/QXPerformanceCounter.h"
#include "QXCore/QXTaskletManager.h"
#include "QXScript/ICodeTaskletCalls.h"
#include "QXScript/IStackCallback.h"
#include "QXScript/NoArguments.h"
#include "QXScript/QXScriptCompiledScriptLoader.h"
#include "QXScript/QXScriptInternalCodeTasklet.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "tests/QXScript/MemoryScriptStore.h"
#include "tests/QXScript/ScriptTestSupport.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace {

namespace writer = compiled_script_writer;
using Op = QXScriptByteCode::Opcode;
using Arg = QXScriptByteCode::Argument;

constexpr int32_t kIterations = 1000000;
// Opcodes of one turn of the loop, and of the set-up and the return around it.
constexpr int64_t kOpcodesPerTurn = 7;
constexpr int64_t kOpcodes = kOpcodesPerTurn * kIterations + 4 + 3;
constexpr const char* kClass = "BenchLoop";

// static int Run(): i = 0; a = 1; b = 0; c = 0;
// while (i < 1000000) { a = a + i; b = a * 3; c = b - i; i = i + 1; } return c
std::string LoopScript() {
  writer::Function run;
  run.m_name = "Run";
  run.m_returnType = "INT";
  run.m_global = true;
  run.m_locals = {{"i", "INT"}, {"a", "INT"}, {"b", "INT"}, {"c", "INT"}, {"going", "BOOL"}};
  const auto id = [](const char* name) { return Arg::MakeIdentifier(name); };
  run.m_code = {
      {Op::kAssign, {id("i"), Arg::MakeInteger(0)}},
      {Op::kAssign, {id("a"), Arg::MakeInteger(1)}},
      {Op::kAssign, {id("b"), Arg::MakeInteger(0)}},
      {Op::kAssign, {id("c"), Arg::MakeInteger(0)}},
      {Op::kCompareLT, {id("going"), id("i"), Arg::MakeInteger(kIterations)}},  // 4
      {Op::kJumpF, {id("going"), Arg::MakeInteger(6)}},                          // to 11
      {Op::kIAdd, {id("a"), id("a"), id("i")}},
      {Op::kIMultiply, {id("b"), id("a"), Arg::MakeInteger(3)}},
      {Op::kISubtract, {id("c"), id("b"), id("i")}},
      {Op::kIAdd, {id("i"), id("i"), Arg::MakeInteger(1)}},
      {Op::kJump, {Arg::MakeInteger(-6)}},  // to 4
      {Op::kReturn, {id("c")}},             // 11
  };
  writer::Class loop(kClass);
  loop.m_states[0].m_functions = {run};
  return writer::WriteCompiledScript({loop});
}

// What the loop leaves in c, worked out the same way.
int32_t ExpectedResult() {
  uint32_t a = 1, c = 0;
  for (uint32_t i = 0; i < uint32_t(kIterations); ++i) {
    a += i;
    c = a * 3 - i;
  }
  return int32_t(c);
}

class DoneCallback : public QXScript::IStackCallback {
 public:
  void OnCallFinished(const QXScriptVariable& value) override {
    m_value.store(value.GetInt());
    m_done.store(true);
  }
  void SetTemporaryObject(QXScriptObject*) override {}
  std::atomic<bool> m_done{false};
  std::atomic<int32_t> m_value{0};
};

// A machine over the written file, as the editor sets one up.
struct LoopMachine {
  LoopMachine() {
    InitPerformanceFrequency();
    QXTaskletManager::GetSingleton()->Start();
    m_store->SetFile(kClass, LoopScript());
    m_loader.SetStore(m_storePointer.Get());
    m_machine.Initialize();
    m_machine.SetLoader(&m_loader);
  }
  ~LoopMachine() { QXScriptObject::ForgetHandlePolicy(&m_handles); }

  // Queues Run and ticks the update until it has returned (false after a
  // minute without); its result.
  bool RunOnce(int32_t& result) {
    QXScript::StackCallbackPointer callback(new DoneCallback);
    auto* done = static_cast<DoneCallback*>(callback.Get());
    QXScript::NoArguments none;
    if (!m_machine.QueueStaticCall(kClass, "Run", &none, callback.Get())) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done->m_done.load()) {
      if (std::chrono::steady_clock::now() > until) return false;
      m_machine.Update(1.0f);
      std::this_thread::yield();
    }
    result = done->m_value.load();
    return true;
  }

  TestLogger m_logger;
  MemoryScriptStore* m_store = new MemoryScriptStore;
  QXScript::IStore::Pointer m_storePointer{m_store};
  QXScriptCompiledScriptLoader m_loader{&m_logger, false, false};
  QXScriptMemoryPagePolicy m_pages{1024, 8192, 1 << 20};
  CountingHandlePolicy m_handles;
  QXScriptInternalVirtualMachine m_machine{&m_logger, &m_pages, &m_handles, nullptr,
                                           nullptr,   nullptr,  nullptr,    nullptr};
};

void BM_InterpreterLoopOnTheWorkers(benchmark::State& state) {
  LoopMachine loop;
  int32_t result = 0;
  if (!loop.RunOnce(result) || result != ExpectedResult() || !loop.m_logger.Posted().empty()) {
    state.SkipWithError("the script did not run as written");
    return;
  }
  for (auto _ : state) {
    if (!loop.RunOnce(result)) {
      state.SkipWithError("the script did not return within a minute");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * kOpcodes);
}
BENCHMARK(BM_InterpreterLoopOnTheWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

// The interpreter's own loop: the same function run by one tasklet on this
// thread, slice after slice, without the tasklet manager between the
// slices.
class EndOnly : public QXScript::ICodeTaskletCalls {
 public:
  uint32_t DispatchCall(QXScriptStack*, const QXScriptInternalIFuncCallQuery::Pointer&) override {
    return QXScript::kCallSuspended;
  }
  bool ReturnFromFrame(QXScriptStack*) override { return false; }
  void EndStackExecution(QXScriptStack*) override { m_ended = true; }
  void StackFroze(QXScriptStack*) override {}
  bool m_ended = false;
};

void BM_InterpreterLoopInOneTasklet(benchmark::State& state) {
  LoopMachine loop;
  QXScriptObjectTypeInfo::Pointer type;
  QXScript::CallablePointer run;
  if (!loop.m_machine.GetOrLoadType(kClass, type) || !type->GetStaticFunction("Run", run, false)) {
    state.SkipWithError("the script did not load");
    return;
  }
  int32_t result = 0;
  for (auto _ : state) {
    QXScriptStack::Pointer stack(new QXScriptStack(&loop.m_pages, nullptr, 1, QXScriptStack::kNormal, nullptr));
    if (stack->PushFrameForCall(run.Get(), type.Get(), QXScriptVariable(), QXScriptStack::Arguments()) !=
        QXScript::AllocationStatus::Success) {
      state.SkipWithError("no frame");
      return;
    }
    EndOnly calls;
    auto* tasklet = new QXScript::CodeTasklet(stack.Get(), &loop.m_machine, &calls, &loop.m_logger);
    while (!calls.m_ended) tasklet->Run();
    result = stack->GetReturnRegister().GetInt();
    benchmark::DoNotOptimize(result);
  }
  if (result != ExpectedResult()) state.SkipWithError("the script did not run as written");
  state.SetItemsProcessed(state.iterations() * kOpcodes);
}
BENCHMARK(BM_InterpreterLoopInOneTasklet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same arithmetic in C++: locals i, a, b, c and the condition in a
// vector whose memory every step reads and writes, each result through
// DoNotOptimize. (The results go in as values: GCC drops stores around the
// read-write form on a vector's element.)
void BM_SameArithmeticInCpp(benchmark::State& state) {
  int32_t result = 0;
  for (auto _ : state) {
    std::vector<int32_t> locals(5, 0);
    int32_t* v = locals.data();
    benchmark::DoNotOptimize(v);
    v[1] = 1;
    for (;;) {
      const int32_t going = v[0] < kIterations;
      v[4] = going;
      benchmark::DoNotOptimize(going);
      if (!v[4]) break;
      const int32_t a = int32_t(uint32_t(v[1]) + uint32_t(v[0]));
      v[1] = a;
      benchmark::DoNotOptimize(a);
      const int32_t b = int32_t(uint32_t(v[1]) * 3u);
      v[2] = b;
      benchmark::DoNotOptimize(b);
      const int32_t c = int32_t(uint32_t(v[2]) - uint32_t(v[0]));
      v[3] = c;
      benchmark::DoNotOptimize(c);
      const int32_t i = int32_t(uint32_t(v[0]) + 1u);
      v[0] = i;
      benchmark::DoNotOptimize(i);
    }
    result = v[3];
  }
  if (result != ExpectedResult()) state.SkipWithError("the loop did not run as written");
  state.SetItemsProcessed(state.iterations() * kOpcodes);
}
BENCHMARK(BM_SameArithmeticInCpp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
