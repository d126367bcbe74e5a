// Script stacks: frames laid into pages across a seam and given back,
// failed pushes that leave the pages as they were, calls set up with their
// arguments and locals, the finished state's callback, and the trace and
// dump texts.

#include "QXScript/QXScriptStack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QXMain/QXBitWriter.h"
#include "QXScript/IProfilePolicy.h"
#include "QXScript/QXScriptInternalScriptFunction.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "ScriptTestSupport.h"

namespace {

using QXScript::AllocationStatus;
using QXScript::PagePointer;
// Sizes in bytes of a frame's header and of one variable. The tests express page sizes and free
// space as sums of the two, so they hold whatever the real sizes are.
constexpr uint32_t H = QXScriptStack::kHeaderUnit;
constexpr uint32_t V = QXScriptStack::kVariableUnit;

// Pages from a real policy, with allocations refused from a given call on
// and the largest page answered as told.
class ScriptedPages : public QXScript::IMemoryPagePolicy {
 public:
  // The real policy raises smaller requests to the minimum, so the minimum decides the size of the
  // pages a test gets and with it the place of the seam.
  explicit ScriptedPages(uint32_t minimum) : m_pages(minimum, 4096, 1 << 20) {}
  uint32_t GetMaxPageSize() const override { return m_maxPageSize; }
  AllocationStatus AllocatePage(uint32_t size, uint32_t kind, PagePointer& page) override {
    // The count is raised before the comparison and includes refused calls, so m_refuseFrom is the
    // number of the first call to fail, counted from 1.
    if (++m_allocations >= m_refuseFrom) return AllocationStatus::OutOfMemory;
    return m_pages.AllocatePage(size, kind, page);
  }
  AllocationStatus GetLargestAvailablePage(PagePointer& page) override {
    // Answers are used up from the front, one for each call; with none left the policy is out of
    // memory.
    if (m_largest.empty()) return AllocationStatus::OutOfMemory;
    // A copy, because the erase on the next line destroys the element it came from.
    const std::pair<AllocationStatus, uint32_t> answer = m_largest.front();
    m_largest.erase(m_largest.begin());
    if (answer.first != AllocationStatus::Success) return answer.first;
    // An exact page of the told size: raise nothing to the minimum.
    QXScriptMemoryPagePolicy exact(0, 4096, 1 << 20);
    const AllocationStatus status = exact.AllocatePage(answer.second, 0, page);
    // The policy that made this page is a local and ends with this call, along with its own
    // accounting. The bytes are therefore counted here, for DisposePage and UsedBytes.
    m_exactBytes += answer.second;
    return status;
  }
  void DisposePage(PagePointer& page) override {
    // A page is taken for one of the exact ones if it is smaller than the minimum, which pages of
    // the real policy never are. This works as long as a test's told sizes stay below the minimum
    // it passed to the constructor.
    if (m_exactBytes != 0 && page.GetSize() <= m_exactBytes && page.GetSize() < m_pages.GetMinPageSize()) {
      // The size is read before the page is disposed of, since DisposePage takes it by reference
      // and may change it.
      m_exactBytes -= page.GetSize();
      QXScriptMemoryPagePolicy exact(0, 4096, 1 << 20);
      exact.DisposePage(page);
      return;
    }
    m_pages.DisposePage(page);
  }
  // Covers both kinds of page, so 0 means that everything handed out has come back.
  uint32_t UsedBytes() { return m_pages.GetUsedBytes() + m_exactBytes; }

