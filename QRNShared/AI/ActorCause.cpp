#include "QRNShared/AI/ActorCause.h"

#include <mutex>

#include "QXCore/QXSimpleList.h"

namespace {

struct ActorCauseLiveList {
  std::mutex m_lock;
  QXSimpleList<const ActorCauseRecord*> m_records;
};

// Made on first use and kept to the end of the process (records may be
// released from other threads while statics are destroyed).
ActorCauseLiveList& ActorCauseLive() {
  static ActorCauseLiveList* live = new ActorCauseLiveList();
  return *live;
}

}  // namespace

ActorCauseRecord::ActorCauseRecord() {
  ActorCauseLiveList& live = ActorCauseLive();
  std::lock_guard<std::mutex> guard(live.m_lock);
  live.m_records.PushFront(this);
}

void ActorCauseRecord::Release() {
  if (m_count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  {
    ActorCauseLiveList& live = ActorCauseLive();
    std::lock_guard<std::mutex> guard(live.m_lock);
    live.m_records.Remove(this);
  }
  delete this;
}

bool ActorCauseRecord::IsLive(const ActorCauseRecord* record) {
  if (record == nullptr) return false;
  ActorCauseLiveList& live = ActorCauseLive();
  std::lock_guard<std::mutex> guard(live.m_lock);
  return live.m_records.Contains(record);
}

uint32_t ActorCauseRecord::GetLiveCount() {
  ActorCauseLiveList& live = ActorCauseLive();
  std::lock_guard<std::mutex> guard(live.m_lock);
  return live.m_records.GetCount();
}
