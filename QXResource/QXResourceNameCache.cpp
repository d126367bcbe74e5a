/*
 * Finds streams in two steps: the top table turns an ID's dir word into a directory, then that
 * directory's table is searched by FileID under the directory's own lock. Lookups and inserts
 * leave the top lock before they take the directory lock, which works because a directory, once
 * created, stays until the cache is destroyed. Bulk inserts go through the inserter, which keeps
 * one directory write-locked between calls.
 */
#include "QXResource/QXResourceNameCache.h"

#include "QXCore/QXAssert.h"

#define QX_NAME_CACHE_FILE "QXResource\\QXResourceNameCache"

namespace QXResource {

Directory::~Directory() { m_files.Clear(); }

NameCache::~NameCache() {
  for (auto it = m_directories.Begin(); !it.IsEnd(); it.Next()) {
    delete *it.GetValue();
  }
  m_directories.Clear();
}

Directory* NameCache::FindDirectory(uint32_t dir) {
  m_lock.EnterRead();
  Directory* directory = nullptr;
  m_directories.Lookup(dir, directory);
  m_lock.LeaveRead();
  return directory;
}

Directory* NameCache::FindOrCreateDirectory(uint32_t dir) {
  for (uint32_t attempt = 0;; ++attempt) {
    m_lock.EnterRead();
    Directory* directory = nullptr;
    if (m_directories.Lookup(dir, directory)) {
      m_lock.LeaveRead();
      return directory;
    }
    // The upgrade goes straight from the read hold to the write hold, so no other thread can
    // insert dir between the failed lookup and the Insert below.
    if (m_lock.TryUpgrade()) {
      directory = new Directory();
      if (!m_directories.Insert(dir, directory)) {
        delete directory;
        directory = nullptr;
      }
      m_lock.LeaveWrite();
      QX_ASSERT_FILE(QX_NAME_CACHE_FILE, directory != nullptr, "Directory should exist or have been successfully created.");
      if (directory != nullptr) {
        return directory;
      }
    } else {
      // The read hold must be dropped before waiting: two threads that both missed would otherwise
      // keep the count at 2 and block each other's upgrade forever.
      m_lock.LeaveRead();
    }
    ReaderCountLock::Wait(attempt);
  }
}

bool NameCache::Find(const ID& id, StreamPtr& out) {
  Directory* directory = FindDirectory(id.m_dir);
  if (directory == nullptr) {
    return false;
  }
  directory->m_lock.LockForRead();
  const bool found = directory->m_files.GetAt(id.GetFileID(), out);
  directory->m_lock.UnlockRead();
  return found;
}

bool NameCache::Contains(const ID& id) {
  Directory* directory = FindDirectory(id.m_dir);
  if (directory == nullptr) {
    return false;
  }
  directory->m_lock.LockForRead();
  const bool found = directory->m_files.ContainsKey(id.GetFileID());
  directory->m_lock.UnlockRead();
  return found;
}

void NameCache::Insert(const ID& id, Stream* stream) {
  Directory* directory = FindOrCreateDirectory(id.m_dir);
  directory->m_lock.LockForWrite();
  directory->m_files.Insert(id.GetFileID(), StreamPtr(stream));
  directory->m_lock.UnlockWrite();
}

uint32_t NameCache::GetFileCount() {
  m_lock.EnterRead();
  uint32_t count = 0;
  for (auto it = m_directories.Begin(); !it.IsEnd(); it.Next()) {
    Directory* directory = *it.GetValue();
    directory->m_lock.LockForRead();
    count += directory->m_files.GetCount();
    directory->m_lock.UnlockRead();
  }
  m_lock.LeaveRead();
  return count;
}

void NameCacheInserter::Insert(const ID& id, Stream* stream) {
  if (m_directory == nullptr || m_dir != id.m_dir) {
    // Finish comes first so that the inserter holds no directory lock while it waits for the top
    // table; GetFileCount nests the locks the other way round. For dirs 7, 7, 9 the second insert
    // reuses the lock and the third releases 7 before locking 9.
    Finish();
    m_directory = m_cache->FindOrCreateDirectory(id.m_dir);
    m_dir = id.m_dir;
    m_directory->m_lock.LockForWrite();
  }
  m_directory->m_files.Insert(id.GetFileID(), StreamPtr(stream));
}

void NameCacheInserter::Finish() {
  if (m_directory != nullptr) {
    m_directory->m_lock.UnlockWrite();
    m_directory = nullptr;
  }
}

}  // namespace QXResource
