#pragma once
// QXTScatterTable: the engine's hash table. Open hashing in which every chain
// is threaded through one flat array of entries: no allocation per entry, and
// a lookup touches only that array. The capacity is 0 or a power of two (8 on
// the first growth, then doubling); the home slot of a key is its hash AND
// (capacity - 1), and a non-empty chain always starts in its home slot.
//
// Keys hash through the engine's CRC-32 of their bytes (QXCore/QXCRC32.h);
// fixed strings and pointers hash by their pointer value. Keys and values are
// relocated with byte copies, never through their copy constructors.
//
// The stamp counts removals, growths, placements and clears; an iterator is
// valid only while its stamp equals the table's, so a change made behind an
// iterator's back is reported ("Accessing using stale iterator"). Insertions
// do not change the stamp.
//
// A table has no lock; owners that share one between threads guard it.
// Scrap-heap tables stay on the thread that built them.

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "QXCore/QXAssert.h"
#include "QXCore/QXCRC32.h"

class ScrapHeap;

#define QX_SCATTER_TABLE_FILE "QXCore\\QXTScatterTable"

// Hash of a key: the CRC-32 of its 4 or 8 bytes (the 8-byte form low word
// first). Other key types specialise this template.
template <class Key>
struct QXTScatterTableDefaultHashPolicy {
  static uint32_t Hash(const Key& key) {
    static_assert(sizeof(Key) == 4 || sizeof(Key) == 8, "keys other than 4 or 8 bytes supply their own hash");
    uint32_t crc = 0;
    if constexpr (sizeof(Key) == 4) {
      uint32_t word;
      std::memcpy(&word, static_cast<const void*>(&key), 4);
      CalculateCRC32ForUInt32(crc, word);
    } else {
      uint64_t word;
      std::memcpy(&word, static_cast<const void*>(&key), 8);
      CalculateCRC32ForUInt64(crc, word);
    }
    return crc;
  }
  static bool IsEqual(const Key& a, const Key& b) { return a == b; }
};

// Hash of a 32-bit key that is its own hash (the renderer's technique
// tables: technique IDs are already spread over their range).
template <class Key>
struct QXTScatterTableIdentityHashPolicy {
  static_assert(sizeof(Key) == 4, "the identity hash takes 4-byte keys");
  static uint32_t Hash(const Key& key) { return static_cast<uint32_t>(key); }
  static bool IsEqual(const Key& a, const Key& b) { return a == b; }
};

// Entry arrays from the memory manager (which retries until it succeeds).
class QXTScatterTableHeapAllocator {
 public:
  void* Allocate(size_t bytes);
  void Free(void* block);
};

// Entry arrays from the scrap heap of the thread that built the table.
class QXTScatterTableScrapAllocator {
 public:
  QXTScatterTableScrapAllocator();
  void* Allocate(size_t bytes);
  void Free(void* block);
  ScrapHeap* GetHeap() const { return m_heap; }

 private:
  ScrapHeap* m_heap;
};

template <class Key, class Value, class HashPolicy = QXTScatterTableDefaultHashPolicy<Key>,
          class Allocator = QXTScatterTableHeapAllocator>
class QXTScatterTable {
 public:
  static constexpr uint32_t kFirstGrowthSize = 8;

  struct Entry {
    Key key;
    Value value;
    // Null: free; the end sentinel: last of its chain; else the next entry.
    Entry* next;
  };

  class Iterator {
   public:
    Iterator() = default;
    // Copies the current entry out after validating the iterator.
    bool GetEntry(Key& key, Value& value) const {
      if (!m_table || !m_table->ValidateIterator(*this) || m_current == m_end) {
        return false;
      }
      key = m_current->key;
      value = m_current->value;
      return true;
    }
    const Key* GetKey() const { return m_current != m_end ? &m_current->key : nullptr; }
    Value* GetValue() const { return m_current != m_end ? &m_current->value : nullptr; }
    // Moves to the next used entry.
    void Next() {
      if (m_current != m_end) {
        m_current = m_table->FirstUsedFrom(m_current + 1);
      }
    }
    bool IsEnd() const { return m_current == m_end; }
    bool operator==(const Iterator& other) const { return m_current == other.m_current; }
    bool operator!=(const Iterator& other) const { return m_current != other.m_current; }
    uint32_t GetStamp() const { return m_stamp; }