  QXScriptMemoryPagePolicy m_pages;
  uint32_t m_maxPageSize = 4096;
  uint32_t m_allocations = 0;
  uint32_t m_refuseFrom = 1000;
  std::vector<std::pair<AllocationStatus, uint32_t>> m_largest;
  uint32_t m_exactBytes = 0;
};

// Notes pushes and pops as "push 3 0 Combine": the event, the stack's id, the frame's index and
// the function. Queued calls and returns are ignored.
class RecordingProfiler : public QXScript::IProfilePolicy {
 public:
  void StackFramePushed(uint32_t stackID, uint32_t index, const QXScriptVariable&, const QXFixedString&,
                        const QXFixedString&, const QXFixedString& name) override {
    m_events.push_back("push " + std::to_string(stackID) + " " + std::to_string(index) + " " + name.c_str());
  }
  void CallQueued(uint32_t, uint32_t, QXScriptInternalIFuncCallQuery*) override {}
  void ReturnQueued(uint32_t, uint32_t, const QXScriptVariable&, const QXFixedString&, const QXFixedString&,
                    const QXFixedString&) override {}
  void StackFramePopped(uint32_t stackID, uint32_t index, const QXScriptVariable&, const QXFixedString&,
                        const QXFixedString&, const QXFixedString& name) override {
    m_events.push_back("pop " + std::to_string(stackID) + " " + std::to_string(index) + " " + name.c_str());
  }
  std::vector<std::string> m_events;
};

class RecordingCallback : public QXScript::IStackCallback {
 public:
  void OnCallFinished(const QXScriptVariable& value) override { m_values.push_back(value.GetInt()); }
  void SetTemporaryObject(QXScriptObject*) override {}
  std::vector<int32_t> m_values;
};

QXScriptVariable Int(int32_t value) {
  QXScriptVariable variable;
  variable.Initialize(QXScriptVariable::kInt);
  variable.SetInt(value);
  return variable;
}

// "Combine"(first, second) with Int local "total" and Float local "ratio",
// three Noops on lines 10, 20, 30 of "guard.psc".
QXScript::CallablePointer MakeCombine() {
  // Variables 0 and 1 are the parameters and 2 and 3 the locals, which is the order they later
  // have in the frame.
  QXScriptInternalScriptFunction::Description description;
  description.m_functionName = "Combine";
  description.m_owningTypeName = "GuardScript";
  description.m_sourceFileName = "guard.psc";
  description.m_variables = QXScriptInternalVDescTable(2, 2);
  description.m_variables.SetEntry(0, "first", QXScriptVariable::kInt);
  description.m_variables.SetEntry(1, "second", QXScriptVariable::kInt);
  description.m_variables.SetEntry(2, "total", QXScriptVariable::kInt);
  description.m_variables.SetEntry(3, "ratio", QXScriptVariable::kFloat);
  uint32_t* buffer = new uint32_t[2]();
  QXBitWriter writer(buffer);
  for (int i = 0; i < 3; ++i) QXScriptByteCode::WriteInstructionHeader(writer, QXScriptByteCode::kNoop, 0);
  // A Noop takes 6 bits, so the three start at bits 0, 6 and 12 and the code ends at 18. The
  // buffer is handed over with the description and is not freed here.
  description.m_code = QXScriptByteCode(buffer, 18, 1, 2, 0);
  description.m_hasCode = true;
  description.m_lines = {10, 20, 30};
  return QXScript::CallablePointer(new QXScriptInternalScriptFunction(description));
}

bool AllZero(const uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

TEST(QXScriptStack, FrameAcrossAPageSeamIsAddressedAndGivenBack) {
  // The size is chosen so that the second frame cannot fit. After the first header H + 2V bytes
  // are left, and a header with four variables needs H + 4V.
  ScriptedPages pages(2 * H + 2 * V);
  {
    QXScriptStack stack(&pages, nullptr, 7, 0, nullptr);
    ASSERT_EQ(stack.PushFrame(0, false), AllocationStatus::Success);  // a page of 2H + 2V, H used
    EXPECT_EQ(stack.GetPageFreeBytes(0), H + 2 * V);
    ASSERT_EQ(stack.PushFrame(4, false), AllocationStatus::Success);  // header and 2 here, 2 on the next page
    ASSERT_EQ(stack.GetPageCount(), 2u);
    EXPECT_EQ(stack.GetPageFreeBytes(0), 0u);
    // The second page holds the last two variables and no header: 2H + 2V less 2V leaves 2H.
    EXPECT_EQ(stack.GetPageFreeBytes(1), 2 * H);

    QXScriptStackFrame* top = stack.GetTopFrame();
    // The page a frame starts in is found once and then passed to the variable lookups, which
    // count on from there into the next page.
    const uint32_t hint = stack.FindPageOfFrame(top);
    EXPECT_EQ(hint, 0u);
    uint8_t* header = reinterpret_cast<uint8_t*>(top);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(stack.GetFrameVariable(top, 0, hint)), header + H);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(stack.GetFrameVariable(top, 1, hint)), header + H + V);
    uint8_t* seam = reinterpret_cast<uint8_t*>(stack.GetFrameVariable(top, 2, hint));
    // The lookup goes by address, so the cast lets it tell which page the variable lies in; no
    // frame is read there.
    EXPECT_EQ(stack.FindPageOfFrame(reinterpret_cast<QXScriptStackFrame*>(seam)), 1u);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(stack.GetFrameVariable(top, 3, hint)), seam + V);
    uint32_t inPage = 0;
    EXPECT_EQ(reinterpret_cast<uint8_t*>(stack.GetFrameVariablesInPage(top, hint, inPage)), header + H);
    // The run of variables that can be walked with a plain pointer ends at the seam, here after
    // two of the four.
    EXPECT_EQ(inPage, 2u);
    EXPECT_EQ(stack.GetFrameVariable(top, 4, hint), nullptr);
    // Writing through all four indices shows that each is usable memory on either side of the
    // seam.
    for (uint32_t i = 0; i < 4; ++i) *stack.GetFrameVariable(top, i, hint) = Int(int32_t(i) + 1);
    EXPECT_EQ(stack.GetFrameVariable(top, 3, hint)->GetInt(), 4);

