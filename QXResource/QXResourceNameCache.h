#pragma once
// The name cache: resource ID -> counted stream, for files of registered
// archives and streams registered by other components. A top table maps the
// ID's dir word to a directory; each directory has its own read-write lock
// and a table keyed by the FileID, so lookups in different folders never
// block each other. Directories live until the cache is destroyed.
// Cached streams are never opened by the cache: users get clones.

#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTScatterTable.h"
#include "QXCore/QXTSingleton.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceReaderCountLock.h"
#include "QXResource/QXResourceStream.h"

namespace QXResource {

class Directory {
 public:
  Directory() = default;
  ~Directory();

  QXReadWriteLock m_lock;
  QXTScatterTable<FileID, StreamPtr> m_files;
};

class NameCache : public QXTSingletonSDM<NameCache> {
 public:
  NameCache() = default;
  ~NameCache();  // releases every cached stream

  // The cached stream of id (counted) or false.
  bool Find(const ID& id, StreamPtr& out);
  bool Contains(const ID& id);
  // Inserts or replaces (the old stream is released).
  void Insert(const ID& id, Stream* stream);
  // The directory of dir, created when missing (never null).
  Directory* FindOrCreateDirectory(uint32_t dir);
  // The directory of dir or null.
  Directory* FindDirectory(uint32_t dir);
  // Files in all directories (diagnostics and tests).
  uint32_t GetFileCount();

 private:
  ReaderCountLock m_lock;
  QXTScatterTable<uint32_t, Directory*> m_directories;
};

// Inserts while consecutive files share a folder: the last directory stays
// write-locked until the folder changes or Finish is called.
class NameCacheInserter {
 public:
  explicit NameCacheInserter(NameCache* cache) : m_cache(cache) {}
  ~NameCacheInserter() { Finish(); }
  NameCacheInserter(const NameCacheInserter&) = delete;
  NameCacheInserter& operator=(const NameCacheInserter&) = delete;

  void Insert(const ID& id, Stream* stream);
  void Finish();

 private:
  NameCache* m_cache;
  Directory* m_directory = nullptr;
  uint32_t m_dir = 0;
};

}  // namespace QXResource
