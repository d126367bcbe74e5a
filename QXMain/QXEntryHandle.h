#pragma once
// QXEntryHandle: a counted handle to an entry of an entry database. Each
// handle holds one reference of the entry's 25-bit count; the last handle's
// release goes through the database (EntryDB::ReleaseEntry), which queues a
// loaded entry for release.

#include "QXResource/QXResourceEntryDB.h"

class QXEntryHandle {
 public:
  QXEntryHandle() = default;
  QXEntryHandle(const QXEntryHandle& other) : m_database(other.m_database), m_entry(other.m_entry) {
    if (m_entry != nullptr) AddReference(m_entry);
  }
  QXEntryHandle& operator=(const QXEntryHandle& other) {
    if (this != &other) {
      if (other.m_entry != nullptr) AddReference(other.m_entry);
      Release();
      m_database = other.m_database;
      m_entry = other.m_entry;
    }
    return *this;
  }
  ~QXEntryHandle() { Release(); }

  // Takes over a reference the caller already holds (BeginEntryLoad's).
  void Adopt(QXResource::EntryDB* database, QXResource::Entry* entry) {
    Release();
    m_database = database;
    m_entry = entry;
  }
  // Gives the reference back; the handle becomes empty.
  void Release() {
    if (m_entry != nullptr) m_database->ReleaseEntry(m_entry);
    m_entry = nullptr;
    m_database = nullptr;
  }

  QXResource::Entry* Get() const { return m_entry; }
  QXResource::EntryDB* GetDatabase() const { return m_database; }
  bool IsEmpty() const { return m_entry == nullptr; }
  bool IsAvailable() const { return QXResource::Entry::IsAvailable(m_entry); }

  // Interlocked count + 1 of the entry's state word.
  static void AddReference(QXResource::Entry* entry) {
    uint32_t word = entry->GetStateWord();
    while (!__atomic_compare_exchange_n(&entry->m_state, &word, word + 1, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST)) {
    }
  }

 private:
  QXResource::EntryDB* m_database = nullptr;
  QXResource::Entry* m_entry = nullptr;
};