    ASSERT_TRUE(stack.PopFrame());
    EXPECT_EQ(stack.GetFrameCount(), 1u);
    EXPECT_EQ(stack.GetPageCount(), 1u);
    EXPECT_EQ(stack.GetPageFreeBytes(0), H + 2 * V);
    // The header pointer is still good because the first page remains for the first frame. What
    // the popped frame occupied there is set back to zero before it can be used again.
    EXPECT_TRUE(AllZero(header, H + 2 * V));
    ASSERT_TRUE(stack.PopFrame());
    // A page goes back as soon as its last frame is popped, so an empty stack keeps none.
    EXPECT_EQ(stack.GetPageCount(), 0u);
    EXPECT_FALSE(stack.PopFrame());
  }
  // Read after the inner block, so that pages given back by the stack's destructor count too.
  EXPECT_EQ(pages.UsedBytes(), 0u);
}

TEST(QXScriptStack, PushesThatCannotGetTheirPages) {
  // When an ordinary page is refused, the stack asks for the largest one available. A policy
  // answering Failed passes that status on, whereas a page too small for a single variable or
  // header counts as OutOfMemory, even though the policy itself answered with Success.
  const struct {
    const char* name;
    uint32_t refuseFrom;  // allocation number from which AllocatePage fails
    std::vector<std::pair<AllocationStatus, uint32_t>> largest;
    uint32_t variables;
    AllocationStatus status;
  } cases[] = {
      // header and 2 variables behind the first frame; one variable from a
      // largest page of V, then nothing: the second new page is refused
      {"second page refused", 2, {{AllocationStatus::Success, V}, {AllocationStatus::OutOfMemory, 0}}, 5,
       AllocationStatus::OutOfMemory},
      {"largest page failed", 2, {{AllocationStatus::Failed, 0}}, 5, AllocationStatus::Failed},
      {"largest page below a variable", 2, {{AllocationStatus::Success, V - 1}}, 5, AllocationStatus::OutOfMemory},
      {"largest page below a header", 1, {{AllocationStatus::Success, H - 8}}, 0, AllocationStatus::OutOfMemory},
      {"no page for a header", 1, {{AllocationStatus::Failed, 0}}, 0, AllocationStatus::Failed},
  };
  for (const auto& c : cases) {
    ScriptedPages pages(2 * H + 2 * V);
    QXScriptStack stack(&pages, nullptr, 1, 0, nullptr);
    // Cases above 1 start with a frame and fail on the next page; the others fail on the first
    // page of an empty stack.
    if (c.refuseFrom > 1) {
      ASSERT_EQ(stack.PushFrame(0, false), AllocationStatus::Success) << c.name;
    }
    const uint32_t pageCount = stack.GetPageCount();
    const uint32_t freeBytes = stack.GetPageFreeBytes(0);
    const uint32_t used = pages.UsedBytes();
    QXScriptStackFrame* top = stack.GetTopFrame();
    // The next AllocatePage call is the first to be refused, whatever the setup has used.
    pages.m_refuseFrom = pages.m_allocations + 1;
    pages.m_largest = c.largest;
    EXPECT_EQ(stack.PushFrame(c.variables, false), c.status) << c.name;
    EXPECT_EQ(stack.GetPageCount(), pageCount) << c.name;
    EXPECT_EQ(stack.GetPageFreeBytes(0), freeBytes) << c.name;
    // In the first case a page of V was already obtained when the next request failed. The byte
    // count shows that this page was returned as well, and not merely dropped from the stack.
    EXPECT_EQ(pages.UsedBytes(), used) << c.name;
    EXPECT_EQ(stack.GetTopFrame(), top) << c.name;
  }
}