   private:
    friend class QXTScatterTable;
    Iterator(const QXTScatterTable* table, Entry* current, Entry* end, uint32_t stamp)
        : m_table(table), m_current(current), m_end(end), m_stamp(stamp) {}
    const QXTScatterTable* m_table = nullptr;
    Entry* m_current = nullptr;
    Entry* m_end = nullptr;
    uint32_t m_stamp = 0;
  };

  // An empty table sized for requestedCount entries (0: no entry array).
  explicit QXTScatterTable(uint32_t requestedCount = 0) {
    if (requestedCount > 0) {
      const uint32_t capacity = CalcCapacity(requestedCount);
      Entry* entries = AllocateEntries(capacity);
      if (entries == nullptr) {
        ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Null table");
      } else {
        m_entries = entries;
        m_capacity = capacity;
        m_freeCount = capacity;
        m_freeCursor = capacity;
      }
    }
  }
  ~QXTScatterTable() { Clear(); }
  QXTScatterTable(const QXTScatterTable&) = delete;
  QXTScatterTable& operator=(const QXTScatterTable&) = delete;

  // Smallest power of two >= count, starting from 1; above 2^31 reported.
  static uint32_t CalcCapacity(uint32_t count) {
    if (count > 0x80000000u) {
      ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Size overflow");
      return 0x80000000u;
    }
    uint32_t capacity = 1;
    for (int i = 0; i < 31 && capacity < count; ++i) {
      capacity <<= 1;
    }
    return capacity;
  }

  // Inserts or replaces, growing until the entry fits. False only when a
  // growth could not get its entry array (scrap heaps may run out).
  bool Insert(const Key& key, const Value& value) {
    const uint32_t hash = HashPolicy::Hash(key);
    while (!TryInsert(hash, key, value)) {
      if (!Grow()) {
        return false;
      }
    }
    return true;
  }

  // As Insert, with the key's hash (HashPolicy::Hash) computed by the caller
  // and the key moved into a new entry instead of copied (a present key keeps
  // its entry's key and key is left as it was).
  bool InsertHashed(uint32_t hash, Key&& key, const Value& value) {
    while (!TryInsertKey(hash, std::move(key), value)) {
      if (!Grow()) {
        return false;
      }
    }
    return true;
  }

  // One attempt without growing: false only when a new entry is needed and
  // none is free.
  bool TryInsert(uint32_t hash, const Key& key, const Value& value) { return TryInsertKey(hash, key, value); }

 private:
  // TryInsert for a copied or a moved key: the key is consumed only when a
  // new entry takes it.
  template <class KeyArgument>
  bool TryInsertKey(uint32_t hash, KeyArgument&& key, const Value& value) {
    if (m_entries == nullptr) {
      return false;
    }
    Entry* home = &m_entries[hash & (m_capacity - 1)];
    if (home->next == nullptr) {
      Construct(home, std::forward<KeyArgument>(key), value);
      home->next = EndSentinel();
      --m_freeCount;
      return true;
    }
    for (Entry* entry = home; entry != EndSentinel(); entry = entry->next) {
      if (!IsValidLink(entry)) {
        ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Scatter table has been trashed.");
        return true;
      }
      if (HashPolicy::IsEqual(entry->key, key)) {
        entry->value = value;
        return true;
      }
    }
    Entry* free = GetFreeEntry();
    if (free == nullptr) {
      return false;
    }
    if (!MakeRoomAt(home, free)) {
      return true;
    }
    if (home->next == nullptr) {
      // The guest moved out: the new key heads its chain in its home slot.
      Construct(home, std::forward<KeyArgument>(key), value);
      home->next = EndSentinel();
    } else {
      Construct(free, std::forward<KeyArgument>(key), value);
    }
    return true;
  }

 public:

