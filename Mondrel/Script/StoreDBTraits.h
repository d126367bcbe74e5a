#pragma once
// MRScript::Store::StoreDBTraits: the one entry database of compiled
// scripts, registered with the resource system for ".oex" so that every
// compiled script file it meets (an archive's files at registration, loose
// files found by a prefix walk) lands here. An entry's data is the stream of
// its file. Entries found by a lookup are loaded at once: an entry that is
// handed out has a stream and is in the loaded state. The last release of an
// entry queues it; the release pass takes queued entries nobody took back
// off the queue: one that was replaced meanwhile is deleted, the others stay
// in the table with their streams (an archive's file is known only there).
//
// Static storage behind a QXTSingletonSDM; created and destroyed by
// Store::CreateDatabase / Store::DestroyDatabase. Any thread may acquire and
// release entries; the table is behind the entry table's read-write lock.

#include <cstdint>

#include "Mondrel/Script/Store.h"
#include "QXCore/QXTSingleton.h"
#include "QXResource/QXResourceEntryDB.h"

namespace MRScript {

class Store::StoreDBTraits : public QXResource::EntryDB, public QXTSingletonSDM<Store::StoreDBTraits> {
 public:
  StoreDBTraits() = default;
  // Drains both release queues, then deletes the remaining entries.
  ~StoreDBTraits() override;

  // 0 with one more reference to the loaded entry of id in out; otherwise
  // (no location has path) nonzero, no entry is added and out is untouched.
  // path is the file's resource path, asked of the root location when the
  // table has no stream for id.
  [[nodiscard]] uint32_t Acquire(const QXResource::ID& id, const char* path, QXResource::Entry*& out);
  // Gives back one reference taken by Acquire (null is ignored).
  void Release(QXResource::Entry* entry);
  // Puts a new loaded entry holding stream in the place of id's entry. The
  // old one is deleted now when nobody holds it, else on its last release.
  uint32_t ReplaceEntry(const QXResource::ID& id, QXResource::Stream* stream) override;
  // One pass over the release queue: replaced entries whose count is still
  // 0 are deleted, the others wait unqueued; entries taken again become loaded.
  void ReleasePass() override;
  // The root location taken at creation while it is the resource system's
  // current one; null when none was taken or the resource system that gave
  // it has gone since.
  QXResource::Location* GetLiveRootLocation() const;
  // Calls each(entry) with one reference for every entry of the folder hash dir.
  template <class Each>
  void ForEachEntryOfFolder(uint32_t dir, Each&& each);

 private:
  // One more reference to an entry of the table, under the table's read
  // lock; false when the entry has no stream to be loaded from.
  bool TakeReferenceLocked(QXResource::Entry* entry);
  // Retires an entry that left the table: deleted now when unreferenced and
  // unqueued; a queued or held one is left to the release pass.
  void RetireRemoved(QXResource::Entry* entry);
};

template <class Each>
void Store::StoreDBTraits::ForEachEntryOfFolder(uint32_t dir, Each&& each) {
  QXTArray<QXResource::Entry*> collected;
  m_tableLock.EnterRead();
  for (auto it = m_table.Begin(); !it.IsEnd(); it.Next()) {
    QXResource::Entry* entry = *it.GetValue();
    if (entry != nullptr && entry->m_id.m_dir == dir && TakeReferenceLocked(entry)) collected.Add(entry);
  }
  m_tableLock.LeaveRead();
  for (uint32_t i = 0; i < collected.GetSize(); ++i) {
    each(collected[i]);
    Release(collected[i]);
  }
}

}  // namespace MRScript
