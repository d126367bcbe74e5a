// Calls through the machine: a static script function started on its own
// tasklet, running in slices on the workers and returning to its caller's
// callback through a return message; argument checks that refuse or warn;
// latent results nobody waits for; a return into a frame whose object
// another stack holds.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QXCore/QXTaskletManager.h"
#include "QXScript/IStackCallback.h"
#include "QXScript/LinkDescription.h"
#include "QXScript/QXScriptInternalScriptFunction.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "QXScript/QueuedCallQuery.h"
#include "ScriptCodeAssembler.h"
#include "ScriptTestSupport.h"

namespace {

using ScriptCode::Arg;
using Op = QXScriptByteCode::Opcode;

// Turns finished results into text so that tests can compare them as plain strings. The mutex lets
// OnCallFinished and Values run on different threads.
class RecordingCallback : public QXScript::IStackCallback {
 public:
  void OnCallFinished(const QXScriptVariable& value) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only an Int keeps its value here. A result of some other type is also stored as "None", so a
    // "None" in a test says no more than "not an Int".
    m_values.push_back(value.GetRawType() == QXScriptVariable::kInt ? std::to_string(value.GetInt()) : "None");
  }
  void SetTemporaryObject(QXScriptObject*) override {}
  std::vector<std::string> Values() {
    // The copy is made while the lock is held, so the caller can compare it freely even if another
    // result arrives.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_values;
};

QXScriptVariable Int(int32_t value) {
  QXScriptVariable variable;
  variable.Initialize(QXScriptVariable::kInt);
  variable.SetInt(value);
  return variable;
}

// A static function of Int parameters and Int locals (a last Bool one when
// lastBool) over the code.
QXScript::CallablePointer MakeStatic(const char* name, uint32_t parameters, uint32_t locals, bool lastBool,
                                     const std::vector<ScriptCode::Instruction>& code) {
  QXScriptInternalScriptFunction::Description description;
  description.m_functionName = name;
  description.m_owningTypeName = "WardenScript";
  description.m_static = true;
  // Parameters and locals share one table, parameters first, and Arg::MakeLocal counts through it.
  // For Double (1 parameter, 3 locals), 0 is x, 1 is r, 2 is k and 3 is the Bool that holds the
  // comparison.
  description.m_variables = QXScriptInternalVDescTable(parameters, locals);
  for (uint32_t i = 0; i < parameters + locals; ++i) {
    const std::string variable = "v" + std::to_string(i);
    const bool isBool = lastBool && i + 1 == parameters + locals;
    description.m_variables.SetEntry(i, variable.c_str(), isBool ? QXScriptVariable::kBool : QXScriptVariable::kInt);
  }
  description.m_code = ScriptCode::Assemble(code);
  description.m_hasCode = true;
  return QXScript::CallablePointer(new QXScriptInternalScriptFunction(description));
}

// Gives each test a running machine and a linked type with the static functions Double and Pair.
// Call drives one function from the query to the recorded result.
struct MachineCalls : ::testing::Test {
  MachineCalls() {
    // The workers wait for the manager's start, which the editor gives at start-up.
    QXTaskletManager::GetSingleton()->Start();
    EXPECT_TRUE(m_machine.Initialize());
    QXScript::LinkDescription description;
    description.m_valid = true;
    // Double(x): r = 0; k = 0; while k < x: r += 2, k += 1; return r. Three
    // hundred instructions and more for x = 100: several slices.
    description.m_globalFunctions["Double"] =
        MakeStatic("Double", 1, 3, true,
                   {{Op::kCompareLT, {Arg::MakeLocal(3), Arg::MakeLocal(2), Arg::MakeLocal(0)}},
                    {Op::kJumpF, {Arg::MakeLocal(3)}, 5},
                    {Op::kIAdd, {Arg::MakeLocal(1), Arg::MakeLocal(1), Arg::MakeInteger(2)}},
                    {Op::kIAdd, {Arg::MakeLocal(2), Arg::MakeLocal(2), Arg::MakeInteger(1)}},
                    {Op::kJump, {}, 0},
                    {Op::kReturn, {Arg::MakeLocal(1)}}});
    // Pair adds its second parameter into its first and returns that slot, so it needs no locals.
    description.m_globalFunctions["Pair"] =
        MakeStatic("Pair", 2, 0, false, {{Op::kIAdd, {Arg::MakeLocal(0), Arg::MakeLocal(0), Arg::MakeLocal(1)}},
                                  {Op::kReturn, {Arg::MakeLocal(0)}}});
    m_type = new QXScriptObjectTypeInfo("WardenScript");
    // The type is put in the linking state before Link, and the description already holds both
    // functions by then.
    m_type->SetLinkState(QXScriptObjectTypeInfo::kLinking);
    m_type->Link(description, nullptr);
  }