  // Copies the value out when the key is present.
  bool Lookup(const Key& key, Value& value) const {
    const Entry* entry = FindEntry(key);
    if (entry == nullptr) {
      return false;
    }
    value = entry->value;
    return true;
  }
  bool Find(const Key& key, Value& value) const { return Lookup(key, value); }
  bool ContainsKey(const Key& key) const { return FindEntry(key) != nullptr; }
  // Address of the stored value, or null; valid until the next change.
  Value* GetValuePointer(const Key& key) const {
    Entry* entry = FindEntry(key);
    return entry != nullptr ? &entry->value : nullptr;
  }
  // The same with the key's hash (HashPolicy::Hash) computed by the caller.
  Value* GetValuePointerHashed(uint32_t hash, const Key& key) const {
    Entry* entry = FindEntryHashed(hash, key);
    return entry != nullptr ? &entry->value : nullptr;
  }
  // For counted-pointer values: assigns the stored value to out (reference
  // taken on the new object, released on the old).
  template <class CountedPointer>
  bool GetAt(const Key& key, CountedPointer& out) const {
    const Entry* entry = FindEntry(key);
    if (entry == nullptr) {
      return false;
    }
    out = entry->value;
    return true;
  }

  bool Remove(const Key& key) { return RemoveEntry(key, nullptr); }
  // As Remove, handing back the removed value.
  bool Remove(const Key& key, Value& removed) { return RemoveEntry(key, &removed); }

  Iterator Begin() const { return Iterator(this, FirstUsedFrom(m_entries), EndEntry(), m_stamp); }
  Iterator End() const { return Iterator(this, EndEntry(), EndEntry(), m_stamp); }

