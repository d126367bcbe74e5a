#include "QXCore/QXSpinLock.h"

#include "QXCore/IAssertionHandler.h"

constinit thread_local DWORD g_qxCurrentThreadId = 0;

namespace {
constexpr uint32_t kYieldAttempts = 10000;
constexpr int kWatchSpins = 200;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}
}

void QXSpinLockWait(uint32_t attempt) { Sleep(attempt < kYieldAttempts ? 0 : 1); }

void QXSpinLock::LockContended(int32_t self) {
  auto* owner = reinterpret_cast<volatile LONG*>(&m_owner);
  for (uint32_t attempt = 0;; ++attempt) {
    // Sections under these locks are short: watch the word for a moment
    // (reads only, so the holder's cache line is not stolen) before giving up
    // the time slice.
    for (int spin = 0; spin < kWatchSpins && std::atomic_ref<int32_t>(m_owner).load(std::memory_order_relaxed) != 0;
         ++spin) {
      CpuRelax();
    }
    if (InterlockedCompareExchange(owner, self, 0) == 0) return;
    QXSpinLockWait(attempt);
  }
}

void QXSpinLock::ReportBadUnlock() { ReportAssertionFailure("QXCore\\QXSpinLock", __LINE__, nullptr); }

uint32_t QXSpinLock::GetOwner() const {
  return static_cast<uint32_t>(std::atomic_ref<int32_t>(const_cast<int32_t&>(m_owner)).load(std::memory_order_acquire));
}
