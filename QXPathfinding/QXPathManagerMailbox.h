#pragma once
// QXPathManagerMailbox: where the path manager hands the requester its
// results, oldest first. Counted, held by the requester and by the tasklet
// that builds; posted to from any thread, polled by the requester without
// ever waiting.

#include <atomic>
#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTSmallArray.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingSolution;

class QXPathManagerMailbox : public QXIntrusiveRefCounted {
 public:
  enum Status : int32_t { kEmpty = -1, kSuccess = 0, kFailure = 1 };
  struct Result {
    int32_t status = kEmpty;
    QXTSmartPointer<QXPathingSolution> solution;
  };

  QXPathManagerMailbox() = default;
  ~QXPathManagerMailbox() override;

  // Appends the result; true.
  bool PostResult(const Result& result);
  // The oldest result into out, removed; false, out untouched, when empty
  // or while another thread holds the mailbox.
  bool PopResult(Result& out);

 private:
  struct Entry {
    uint32_t status = 0;
    QXTSmartPointer<QXPathingSolution> solution;
  };
  // The recursive lock: the owner's thread ID and its hold count.
  void Lock();
  bool TryLock();
  void Unlock();

  QXTArray<Entry, QXTSmallArrayHeapAllocator<sizeof(Entry)>> m_results;
  std::atomic<int32_t> m_owner{0};
  uint32_t m_count = 0;
};
