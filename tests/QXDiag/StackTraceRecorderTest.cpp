/*
 * Checks how the recorder packs call stacks into one table, in which stacks with the same outer
 * frames share entries. Record returns the index of a stack's innermost entry, or 0 if it was
 * refused, and GetStack follows that index back to the frames, innermost first. Entry 0 is taken
 * from the start, so a new recorder counts one used entry. The entry counts show how much sharing
 * took place, and reading back shows that nothing was lost by it.
 */
#include "QXDiag/StackTraceRecorder.h"

#include "QXCore/IAssertionHandler.h"
#include "QXDiag/QXDiagMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Room for 200 frames is ample, as a recorded stack has at most 99.
std::vector<uint64_t> ReadBack(const StackTraceRecorder& recorder, uint32_t index) {
  uint64_t frames[200];
  uint32_t count = recorder.GetStack(index, frames, 200);
  return std::vector<uint64_t>(frames, frames + count);
}

class StackTraceRecorderTest : public ::testing::Test {
 protected:
  // Each test gets a new recorder, which the exact entry counts rely on.
  std::unique_ptr<StackTraceRecorder> m_recorder = std::make_unique<StackTraceRecorder>();
};

TEST_F(StackTraceRecorderTest, RecordingTheSameStackTwiceAnswersTheSameIndexAndUsesNoEntries) {
  const std::vector<uint64_t> stack = {0x401000, 0x402000, 0x403000};
  uint32_t index = m_recorder->Record(stack.data(), 3);
  ASSERT_NE(index, 0u);
  uint32_t used = m_recorder->GetUsedCount();
  EXPECT_EQ(used, 4u);  // entry 0 and three frames
  EXPECT_EQ(m_recorder->Record(stack.data(), 3), index);
  EXPECT_EQ(m_recorder->GetUsedCount(), used);
  EXPECT_EQ(ReadBack(*m_recorder, index), stack);
}

TEST_F(StackTraceRecorderTest, StacksSharingOuterFramesStoreOnlyTheirNewInnerFrames) {
  const std::vector<uint64_t> first = {0x401000, 0x402000, 0x403000};
  const std::vector<uint64_t> second = {0x501000, 0x502000, 0x402000, 0x403000};
  const std::vector<uint64_t> third = {0x601000, 0x403000};
  uint32_t a = m_recorder->Record(first.data(), 3);
  // The shared suffix is not the last entry stored: a continuation leads to it.
  uint32_t b = m_recorder->Record(second.data(), 4);
  // The first stack brought the count to 4. The second shares 0x402000 and 0x403000, so it adds
  // one continuation and two new frames, which makes 7.
  EXPECT_EQ(m_recorder->GetUsedCount(), 4u + 1u + 2u);
  uint32_t c = m_recorder->Record(third.data(), 2);
  // Only 0x403000 is shared, so a continuation and one new frame bring the count to 9.
  EXPECT_EQ(m_recorder->GetUsedCount(), 7u + 1u + 1u);
  EXPECT_EQ(ReadBack(*m_recorder, a), first);
  EXPECT_EQ(ReadBack(*m_recorder, b), second);
  EXPECT_EQ(ReadBack(*m_recorder, c), third);
  // A stack whose suffix is the innermost stored entry needs no continuation.
  const std::vector<uint64_t> fourth = {0x701000, 0x601000, 0x403000};
  uint32_t d = m_recorder->Record(fourth.data(), 3);
  // The remaining two frames are exactly the third stack, the one stored last, so a single entry
  // is enough.
  EXPECT_EQ(m_recorder->GetUsedCount(), 10u);
  EXPECT_EQ(ReadBack(*m_recorder, d), fourth);
  // Every suffix of a stored stack is found again.
  EXPECT_EQ(m_recorder->Record(second.data() + 1, 3), b - 1);
}

TEST_F(StackTraceRecorderTest, RecordsOneToNinetyNineFramesOnly) {
  std::vector<uint64_t> stack(100);
  // The addresses are all different and lie above the range of entry indices, so only the length
  // decides whether a stack is accepted.
  for (size_t i = 0; i < stack.size(); ++i) stack[i] = 0x400000 + 16 * i;
  EXPECT_EQ(m_recorder->Record(stack.data(), 0), 0u);
  EXPECT_EQ(m_recorder->Record(stack.data(), 100), 0u);
  EXPECT_EQ(m_recorder->GetUsedCount(), 1u);
  uint32_t index = m_recorder->Record(stack.data(), 99);
  EXPECT_EQ(ReadBack(*m_recorder, index), std::vector<uint64_t>(stack.begin(), stack.begin() + 99));
}

class CapturingHandler : public IAssertionHandler {
 public:
  int ReportAssertion(const char* file, int line, const char* message) override {
    m_reports.push_back(std::string(file ? file : "") + ":" + std::to_string(line) + ":" + (message ? message : ""));
    return 0;
  }
  std::vector<std::string> m_reports;
};

TEST_F(StackTraceRecorderTest, AFrameInTheRangeOfEntryIndicesIsReportedAndNotStored) {
  CapturingHandler handler;
  IAssertionHandler* previous = InstallAssertionHandler(&handler);
  // The value 0x3FFFF could also be an entry index, so in the table it could not be told from a
  // continuation. The whole stack is refused, including its valid first frame.
  const uint64_t stack[] = {0x401000, 0x3FFFF};
  EXPECT_EQ(m_recorder->Record(stack, 2), 0u);
  // Restored before the ASSERT, which may leave the test while the handler is a local object.
  InstallAssertionHandler(previous);
  ASSERT_EQ(handler.m_reports.size(), 1u);
  EXPECT_EQ(handler.m_reports[0],
            "StackTraceRecorder:137:Our stack traces cover an unexpected address range that overlaps with "
            "continuation indices.");
  EXPECT_EQ(m_recorder->GetUsedCount(), 1u);
}

// Global, because the hook is a lambda without captures.
std::vector<std::string> g_warnings;

TEST_F(StackTraceRecorderTest, WhenFullKeepsWhatFitsAndWarnsOnce) {
  QXDiagMessageHooks hooks;
  hooks.m_reportMemoryWarning = [](const char* text) { g_warnings.push_back(text); };
  QXDiagSetMessageHooks(&hooks);
  g_warnings.clear();
  // Distinct stacks of 99 frames until the entries run out.
  uint64_t next = 0x10000000;
  uint64_t stack[99];
  uint32_t lastIndex = 0;
  while (m_recorder->GetUsedCount() < StackTraceRecorder::kEntryCount && g_warnings.empty()) {
    // Counting upwards gives each frame a new address, so no two stacks share anything and the
    // table fills quickly. The start value lies well above the entry indices.
    for (uint64_t& frame : stack) frame = next++;
    lastIndex = m_recorder->Record(stack, 99);
  }
  QXDiagSetMessageHooks(nullptr);
  EXPECT_EQ(m_recorder->GetUsedCount(), StackTraceRecorder::kEntryCount);
  ASSERT_EQ(g_warnings.size(), 1u);
  EXPECT_EQ(g_warnings[0], "StackTraceRecorder is out of space. Increase uiStackRecordBitsSC to capture all data.");
  // The stack that did not fit answers its last stored entry: its outer frames.
  std::vector<uint64_t> kept = ReadBack(*m_recorder, lastIndex);
  ASSERT_FALSE(kept.empty());
  // The array still holds the stack that did not fit. Its outermost frame, stack[98], is stored
  // first and so is kept, while the inner ones are cut off.
  EXPECT_EQ(kept.back(), stack[98]);
  EXPECT_LT(kept.size(), 99u);
}

}  // namespace