TEST(QXScriptStack, FramesWithoutVariablesTakeAHeaderUnitEach) {
  QXScriptMemoryPagePolicy pages(4 * H, 4096, 65536);
  QXScriptStack stack(&pages, nullptr, 1, 0, nullptr);
  for (uint32_t i = 1; i <= 4; ++i) {
    ASSERT_EQ(stack.PushFrame(0, false), AllocationStatus::Success);
    // The free space falls to 3H, 2H, H and then 0, so the page fills up exactly.
    EXPECT_EQ(stack.GetPageFreeBytes(0), 4 * H - i * H);
  }
  ASSERT_EQ(stack.PushFrame(0, false), AllocationStatus::Success);  // a header never straddles pages
  EXPECT_EQ(stack.GetPageCount(), 2u);
  // The link to the previous frame crosses the page boundary: it leads from the fifth frame, on
  // the second page, to the fourth and third on the first.
  EXPECT_EQ(stack.GetTopFrame()->GetPrevious()->GetPrevious()->GetVariableCount(), 0u);
  EXPECT_EQ(stack.GetFrameCount(), 5u);
}

TEST(QXScriptStack, APolicyWithPagesBelowAHeaderIsReported) {
  RecordingAssertions assertions;
  ScriptedPages pages(0);
  // One byte less than a header. The check is made by the stack's constructor, so the recorder has
  // to be in place before it.
  pages.m_maxPageSize = H - 1;
  QXScriptStack stack(&pages, nullptr, 1, 0, nullptr);
  EXPECT_TRUE(assertions.Saw("VM memory policy cannot allocate enough memory to store a stack frame class"));
}

