#pragma once
// QXScript::SuspendRing: one of the machine's suspend queues: a ring of 128
// suspended stacks waiting to be retried by the update, each with the call
// it waits to make (none when it waits for a return). A push into a full
// ring fails; the machine then keeps the entry in the ring's overflow list.
// Entries hold their references while queued.

#include <cstdint>

#include "QXCore/QXTCommonStaticMessageQueue.h"
#include "QXScript/QXScriptInternalIFuncCallQuery.h"
#include "QXScript/QXScriptStack.h"

namespace QXScript {

struct SuspendedStackEntry {
  QXScriptStack::Pointer m_stack;
  QXScriptInternalIFuncCallQuery::Pointer m_query;
};

class SuspendRing : public QXTCommonStaticMessageQueue<SuspendedStackEntry> {
 public:
  static constexpr uint32_t kCapacity = 128;

  SuspendRing() = default;
  SuspendRing(const SuspendRing&) = delete;
  SuspendRing& operator=(const SuspendRing&) = delete;

  uint32_t GetCount() const { return __atomic_load_n(&m_count, __ATOMIC_RELAXED); }

 protected:
  bool PushStep(const SuspendedStackEntry& entry) override;
  // Moves the oldest entry out.
  bool PopStep(SuspendedStackEntry& entry) override;

 private:
  SuspendedStackEntry m_entries[kCapacity];
  uint32_t m_count = 0;
  uint32_t m_write = 0;
  uint32_t m_read = 0;
};

}  // namespace QXScript
