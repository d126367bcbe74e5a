// The interface message queue: 64 cached records, then allocated ones with
// the shortage printed once per message; the default sink releases at once.

#include "QRNShared/misc/UIMessageQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/RecordsTestSupport.h"

namespace {

// Keeps every posted message.
struct HoldingSink {
  static bool Take(UIMessageQueue&, UIMessage* message, void* context) {
    static_cast<HoldingSink*>(context)->m_messages.push_back(message);
    return true;
  }
  std::vector<UIMessage*> m_messages;
};

class OutputCapture : public ReportCapture {
 public:
  void WriteProgrammerOutput(const char* text) override { m_output.push_back(text != nullptr ? text : ""); }
  std::vector<std::string> m_output;
};

}  // namespace

TEST(UIMessageQueue, The65thMessageWithoutAReleaseIsAllocatedAndPrintsTheShortage) {
  OutputCapture capture;
  HoldingSink sink;
  UIMessageQueue queue(&HoldingSink::Take, &sink);
  int tag = 0;
  for (uint32_t i = 0; i < UIMessageQueue::kCacheSize; ++i) ASSERT_TRUE(queue.AddMessage("HUD Menu", 2, &tag));
  EXPECT_EQ(queue.GetHandedOutCount(), 64u);
  EXPECT_TRUE(capture.m_output.empty());
  ASSERT_TRUE(queue.AddMessage("Loading Menu", 2, nullptr));
  ASSERT_TRUE(queue.AddMessage("Loading Menu", 2, nullptr));
  ASSERT_EQ(sink.m_messages.size(), 66u);
  EXPECT_EQ(sink.m_messages[0]->m_isCached, 1);
  EXPECT_EQ(sink.m_messages[0]->m_data, &tag);
  EXPECT_EQ(sink.m_messages[64]->m_isCached, 0);
  EXPECT_STREQ(sink.m_messages[64]->m_menuName.c_str(), "Loading Menu");
  EXPECT_EQ(sink.m_messages[64]->m_type, 2u);
  EXPECT_EQ(capture.m_output,
            std::vector<std::string>(2, "UIMessageQueue ran out of UIMessages in cache\n"));
  // Released, the records come back: the next message is a cached one again.
  for (UIMessage* message : sink.m_messages) queue.Release(message);
  EXPECT_EQ(queue.GetHandedOutCount(), 0u);
  sink.m_messages.clear();
  ASSERT_TRUE(queue.AddMessage("HUD Menu", 2, nullptr));
  EXPECT_EQ(sink.m_messages[0]->m_isCached, 1);
  queue.Release(sink.m_messages[0]);
  // The program's queue takes and releases at once: it never runs out.
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(UIMessageQueue::GetSingleton().AddMessage("HUD Menu", 2, nullptr));
  EXPECT_EQ(UIMessageQueue::GetSingleton().GetHandedOutCount(), 0u);
  EXPECT_EQ(capture.m_output.size(), 2u);
}
