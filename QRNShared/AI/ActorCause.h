#pragma once
// ActorCause: the record of what an actor caused (held by ExtraActorCause),
// shared by interlocked count: Release drops one count and frees the object
// at zero. Made with one count held by its creator.

#include <atomic>
#include <cstdint>

class ActorCause {
 public:
  ActorCause() = default;
  ActorCause(const ActorCause&) = delete;
  ActorCause& operator=(const ActorCause&) = delete;

  void AddRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
  // Drops one count; the last one deletes the object.
  void Release() {
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  uint32_t GetRefCount() const { return m_count.load(std::memory_order_relaxed); }

 private:
  ~ActorCause() = default;
  std::atomic<uint32_t> m_count{1};
};
