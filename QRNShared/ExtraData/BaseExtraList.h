#pragma once
// BaseExtraList: a singly linked chain of QXExtraData that a reference, a
// cell or an editor window owns. There is no index beside the chain: a
// question about a list is answered by the calling thread's lookup cache or
// by a walk from the head.
//
// Locking: one recursive spin lock guards every list of the process (dialog
// lists included). Every change of a chain and every uncached walk holds it;
// HasType and a cache hit of GetExtraData do not. A process-wide change
// counter, changed only under the lock, tells each thread when its cache may
// describe a list that another thread has changed. Any thread.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXCore/QXSpinLock.h"

#include <cstdint>

class BaseExtraList {
 public:
  BaseExtraList() = default;
  // RemoveAll with deletion.
  ~BaseExtraList();
  BaseExtraList(const BaseExtraList&) = delete;
  BaseExtraList& operator=(const BaseExtraList&) = delete;

  // Links extra in (the list owns it): types 11, 13, 21 and 43 go to the
  // front, all others to the end. No duplicate check; null is ignored.
  QXExtraData* AddExtra(QXExtraData* extra);
  // Unlinks and deletes the first extra of the type; nothing when none.
  void RemoveExtra(uint8_t type);
  // Unlinks extra (the first of its type in this list): deleted with
  // deleteIt, else its next link is cleared and the caller owns it. Null, or
  // an extra that is not in this list, does nothing.
  void RemoveExtra(QXExtraData* extra, bool deleteIt = true);
  // The first extra of the type in list order, or null.
  QXExtraData* GetExtraData(uint8_t type) const;
  // A plain walk without the lock and the cache.
  bool HasType(uint8_t type) const;
  // The extra before the first one of the type; null when there is none or it is the head.
  QXExtraData* GetPrevExtraData(uint8_t type) const;
  uint32_t ItemsInList() const;
  // Empties the list; with deleteAll false the extras stay with whoever holds them.
  void RemoveAll(bool deleteAll = true);

  QXExtraData* GetHead() const { return m_head; }

  // The lock over all lists. The name is the lock site's (not used by the lock).
  static void Lock(const char* site);
  static void Unlock();
  // The process-wide change counter.
  static uint32_t GetChangeCounter();

 protected:
  // Bumps the change counter and the calling thread's stamp; with
  // wholeList the thread's cache of this list is dropped, else only the
  // type's slot. Caller holds the lock.
  void InvalidateCache(bool wholeList, uint8_t type) const;
  // Unlinks extra given its predecessor (null: it is the head). Caller holds the lock.
  void Unlink(QXExtraData* previous, QXExtraData* extra);
  static QXExtraData*& NextOf(QXExtraData* extra) { return extra->m_next; }

  QXExtraData* m_head = nullptr;

 public:
  // Links extra in right after previous (at the head for null), so that an
  // extra taken out with RemoveExtra(extra, false) goes back where it was.
  // previous must be in this list. The list owns extra again.
  void InsertExtraAfter(QXExtraData* previous, QXExtraData* extra);
};

// Holds the extra-data lock for a scope.
class ExtraDataLockScope {
 public:
  explicit ExtraDataLockScope(const char* site) { BaseExtraList::Lock(site); }
  ~ExtraDataLockScope() { BaseExtraList::Unlock(); }
  ExtraDataLockScope(const ExtraDataLockScope&) = delete;
  ExtraDataLockScope& operator=(const ExtraDataLockScope&) = delete;
};