  // The destructor body runs before the members are destroyed, so m_handles still exists while it
  // is being forgotten.
  ~MachineCalls() override { QXScriptObject::ForgetHandlePolicy(&m_handles); }

  // Calls the static function on a new stack, then plays the update's part
  // for the return messages until the stack is done.
  std::vector<std::string> Call(const char* name, std::vector<QXScriptVariable> values, uint32_t& answer) {
    // This pointer keeps the callback alive after the stack is done, since its values are read at
    // the end.
    QXScript::StackCallbackPointer callback(new RecordingCallback);
    QXScriptStack::Pointer stack;
    EXPECT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, callback.Get(), stack));
    QXTArray<QXScriptVariable> arguments;
    for (const QXScriptVariable& value : values) arguments.Add(value);
    // A static call has no object, so an empty variable stands in the place of self.
    QXScriptInternalIFuncCallQuery::Pointer query(
        new QXScript::QueuedCallQuery(QXScriptInternalIFuncCallQuery::kStatic, m_type.Get(), name, QXScriptVariable(),
                                      arguments));
    answer = m_machine.ProcessCall(stack.Get(), query.Get(), false);
    // The deadline turns a call that never returns into a failed state check below instead of an
    // endless loop.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (stack->GetState() != QXScriptStack::kFinished && std::chrono::steady_clock::now() < until) {
      QXScript::CallMessage message;
      if (m_machine.PopCallMessage(message)) {
        // Messages of other kinds are popped and dropped. Only a return is processed, on the
        // test's own thread.
        if (message.m_kind == QXScript::CallMessage::kReturn) m_machine.ProcessReturn(message.m_stack.Get(), true, false);
      } else {
        std::this_thread::yield();
      }
    }
    EXPECT_EQ(stack->GetState(), uint32_t(QXScriptStack::kFinished)) << name;
    return static_cast<RecordingCallback*>(callback.Get())->Values();
  }

  TestLogger m_logger;
  QXScriptMemoryPagePolicy m_pages{1024, 8192, 1 << 20};
  CountingHandlePolicy m_handles;
  // The machine is given the addresses of the logger, page policy and handle policy, so it must
  // stay declared after them: members are built in this order and destroyed in reverse.
  QXScriptInternalVirtualMachine m_machine{&m_logger, &m_pages, &m_handles, nullptr,
                                           nullptr,   nullptr,  nullptr,    nullptr};
  QXScriptObjectTypeInfo::Pointer m_type;
};

TEST_F(MachineCalls, AStaticScriptFunctionRunsOnTheWorkersAndFinishesItsStack) {
  // Starts at a value other than the expected one, so the check below proves that Call stored an
  // answer.
  uint32_t answer = 9;
  // Each pass of the loop adds 2 to r and takes five instructions. For x = 100 that is 500, then
  // the failing compare, its jump and the return: 503 in all, with r at 200.
  EXPECT_EQ(Call("Double", {Int(100)}, answer), std::vector<std::string>{"200"});
  EXPECT_EQ(answer, 2u);  // the stack went to its own tasklet
  EXPECT_EQ(m_machine.GetStackCount(), 0u);
  for (const auto& posted : m_logger.Posted()) ADD_FAILURE() << posted.first;
}

// A wrong argument count or an unknown function ends the call with None. A None passed for an Int
// only warns: Pair still runs, and 1 plus None leaves 1.
TEST_F(MachineCalls, ArgumentsAreCheckedBeforeAFrameIsPushed) {
  const struct {
    const char* name;
    std::vector<QXScriptVariable> arguments;
    std::vector<std::string> results;
    std::string message;  // in the first line of the first message
    uint32_t severity;
    size_t messages;
  } cases[] = {
      {"Pair", {Int(1)}, {"None"}, "error: Incorrect number of arguments passed. Expected 2, got 1. ", 2, 1},
      // the warning, then the addition's error on the None parameter
      {"Pair", {Int(1), QXScriptVariable()}, {"1"}, "Passing NONE to non-object argument 2. ", 1, 2},
      {"Missing", {}, {"None"},
       "error: Static function Missing not found on object WardenScript. Aborting call and returning None", 2, 1},
  };
  for (const auto& c : cases) {
    // All cases share one logger, so it is emptied to let the message count apply to a single
    // case.
    m_logger.Clear();
    uint32_t answer = 0;
    EXPECT_EQ(Call(c.name, c.arguments, answer), c.results) << c.message;
    const auto posted = m_logger.Posted();
    // Must stop the test on a mismatch, because posted[0] is read next.
    ASSERT_EQ(posted.size(), c.messages) << c.message;
    // Only the first line is searched, since the stack listing follows the newline.
    const std::string first = posted[0].first.substr(0, posted[0].first.find('\n'));
    EXPECT_NE(first.find(c.message), std::string::npos) << first;
    EXPECT_NE(posted[0].first.find("\nstack:\n\t"), std::string::npos) << c.message;
    EXPECT_EQ(posted[0].second, c.severity) << c.message;
  }
  EXPECT_EQ(m_machine.GetStackCount(), 0u);
}

