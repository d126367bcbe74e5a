#include "QXCore/QXNonReentrantSpinLock.h"

#include "QXCore/IAssertionHandler.h"

#include "Platform/Win32/Win32.h"

#include <atomic>

void QXNonReentrantSpinLock::Lock() {
  auto* word = reinterpret_cast<volatile LONG*>(&m_word);
  while (InterlockedCompareExchange(word, 1, 0) != 0) Sleep(0);
}

void QXNonReentrantSpinLock::Unlock() {
  auto* word = reinterpret_cast<volatile LONG*>(&m_word);
  if (InterlockedExchange(word, 0) != 1) ReportAssertionFailure("QXCore\\QXNonReentrantSpinLock", __LINE__, nullptr);
}

bool QXNonReentrantSpinLock::IsLocked() const {
  return std::atomic_ref<int32_t>(const_cast<int32_t&>(m_word)).load(std::memory_order_acquire) != 0;
}
