// The renderer's deferred release (see QXDeferredRelease.h).

#include "QXShader/QXDeferredRelease.h"

#include <vector>

#include "QXCore/QXSpinLock.h"

namespace {

QXSpinLock s_lock;
std::vector<NiPointer<NiRefObject>> s_queue;
bool s_enabled = true;

}  // namespace

void QueueDeferredRelease(NiRefObject* object) {
  // While disabled nothing is queued, so the pointer overload's clearing gives up the caller's
  // count at once.
  if (object == nullptr || !s_enabled) return;
  s_lock.Lock();
  s_queue.emplace_back(object);
  s_lock.Unlock();
}

uint32_t FlushDeferredReleases() {
  s_lock.Lock();
  // The queue is swapped out under the lock, but its objects are released when this vector dies on
  // return. A destructor that queues another object therefore does not spin on a lock held here.
  std::vector<NiPointer<NiRefObject>> released;
  released.swap(s_queue);
  s_lock.Unlock();
  return static_cast<uint32_t>(released.size());
}

uint32_t GetDeferredReleaseCount() {
  s_lock.Lock();
  const auto count = static_cast<uint32_t>(s_queue.size());
  s_lock.Unlock();
  return count;
}

bool IsDeferredReleaseEnabled() { return s_enabled; }
void SetDeferredReleaseEnabled(bool enabled) { s_enabled = enabled; }
