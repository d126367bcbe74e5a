#pragma once
// ActorCauseRecord: the record of what an actor caused (held by
// ExtraActorCause), shared by interlocked count. A record is on the list of
// live records from its making (with one count, its maker's) until the last
// Release takes it off and frees it. Holders on any thread may retain and
// release; the live list is guarded by its own lock.

#include <atomic>
#include <cstdint>

class ActorCauseRecord {
 public:
  ActorCauseRecord();
  ActorCauseRecord(const ActorCauseRecord&) = delete;
  ActorCauseRecord& operator=(const ActorCauseRecord&) = delete;

  void AddRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
  // Drops one count; the last one removes the record from the live list and frees it.
  void Release();
  int32_t GetRefCount() const { return m_count.load(std::memory_order_relaxed); }

  // Whether the record is on the live list.
  static bool IsLive(const ActorCauseRecord* record);
  static uint32_t GetLiveCount();

 private:
  ~ActorCauseRecord() = default;
  std::atomic<int32_t> m_count{1};
};
