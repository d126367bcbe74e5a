// The script logger: per-thread counts, the output and the sinks, and the
// formatting forms with their limits, a stack's own trace among them.

#include "QXScript/QXScriptErrorLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "QXScript/QXScriptStack.h"
#include "ScriptTestSupport.h"

namespace {

// Keeps its own copy of each message, so the record outlives the event, and can end the walk
// before later sinks are told.
struct StopSink : QXTEventSink<QXScript::LogEvent> {
  QXEventResult ProcessEvent(const QXScript::LogEvent* event, QXTEventSource<QXScript::LogEvent>*) override {
    m_seen.push_back(event->m_message);
    return m_stop ? QXEventResult::Stop : QXEventResult::Continue;
  }
  std::vector<std::string> m_seen;
  bool m_stop = false;
};

TEST(QXScriptErrorLogger, CountsPerThreadAndTellsOutputAndSinks) {
  TestLogger logger;
  StopSink first, second;
  // The first sink added is told first, so its Stop keeps every message from the second.
  first.m_stop = true;
  logger.AddEventSink(&first);
  logger.AddEventSink(&second);
  logger.PostError("a", QXScript::kSeverityInfo);
  logger.PostError("b", QXScript::kSeverityWarning);
  logger.PostError("c", QXScript::kSeverityError);
  logger.PostError("d", QXScript::kSeverityFatal);
  logger.PostError("e", QXScript::kSeverityInvalid);
  // Info and invalid severities raise none of the three counts, yet all five messages are still
  // posted and reach the first sink.
  EXPECT_EQ(logger.GetWarningCount(), 1u);
  EXPECT_EQ(logger.GetErrorCount(), 1u);
  EXPECT_EQ(logger.GetFatalCount(), 1u);
  EXPECT_EQ(logger.Posted().size(), 5u);
  EXPECT_EQ(first.m_seen, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_TRUE(second.m_seen.empty());  // the first sink stops every walk

  // Another thread's counts are its own, and two threads count side by side.
  uint32_t otherErrors = 99;
  std::thread other([&] {
    // Reads 0 here although the main thread has already posted an error, so the sum after 200
    // posts is 200. A shared count would give more.
    otherErrors = logger.GetErrorCount();
    for (int i = 0; i < 200; ++i) logger.PostError("x", QXScript::kSeverityError);
    otherErrors += logger.GetErrorCount();
  });
  for (int i = 0; i < 200; ++i) logger.PostError("y", QXScript::kSeverityWarning);
  // The join has to come before the read of otherErrors, which the other thread writes.
  other.join();
  EXPECT_EQ(otherErrors, 200u);
  EXPECT_EQ(logger.GetErrorCount(), 1u);
  EXPECT_EQ(logger.GetWarningCount(), 201u);
  // The sinks are declared after the logger and so are destroyed before it; they are taken off
  // first so that it holds no pointer to a dead sink.
  logger.UnregisterSink(&first);
  logger.UnregisterSink(&second);
}

TEST(QXScriptErrorLogger, SourceErrorAndFormattedMessages) {
  TestLogger logger;
  logger.PostSourceError("Guard.oex", "bad header", QXScript::kSeverityError);
  ASSERT_EQ(logger.Posted().size(), 1u);
  EXPECT_EQ(logger.Posted()[0].first, "Guard.oex : error: bad header");
  EXPECT_EQ(logger.Posted()[0].second, 2u);

  char buffer[64];
  logger.FormatError("the message", QXScript::kSeverityWarning, buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "警告: the message");
  // Room for "error" and the pattern and 3 characters of the message.
  char small[14];
  logger.FormatError("long message", QXScript::kSeverityError, small, sizeof(small));
  // With its terminator the text takes 11 of the 14 bytes, so the message is cut before the buffer
  // is full.
  EXPECT_STREQ(small, "error: lon");

  RecordingAssertions assertions;
  // Filled with 'x' so that the empty result proves a terminator was written, even though four
  // bytes are too few for the severity prefix.
  char tiny[4] = {'x', 'x', 'x', 'x'};
  logger.FormatError("m", QXScript::kSeverityError, tiny, sizeof(tiny));
  EXPECT_STREQ(tiny, "");
  EXPECT_TRUE(assertions.Saw("String buffer too small for error formatting"));
}

TEST(QXScriptErrorLogger, StackTraceIsCutWithItsMarkerInsideTheBuffer) {
  TestLogger logger;
  std::vector<std::string> lines;
  std::vector<const char*> pointers;
  for (int i = 0; i < 60; ++i) lines.push_back("[Guard 0x0001].GuardScript.OnUpdate() - \"Guard.osc\" Line " + std::to_string(i));
  // The pointers are taken in a second loop because a vector that is still growing can move its
  // strings.
  for (const std::string& line : lines) pointers.push_back(line.c_str());
  // Eight characters beyond the stated size of 1024 act as a guard; the one at index 1024 must
  // still be '#' at the end. Sixty lines of about 60 characters come to some 3600, far more than
  // fits.
  std::vector<char> buffer(1024 + 8, '#');
  logger.FormatErrorWithStack(pointers.data(), uint32_t(pointers.size()), "bad call", QXScript::kSeverityError,
                              buffer.data(), 1024);
  const std::string text = buffer.data();
  EXPECT_LT(text.size(), 1024u);
  EXPECT_EQ(text.rfind("error: bad call\nstack:\n\t[Guard", 0), 0u);
  const std::string marker = "\n\t<truncated stack>";
  // The marker must stand whole at the very end, so room for it has to be kept when the trace is
  // cut.
  EXPECT_EQ(text.substr(text.size() - marker.size()), marker);
  EXPECT_EQ(buffer[1024], '#');

  char empty[64];
  logger.FormatErrorWithStack(nullptr, 0, "m", QXScript::kSeverityInfo, empty, sizeof(empty));
  EXPECT_STREQ(empty, "info: m\nstack:\n\t<empty stack>");
}

}  // namespace

namespace {

TEST(QXScriptErrorLogger, AStackGivesItsOwnTraceAndNoStackAnEmptyOne) {
  TestLogger logger;
  // Declared outside the loop so that the page policy outlives the stacks that are given its
  // address.
  QXScriptMemoryPagePolicy pages(256, 4096, 1 << 20);
  // The line for a frame with no object or function attached. With its separator it takes 80
  // characters, so two frames fit in 256 and sixty overrun 1024.
  const std::string unknown = "<unknown self>.<unknown object>.<unknown function>() - \"unknown source\" Line ?";
  const struct {
    int frames;  // -1: no stack
    uint32_t size;
    std::string expected;  // "" when the trace is cut
  } cases[] = {{-1, 64, "error: m\nstack:\n\t<empty stack>"},
               {0, 64, "error: m\nstack:\n\t<empty stack>"},
               {2, 256, "error: m\nstack:\n\t" + unknown + "\n\t" + unknown},
               {60, 1024, ""}};
  for (const auto& c : cases) {
    QXScriptStack::Pointer stack;
    // A count of -1 leaves the pointer null, while 0 makes a stack without frames; both give the
    // same empty trace.
    if (c.frames >= 0) stack = new QXScriptStack(&pages, nullptr, 3, 0, nullptr);
    for (int i = 0; i < c.frames; ++i) ASSERT_EQ(stack->PushFrame(0, false), QXScript::AllocationStatus::Success);
    std::vector<char> buffer(c.size + 8, '#');
    logger.FormatErrorWithStack(stack.Get(), "m", QXScript::kSeverityError, buffer.data(), c.size);
    const std::string text = buffer.data();
    EXPECT_EQ(buffer[c.size], '#') << c.frames;
    // The cut trace has no exact text to compare, so that case goes on to check its start, its
    // length and its closing marker.
    if (!c.expected.empty()) {
      EXPECT_EQ(text, c.expected) << c.frames;
      continue;
    }
    const std::string marker = "\n\t<truncated stack>";
    EXPECT_LT(text.size(), size_t(c.size));
    EXPECT_EQ(text.rfind("error: m\nstack:\n\t" + unknown, 0), 0u);
    EXPECT_EQ(text.substr(text.size() - marker.size()), marker);
  }
  // Formatting only fills the caller's buffer and posts nothing.
  EXPECT_TRUE(logger.Posted().empty());
}

}  // namespace