TEST_F(MachineCalls, LatentResultsForStacksThatDoNotWaitAreIgnored) {
  QXScriptStack::Pointer stack;
  ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, nullptr, stack));
  m_machine.ReturnLatentResult(stack->GetStackID(), Int(1));
  // No stack has the number 77; the one created above is stack 0.
  m_machine.ReturnLatentResult(77, Int(1));
  const auto posted = m_logger.Posted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].first.substr(0, posted[0].first.find('\n')),
            "error: Received a latent return for stack 0, but stack is not waiting on a latent - ignoring.");
  // Compared whole, unlike the message before it: with no stack found, no listing follows.
  EXPECT_EQ(posted[1].first, "error: Received a latent return for stack 77, but stack is no longer running - ignoring.");

  // Once registered, the same stack counts as waiting, both for the machine and in its own state.
  m_machine.RegisterLatentWait(stack.Get());
  EXPECT_TRUE(m_machine.IsWaitingOnLatent(stack->GetStackID()));
  EXPECT_EQ(stack->GetState(), uint32_t(QXScriptStack::kWaitingOnLatent));
}

}  // namespace

namespace {

TEST_F(MachineCalls, AReturnIntoAFrameWhoseObjectIsHeldWaitsWithItsFrame) {
  QXScript::LinkDescription description;
  description.m_valid = true;
  // A separate type that supplies only the object; Pair still comes from the fixture's type.
  QXScriptObjectTypeInfo::Pointer warden(new QXScriptObjectTypeInfo("WardenScript"));
  warden->SetLinkState(QXScriptObjectTypeInfo::kLinking);
  warden->Link(description, nullptr);
  QXScriptObject* object = QXScriptObject::Create(warden.Get(), &m_handles, 0);
  ASSERT_NE(object, nullptr);
  object->ConstructVariables();
  object->SetInitialized();
  QXScriptVariable self;
  self.SetObjectWithType(object, QXScriptVariable::MakeTypeWord(warden.Get(), false));

  QXScriptStack::Pointer holder, stack;
  ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, nullptr, holder));
  ASSERT_TRUE(m_machine.CreateStack(QXScriptStack::kNormal, nullptr, stack));
  // The holder takes the object's lock, so the other stack cannot enter a frame on it.
  ASSERT_TRUE(object->TryLock(holder.Get()));
  QXScript::CallablePointer pair;
  ASSERT_TRUE(m_type->GetStaticFunction("Pair", pair, false));
  // The frame is pushed directly, without ProcessCall and its argument count check, so an empty
  // argument list succeeds although Pair has two parameters.
  ASSERT_EQ(stack->PushFrameForCall(pair.Get(), warden.Get(), self, QXScriptStack::Arguments()),
            QXScript::AllocationStatus::Success);
  // A failed call inside a tasklet returns into the top frame, whose object another stack holds.
  EXPECT_FALSE(m_machine.ProcessReturn(stack.Get(), false, true));
  EXPECT_EQ(stack->GetState(), uint32_t(QXScriptStack::kWaitingForReturnNoPop));
  // The frame must survive the wait: the failed call pushed none of its own, so popping here would
  // lose the caller's.
  EXPECT_EQ(stack->GetFrameCount(), 1u);
  // The stack waits in the incoming suspended queue, and no call message is left for it.
  EXPECT_EQ(m_machine.GetIncomingSuspendedCount(), 1u);
  EXPECT_EQ(m_machine.GetPendingCallCount(), 0u);

  object->Unlock(holder.Get());
  // The entry sits in the incoming queue, so the queues are swapped before PopSuspendedStack is
  // asked for it.
  m_machine.SwapSuspendQueues();
  QXScript::SuspendedStackEntry entry;
  ASSERT_TRUE(m_machine.PopSuspendedStack(entry, false));
  EXPECT_EQ(entry.m_stack.Get(), stack.Get());
  // The stack is never resumed, so the test removes the frame itself before both stacks are
  // cleaned up.
  stack->PopFrame();
  m_machine.CleanupStack(stack.Get());
  m_machine.CleanupStack(holder.Get());
}

}  // namespace
