/*
 * Keeps loaded models by path behind a read-write lock and decides by reference count which ones
 * can go. Find hands out a counted pointer, which protects the model from PurgeUnused for as long
 * as the caller holds it.
 */
#include "QRNShared/FaceGen/QXFaceGenModelMap.h"

#include <vector>

#include "Platform/Win32/Win32Time.h"

bool QXFaceGenModelMap::Find(const QXFixedString& path, QXFaceGenModelPtr& model) {
  m_lock.LockForRead();
  Entry* entry = m_table.GetValuePointer(path);
  if (entry != nullptr) {
    entry->m_lastUse = static_cast<uint32_t>(GetTickCount());
    model = entry->m_model;
    m_hit = true;
  }
  m_lock.UnlockRead();
  return entry != nullptr;
}

void QXFaceGenModelMap::Store(const QXFixedString& path, QXFaceGenModel* model) {
  m_lock.LockForWrite();
  Entry entry;
  entry.m_model = model;
  entry.m_lastUse = static_cast<uint32_t>(GetTickCount());
  // Storing under a known path replaces the entry, so only a new path raises the count.
  if (!m_table.ContainsKey(path)) ++m_count;
  m_table.Insert(path, entry);
  m_lock.UnlockWrite();
}

void QXFaceGenModelMap::PurgeUnused() {
  m_lock.LockForWrite();
  for (auto it = m_table.Begin(); !it.IsEnd();) {
    const Entry* entry = it.GetValue();
    // A count of 1 is the map's own reference. EraseAt already yields the next position, so Next
    // is called only for entries that stay.
    if (entry->m_model == nullptr || entry->m_model->GetRefCount() == 1) {
      it = m_table.EraseAt(it);
      --m_count;
    } else {
      it.Next();
    }
  }
  m_lock.UnlockWrite();
}

void QXFaceGenModelMap::ClearModels() {
  // Called before locking, since PurgeUnused takes the write lock itself.
  PurgeUnused();
  m_lock.LockForWrite();
  for (auto it = m_table.Begin(); !it.IsEnd(); it.Next()) {
    if (it.GetValue()->m_model != nullptr) it.GetValue()->m_model->ReleaseMeshData();
  }
  m_lock.UnlockWrite();
}

void QXFaceGenModelMap::Clear() {
  m_lock.LockForWrite();
  m_table.Clear();
  m_count = 0;
  m_lock.UnlockWrite();
}
