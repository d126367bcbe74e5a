/*
 * Keeps tasks in buckets chosen by key, where an entry owns one reference, taken in Insert and
 * given up on replacement, in Clear or in the destructor. Lookups and counts share the read lock,
 * while Insert and the cancelling pass of Clear take the write lock. Clear and the destructor both
 * end in ReleaseAll.
 */
#include "QRNShared/FileIO/QRNKeyedTaskTable.h"

#include "QXCore/QXThreadRecord.h"
#include "QXMain/QXTask.h"
#include "QXMain/QXTaskManager.h"

QRNKeyedTaskTable::~QRNKeyedTaskTable() { ReleaseAll(); }

void QRNKeyedTaskTable::Insert(uint32_t key, QXTask* task) {
  if (task == nullptr) return;
  // Taken before the old reference is dropped, so inserting the task already held under this key
  // cannot bring its count to zero.
  task->IncRefCount();
  QXTask* replaced = nullptr;
  m_lock.LockForWrite();
  std::vector<Entry>& bucket = m_buckets[BucketOf(key)];
  bool found = false;
  for (Entry& entry : bucket) {
    if (entry.m_key == key) {
      replaced = entry.m_task;
      entry.m_task = task;
      found = true;
      break;
    }
  }
  if (!found) bucket.push_back({key, task});
  m_lock.UnlockWrite();
  // Released after the unlock, so a destructor triggered here does not run under the write lock.
  if (replaced != nullptr) replaced->DecRefCount();
}

QXTask* QRNKeyedTaskTable::Find(uint32_t key) const {
  QXTask* task = nullptr;
  m_lock.LockForRead();
  for (const Entry& entry : m_buckets[BucketOf(key)]) {
    if (entry.m_key == key) {
      task = entry.m_task;
      break;
    }
  }
  m_lock.UnlockRead();
  return task;
}

uint32_t QRNKeyedTaskTable::GetCount() const {
  m_lock.LockForRead();
  size_t count = 0;
  for (const std::vector<Entry>& bucket : m_buckets) count += bucket.size();
  m_lock.UnlockRead();
  return uint32_t(count);
}

void QRNKeyedTaskTable::Clear(QXTaskManager* manager) {
  QXThreadRecord& record = QXThreadRecord::Get();
  m_lock.LockForWrite();
  record.m_ucClearingKeyedTasks = 1;
  for (std::vector<Entry>& bucket : m_buckets) {
    for (Entry& entry : bucket) {
      if (manager != nullptr) manager->CancelTask(entry.m_task, nullptr);
      entry.m_task->DecRefCount();
    }
    // Emptied so that ReleaseAll does not release the same references again.
    bucket.clear();
  }
  record.m_ucClearingKeyedTasks = 0;
  m_lock.UnlockWrite();
  ReleaseAll();
}

void QRNKeyedTaskTable::ReleaseAll() {
  for (std::vector<Entry>& bucket : m_buckets) {
    for (Entry& entry : bucket) entry.m_task->DecRefCount();
    std::vector<Entry>().swap(bucket);
  }
}