TEST(QXScriptStack, CallsAreSetUpWithArgumentsAndLocals) {
  QXScriptMemoryPagePolicy pages(256, 4096, 65536);
  RecordingProfiler profiler;
  QXScriptObjectTypeInfo::Pointer type(new QXScriptObjectTypeInfo("GuardScript"));
  QXScript::CallablePointer combine = MakeCombine();
  QXScriptStack stack(&pages, &profiler, 3, 0, nullptr);
  QXScriptStack::Arguments arguments;
  arguments.Add(Int(5));
  arguments.Add(Int(6));
  // The arguments become the first variables, 5 and 6. The locals after them get their declared
  // type at the push, before any code runs.
  ASSERT_EQ(stack.PushFrameForCall(combine.Get(), type.Get(), QXScriptVariable(), arguments),
            AllocationStatus::Success);
  QXScriptStackFrame* frame = stack.GetTopFrame();
  const uint32_t hint = stack.FindPageOfFrame(frame);
  EXPECT_EQ(frame->GetVariableCount(), 4u);
  EXPECT_EQ(stack.GetFrameVariable(frame, 0, hint)->GetInt(), 5);
  EXPECT_EQ(stack.GetFrameVariable(frame, 1, hint)->GetInt(), 6);
  EXPECT_EQ(stack.GetFrameVariable(frame, 2, hint)->GetRawType(), uint32_t(QXScriptVariable::kInt));
  EXPECT_EQ(stack.GetFrameVariable(frame, 3, hint)->GetRawType(), uint32_t(QXScriptVariable::kFloat));
  QXScriptObjectTypeInfo::Pointer owner;
  stack.GetOwningType(frame, owner);
  EXPECT_EQ(owner.Get(), type.Get());
  // The lookup handed out a reference of its own. It is given back here, or the count at the end
  // of the test would be 2.
  owner.Release();

  // A call needs a function and a type, and five arguments are more than the four variables in
  // Combine's frame. Each is refused before a frame is laid down.
  const struct {
    QXScript::ICallable* function;
    QXScriptObjectTypeInfo* type;
    uint32_t argumentCount;
  } refused[] = {{nullptr, type.Get(), 0}, {combine.Get(), nullptr, 0}, {combine.Get(), type.Get(), 5}};
  for (const auto& r : refused) {
    QXScriptStack::Arguments many;
    for (uint32_t i = 0; i < r.argumentCount; ++i) many.Add(Int(1));
    EXPECT_EQ(stack.PushFrameForCall(r.function, r.type, QXScriptVariable(), many), AllocationStatus::Failed);
  }
  EXPECT_EQ(stack.GetFrameCount(), 1u);
  EXPECT_TRUE(stack.PopFrame());
  // The refused calls left no event. The single pair comes from the call that went through.
  EXPECT_EQ(profiler.m_events, (std::vector<std::string>{"push 3 0 Combine", "pop 3 0 Combine"}));
  // The frame held references to the function and the type; after the pop the test's own are the
  // last.
  EXPECT_EQ(combine->GetRefCount(), 1u);
  EXPECT_EQ(type->GetRefCount(), 1u);
}

TEST(QXScriptStack, FinishingHandsTheReturnRegisterToTheCallback) {
  QXScriptMemoryPagePolicy pages(256, 4096, 65536);
  QXScript::StackCallbackPointer callback(new RecordingCallback);
  auto* recording = static_cast<RecordingCallback*>(callback.Get());
  {
    QXScriptStack::Pointer stack(new QXScriptStack(&pages, nullptr, 1, 0, callback.Get()));
    // The register has to be filled before the state changes, because SetState(kFinished) is what
    // calls the callback with it.
    stack->GetReturnRegister() = Int(42);
    stack->SetState(QXScriptStack::kWaitingOnLatent);
    stack->SetState(QXScriptStack::kFinished);
    EXPECT_EQ(stack->GetState(), uint32_t(QXScriptStack::kFinished));
    // One reference is the test's and one the stack's. Finishing does not drop the stack's; it
    // goes when the stack is destroyed at the end of the block.
    EXPECT_EQ(callback->GetRefCount(), 2u);
  }
  // A single value, so the change to kWaitingOnLatent did not call the callback.
  EXPECT_EQ(recording->m_values, std::vector<int32_t>{42});
  EXPECT_EQ(callback->GetRefCount(), 1u);
}

