#pragma once
// UIMessageQueue: messages to the interface's menus (the menu's name, a
// message type and a data pointer), posted to a sink that takes them. The
// queue keeps 64 records in a cache; past them a record is allocated and the
// shortage is printed. The sink decides when a record comes back (Release);
// the default sink takes each message and releases it at once, since the
// menus that would read them are no part of the editor. UI thread.

#include <cstdint>

#include "QXSystem/QXFixedString.h"

struct UIMessage {
  QXFixedString m_menuName;
  uint32_t m_type = 11;
  void* m_data = nullptr;
  uint8_t m_isCached = 0;  // 1: a record of the queue's cache; 0: allocated past it
};

class UIMessageQueue {
 public:
  static constexpr uint32_t kCacheSize = 64;
  // Takes a posted message; false refuses it (an allocated record is then freed).
  using Sink = bool (*)(UIMessageQueue& queue, UIMessage* message, void* context);

  // sink null: the default sink (takes and releases at once).
  explicit UIMessageQueue(Sink sink = nullptr, void* context = nullptr);
  UIMessageQueue(const UIMessageQueue&) = delete;
  UIMessageQueue& operator=(const UIMessageQueue&) = delete;

  // Fills the next cache record (or, with all 64 out, an allocated one after
  // printing "UIMessageQueue ran out of UIMessages in cache\n") and posts it;
  // the sink's answer.
  bool AddMessage(const char* menuName, uint32_t type, void* data);
  // Gives a record back: a cached one to the cache, an allocated one is freed.
  void Release(UIMessage* message);
  uint32_t GetHandedOutCount() const { return m_handedOut; }

  // The program's queue (default sink).
  static UIMessageQueue& GetSingleton();

 private:
  Sink m_sink;
  void* m_context;
  UIMessage m_cache[kCacheSize];
  UIMessage* m_free[kCacheSize];  // the records not handed out, m_handedOut of them taken from the end
  uint32_t m_handedOut = 0;
};