  // Removes the current entry; returns an iterator at the next used entry
  // (a moved entry that is still to be visited is visited).
  Iterator EraseAt(const Iterator& it) {
    if (!ValidateIterator(it) || it.m_current == it.m_end) {
      return it;
    }
    Entry* entry = it.m_current;
    Entry* position = entry;
    if (entry->next == nullptr) {
      ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__,
                             "Removing an empty entry, map must have been modified while current iterator is active.");
      position = entry + 1;
    } else if (entry->next == EndSentinel()) {
      Entry* home = &m_entries[HashPolicy::Hash(entry->key) & (m_capacity - 1)];
      if (home != entry) {
        Entry* previous = home;
        while (previous->next != entry && previous->next != EndSentinel() && IsValidLink(previous->next)) {
          previous = previous->next;
        }
        if (previous->next == entry) {
          previous->next = EndSentinel();
        } else {
          ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Scatter table has been trashed.");
        }
      }
      Destroy(entry);
      entry->next = nullptr;
      ++m_freeCount;
      position = entry + 1;
    } else {
      Entry* successor = entry->next;
      Destroy(entry);
      std::memcpy(static_cast<void*>(entry), static_cast<const void*>(successor), sizeof(Entry));
      successor->next = nullptr;
      ++m_freeCount;
      position = successor >= entry ? entry : entry + 1;
    }
    ++m_stamp;
    return Iterator(this, FirstUsedFrom(position), EndEntry(), m_stamp);
  }

  // Destroys every entry and frees the entry array.
  void Clear() {
    if (m_entries != nullptr) {
      for (uint32_t i = 0; i < m_capacity; ++i) {
        if (m_entries[i].next != nullptr) {
          Destroy(&m_entries[i]);
          m_entries[i].next = nullptr;
        }
      }
      m_allocator.Free(m_entries);
      m_entries = nullptr;
    }
    ++m_stamp;
    m_capacity = 0;
    m_freeCount = 0;
    m_freeCursor = 0;
  }

  // Doubles the capacity (8 from empty) and rehashes every entry. False when
  // the new entry array could not be allocated (the table is unchanged).
  bool Grow() {
    if (static_cast<int32_t>(m_capacity) < 0) {
      ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Table size overflow");
      return false;
    }
    const uint32_t capacity = m_capacity == 0 ? kFirstGrowthSize : m_capacity * 2;
    if (capacity == 0 || (capacity & (capacity - 1)) != 0) {
      ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Invalid table size");
      return false;
    }
    return RehashTo(capacity);
  }

  // Takes a free entry for a guest: searched from the cursor downward,
  // wrapping to the top; null when none is free.
  Entry* GetFreeEntry() {
    if (m_freeCount == 0 || m_entries == nullptr) {
      return nullptr;
    }
    do {
      m_freeCursor = (m_freeCursor - 1) & (m_capacity - 1);
    } while (m_entries[m_freeCursor].next != nullptr);
    --m_freeCount;
    return &m_entries[m_freeCursor];
  }

  // Places an existing entry (relocated by byte copy) during a rehash.
  bool PlaceEntry(Entry* source) {
    ++m_stamp;
    const uint32_t hash = HashPolicy::Hash(source->key);
    Entry* home = &m_entries[hash & (m_capacity - 1)];
    Entry* target = home;
    if (home->next == nullptr) {
      --m_freeCount;
    } else {
      Entry* free = GetFreeEntry();
      if (free == nullptr) {
        ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Should not fail to allocate while re-hashing");
        return false;
      }
      if (!MakeRoomAt(home, free)) {
        return false;
      }
      target = home->next == nullptr ? home : free;
    }
    Entry* link = target == home ? EndSentinel() : target->next;
    std::memcpy(static_cast<void*>(&target->key), static_cast<const void*>(&source->key), sizeof(Key));
    std::memcpy(static_cast<void*>(&target->value), static_cast<const void*>(&source->value), sizeof(Value));
    target->next = link;
    return true;
  }

  uint32_t GetCapacity() const { return m_capacity; }
  uint32_t GetFreeCount() const { return m_freeCount; }
  uint32_t GetCount() const { return m_capacity - m_freeCount; }
  uint32_t GetStamp() const { return m_stamp; }
  const Entry* GetEntries() const { return m_entries; }
  const Entry* GetEndSentinel() const { return EndSentinel(); }
  const Allocator& GetAllocator() const { return m_allocator; }

  // Validates an iterator against the table: stamp, end, range.
  bool ValidateIterator(const Iterator& it) const {
    if (it.m_stamp != m_stamp) {
      ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Accessing using stale iterator");
      return false;
    }
    if (it.m_end != EndEntry()) {
      ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Bad Table iterator end");
      return false;
    }
    if (it.m_current < m_entries || it.m_current > EndEntry()) {
      ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Bad Table iterator curr");
      return false;
    }
    return true;
  }

 private:
  static Entry* EndSentinel() { return reinterpret_cast<Entry*>(&s_endMarker); }
  Entry* EndEntry() const { return m_entries != nullptr ? m_entries + m_capacity : nullptr; }

  bool IsValidLink(const Entry* entry) const {
    return entry != nullptr && entry >= m_entries && entry < m_entries + m_capacity;
  }

  Entry* FirstUsedFrom(Entry* from) const {
    Entry* end = EndEntry();
    while (from != nullptr && from < end && from->next == nullptr) {
      ++from;
    }
    return from;
  }

  Entry* AllocateEntries(uint32_t capacity) {
    Entry* entries = static_cast<Entry*>(m_allocator.Allocate(sizeof(Entry) * size_t(capacity)));
    if (entries != nullptr) {
      for (uint32_t i = 0; i < capacity; ++i) {
        entries[i].next = nullptr;
      }
    }
    return entries;
  }

  template <class KeyArgument>
  static void Construct(Entry* entry, KeyArgument&& key, const Value& value) {
    ::new (static_cast<void*>(&entry->key)) Key(std::forward<KeyArgument>(key));
    ::new (static_cast<void*>(&entry->value)) Value(value);
  }
  static void Destroy(Entry* entry) {
    entry->key.~Key();
    entry->value.~Value();
  }

  // home is in use and free has just been taken. When home's occupant heads
  // home's chain, free is linked right after home and receives the new entry
  // (home stays used). Otherwise the occupant is a guest of another chain: it
  // moves into free, its predecessor is relinked, and home becomes free to
  // head a new chain (home->next null). False when the table is trashed.
  bool MakeRoomAt(Entry* home, Entry* free) {
    Entry* occupantHome = &m_entries[HashPolicy::Hash(home->key) & (m_capacity - 1)];
    if (occupantHome == home) {
      free->next = home->next;
      home->next = free;
      return true;
    }
    Entry* previous = occupantHome;
    while (previous->next != home) {
      if (previous->next == EndSentinel() || !IsValidLink(previous->next)) {
        ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Scatter table has been trashed.");
        free->next = nullptr;
        ++m_freeCount;
        return false;
      }
      previous = previous->next;
    }
    std::memcpy(static_cast<void*>(free), static_cast<const void*>(home), sizeof(Entry));
    previous->next = free;
    home->next = nullptr;
    return true;
  }

  Entry* FindEntry(const Key& key) const {
    if (m_entries == nullptr) {
      return nullptr;
    }
    return FindEntryHashed(HashPolicy::Hash(key), key);
  }
  Entry* FindEntryHashed(uint32_t hash, const Key& key) const {
    if (m_entries == nullptr) {
      return nullptr;
    }
    Entry* entry = &m_entries[hash & (m_capacity - 1)];
    if (entry->next == nullptr) {
      return nullptr;
    }
    for (; entry != EndSentinel(); entry = entry->next) {
      if (!IsValidLink(entry)) {
        ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Scatter table has been trashed.");
        return nullptr;
      }
      if (HashPolicy::IsEqual(entry->key, key)) {
        return entry;
      }
    }
    return nullptr;
  }

  bool RemoveEntry(const Key& key, Value* removed) {
    if (m_entries == nullptr) {
      return false;
    }
    Entry* entry = &m_entries[HashPolicy::Hash(key) & (m_capacity - 1)];
    if (entry->next == nullptr) {
      return false;
    }
    Entry* previous = nullptr;
    while (entry != EndSentinel()) {
      if (!IsValidLink(entry)) {
        ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Scatter table has been trashed.");
        return false;
      }
      if (HashPolicy::IsEqual(entry->key, key)) {
        break;
      }
      previous = entry;
      entry = entry->next;
    }
    if (entry == EndSentinel()) {
      return false;
    }
    if (removed != nullptr) {
      *removed = entry->value;
    }
    if (entry->next == EndSentinel()) {
      if (previous != nullptr) {
        previous->next = EndSentinel();
      }
      Destroy(entry);
      entry->next = nullptr;
    } else {
      Entry* successor = entry->next;
      Destroy(entry);
      std::memcpy(static_cast<void*>(entry), static_cast<const void*>(successor), sizeof(Entry));
      successor->next = nullptr;
    }
    ++m_freeCount;
    ++m_stamp;
    return true;
  }

  static inline char s_endMarker = 0;

  uint32_t m_capacity = 0;
  uint32_t m_freeCount = 0;
  uint32_t m_freeCursor = 0;
  uint32_t m_stamp = 0;
  Allocator m_allocator;
  Entry* m_entries = nullptr;

 public:
  // A hint before a look-up or insertion of key soon to come: asks the
  // processor to fetch the key's home slot. Reads only the table's fields;
  // the caller holds the lock that guards the table, as for a look-up.
  void PrefetchHomeSlot(const Key& key) const { PrefetchHomeSlotOfHash(HashPolicy::Hash(key)); }
  // The same for a key whose hash (HashPolicy::Hash) the caller has.
  void PrefetchHomeSlotOfHash(uint32_t hash) const {
    if (m_entries != nullptr) {
      const Entry* home = &m_entries[hash & (m_capacity - 1)];
      __builtin_prefetch(home);
      __builtin_prefetch(&home->next);
    }
  }

  // Makes room for count entries at once: one rehash to the capacity that
  // growing entry by entry would reach (nothing when the table is that large
  // already). False when the entry array could not be allocated (the table
  // is unchanged).
  bool Reserve(uint32_t count) {
    if (count <= m_capacity) {
      return true;
    }
    return RehashTo(CalcCapacity(count));
  }

 private:
  // Moves every entry into a new entry array of capacity (a power of two
  // above the current one).
  bool RehashTo(uint32_t capacity) {
    Entry* entries = AllocateEntries(capacity);
    if (entries == nullptr) {
      ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Null table");
      return false;
    }
    Entry* oldEntries = m_entries;
    const uint32_t oldCapacity = m_capacity;
    m_entries = entries;
    m_capacity = capacity;
    m_freeCount = capacity;
    m_freeCursor = capacity;
    for (uint32_t i = 0; i < oldCapacity; ++i) {
      if (oldEntries[i].next != nullptr && !PlaceEntry(&oldEntries[i])) {
        ReportAssertionFailure(QX_SCATTER_TABLE_FILE, __LINE__, "Should not require a rehash while rehashing.");
      }
    }
    if (oldEntries != nullptr) {
      m_allocator.Free(oldEntries);
    }
    ++m_stamp;
    return true;
  }
};

// The default table type of QXTHashMap.
template <class Key, class Value>
using QXTDefaultScatterTable = QXTScatterTable<Key, Value>;

// A scatter table on the calling thread's scrap heap.
template <class Key, class Value, class HashPolicy = QXTScatterTableDefaultHashPolicy<Key>>
using QXTScrapScatterTable = QXTScatterTable<Key, Value, HashPolicy, QXTScatterTableScrapAllocator>;