TEST(QXScriptStack, TraceAndDumpTexts) {
  QXScriptMemoryPagePolicy pages(256, 4096, 65536);
  QXScriptObjectTypeInfo::Pointer type(new QXScriptObjectTypeInfo("GuardScript"));
  QXScript::CallablePointer combine = MakeCombine();
  QXScriptStack stack(&pages, nullptr, 9, 2, nullptr);
  QXTArray<QXFixedString> trace;
  stack.GetStackTrace(trace);
  ASSERT_EQ(trace.GetSize(), 1u);
  EXPECT_STREQ(trace[0].c_str(), "<empty stack>");

  ASSERT_EQ(stack.PushFrame(1, false), AllocationStatus::Success);  // a frame without a function
  // One argument for two parameters is accepted. The missing one stays None in the dump, while the
  // locals show the zero of their type.
  QXScriptStack::Arguments arguments;
  arguments.Add(Int(5));
  ASSERT_EQ(stack.PushFrameForCall(combine.Get(), type.Get(), QXScriptVariable(), arguments),
            AllocationStatus::Success);
  stack.GetTopFrame()->SetInstructionPointer(6);
  stack.GetReturnRegister().Initialize(QXScriptVariable::kString);
  stack.GetReturnRegister().SetString("stack dumped");
  stack.GetStackTrace(trace);
  // Two entries, not three: the array still held "<empty stack>" from the first call and has been
  // refilled rather than appended to.
  ASSERT_EQ(trace.GetSize(), 2u);
  EXPECT_STREQ(trace[0].c_str(), "<unknown self>.GuardScript.Combine() - \"guard.psc\" Line 20");
  EXPECT_STREQ(trace[1].c_str(), "<unknown self>.<unknown object>.<unknown function>() - \"unknown source\" Line ?");

  TestLogger logger;
  stack.Dump(logger);
  std::vector<std::string> lines;
  for (const auto& posted : logger.Posted()) {
    // The dump is posted with severity 0, as neither a warning nor an error.
    EXPECT_EQ(posted.second, 0u);
    lines.push_back(posted.first);
  }
  // Frames are listed from the top down. A frame without a function has nothing to translate its
  // offset or name its variables, so it shows the bare IP and "[index 0]".
  const std::vector<std::string> expected = {
      "Dumping stack 9:",
      "\tFrame count: 2 (Page count: 1)",
      "\tState: Running (Freeze state: Unfrozen)",
      "\tType: Initialization Event",
      "\tReturn register: \"stack dumped\"",
      "\tHas stack callback: No",
      "\tStack trace:",
      "\t\t<unknown self>.GuardScript.Combine() - \"guard.psc\" Line 20",
      "\t\t\tIP: 6\tInstruction: 1\tLine: 20",
      "\t\t\t[first]: 5",
      "\t\t\t[second]: None",
      "\t\t\t[total]: 0",
      "\t\t\t[ratio]: 0.000000",
      "\t\t<unknown self>.<unknown object>.<unknown function>() - \"unknown source\" Line ?",
      "\t\t\tIP: 0",
      "\t\t\t[index 0]: None",
  };
  EXPECT_EQ(lines, expected);

  // Each list ends with the text for the first value past the known ones, so the loops also check
  // that an unknown number gets a name instead of reading beyond the table.
  const char* const states[] = {"Running", "Finished", "Waiting on memory", "Waiting on latent function",
                                 "Waiting on other stack for call", "Waiting on other stack for return",
                                 "Waiting on other stack for return - no pop", "Retry return - no pop",
                                 "Retry call", "<invalid stack state>"};
  const char* const freezes[] = {"Unfrozen", "Freezing", "Frozen", "<invalid freeze state>"};
  const char* const types[] = {"Normal", "Property Initialization", "Initialization Event", "<invalid stack type>"};
  for (uint32_t i = 0; i < 10; ++i) EXPECT_STREQ(QXScriptStack::GetStateName(i), states[i]);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_STREQ(QXScriptStack::GetFreezeStateName(i), freezes[i]);
    EXPECT_STREQ(QXScriptStack::GetTypeName(i), types[i]);
  }
}

}  // namespace
