#pragma once
// QRNKeyedTaskTable: the world manager's table of tasks by 32-bit key, 32
// buckets under a read-write lock; each entry holds a counted reference to
// its task. The world manager makes it when it is constructed and clears it
// (cancelling every task through the task manager) when it is destroyed.
// Any thread may look up; clearing runs on the world manager's thread.

#include <cstdint>
#include <vector>

#include "QXCore/QXReadWriteLock.h"

class QXTask;
class QXTaskManager;

class QRNKeyedTaskTable {
 public:
  static constexpr uint32_t kBucketCount = 32;

  QRNKeyedTaskTable() = default;
  // Releases every entry (without cancelling: Clear cancels).
  ~QRNKeyedTaskTable();
  QRNKeyedTaskTable(const QRNKeyedTaskTable&) = delete;
  QRNKeyedTaskTable& operator=(const QRNKeyedTaskTable&) = delete;

  // Keeps a reference to task under key (replacing and releasing an entry of the key).
  void Insert(uint32_t key, QXTask* task);
  // The task under key, or null (not a new reference).
  QXTask* Find(uint32_t key) const;
  uint32_t GetCount() const;
  // Under the write lock, with the calling thread's record flagged: the
  // manager (when given) cancels each entry's task, then its reference is
  // released. After the lock, whatever is left is released and the storage freed.
  void Clear(QXTaskManager* manager);

 private:
  struct Entry {
    uint32_t m_key;
    QXTask* m_task;  // one reference
  };
  static uint32_t BucketOf(uint32_t key) { return key % kBucketCount; }
  void ReleaseAll();

  std::vector<Entry> m_buckets[kBucketCount];
  mutable QXReadWriteLock m_lock;
};
