/*
 * Fills a message record, hands it to the sink and takes it back through Release, with m_free and
 * m_handedOut working together as a stack of spare cache records.
 */
#include "QRNShared/misc/UIMessageQueue.h"

#include "QXCore/IAssertionHandler.h"

namespace ui_message_queue {

constexpr int kProgrammerOutput = 2;

bool TakeAndRelease(UIMessageQueue& queue, UIMessage* message, void*) {
  queue.Release(message);
  return true;
}

}  // namespace ui_message_queue

UIMessageQueue::UIMessageQueue(Sink sink, void* context)
    : m_sink(sink != nullptr ? sink : &ui_message_queue::TakeAndRelease), m_context(context) {
  // The pointers are stored in reverse, so the first record taken, m_free[63], is m_cache[0].
  for (uint32_t i = 0; i < kCacheSize; ++i) {
    m_cache[i].m_isCached = 1;
    m_free[i] = &m_cache[kCacheSize - 1 - i];
  }
}

bool UIMessageQueue::AddMessage(const char* menuName, uint32_t type, void* data) {
  UIMessage* message = nullptr;
  if (m_handedOut < kCacheSize) {
    message = m_free[kCacheSize - 1 - m_handedOut];
    ++m_handedOut;
  } else {
    GetAssertionHandler()->Message(ui_message_queue::kProgrammerOutput,
                                   "UIMessageQueue ran out of UIMessages in cache\n", 0, 0, 0);
    message = new UIMessage();
    message->m_isCached = 0;
  }
  message->m_menuName = menuName != nullptr ? menuName : "";
  message->m_type = type;
  message->m_data = data;
  const bool taken = m_sink(*this, message, m_context);
  // A sink that took the message may already have released it, so the record is read only after a
  // refusal.
  if (!taken && message->m_isCached == 0) delete message;
  return taken;
}

void UIMessageQueue::Release(UIMessage* message) {
  if (message == nullptr) return;
  if (message->m_isCached == 0) {
    delete message;
    return;
  }
  // Without this return the count would wrap and the index below would become 64, one past the
  // end.
  if (m_handedOut == 0) return;
  --m_handedOut;
  m_free[kCacheSize - 1 - m_handedOut] = message;
  message->m_data = nullptr;
}

UIMessageQueue& UIMessageQueue::GetSingleton() {
  static UIMessageQueue queue;
  return queue;
}
