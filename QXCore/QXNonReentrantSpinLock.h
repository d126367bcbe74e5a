#pragma once
// One-word spin lock for very short sections: 0 free, 1 held. Must not be
// taken twice on one thread. Waiters always yield (Sleep(0)).

#include <cstdint>

class QXNonReentrantSpinLock {
 public:
  constexpr QXNonReentrantSpinLock() = default;
  QXNonReentrantSpinLock(const QXNonReentrantSpinLock&) = delete;
  QXNonReentrantSpinLock& operator=(const QXNonReentrantSpinLock&) = delete;

  void Lock();
  // Reports a word other than 1 ("QXCore\QXNonReentrantSpinLock") and frees it.
  void Unlock();
  bool IsLocked() const;

 private:
  int32_t m_word = 0;
};
