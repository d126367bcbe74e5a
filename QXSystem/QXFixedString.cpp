#include "QXSystem/QXFixedString.h"

#include <cstring>
#include <new>

#include "Platform/Win32/Win32.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXSpinLock.h"

#define QX_FIXED_STRING_FILE "QXSystem\\QXFixedString"

namespace {

constexpr uint32_t kBucketCount = 65536;
constexpr uint32_t kStripeCount = 32;
constexpr uint32_t kCountMask = 0x7FFF;
constexpr uint32_t kReservedBit = 0x8000;

// One block from the memory manager: this header, then the characters.
struct Entry {
  // Bits 16-31 the bucket, bit 15 reserved (0), bits 0-14 the count.
  uint32_t word;
  // Length in characters in the low 24 bits.
  uint32_t length;

  char* GetText() { return reinterpret_cast<char*>(this + 1); }
};

Entry* EntryOf(const char* data) {
  return reinterpret_cast<Entry*>(const_cast<char*>(data)) - 1;
}

// The entries of one bucket, in one block from the memory manager: this
// header, then capacity tags, then capacity entry pointers. The walk order of
// the bucket runs from the last slot down to slot 0, so pushing at the head is
// an append. A slot's tag is a 32-bit hash of its entry's text with a-z read as
// A-Z: a walk compares the text only of entries whose tag matches, and so
// touches the entries themselves (scattered in memory) only for likely hits.
struct Bucket {
  uint32_t count;
  uint32_t capacity;  // even, so that the pointers after the tags are aligned

  uint32_t* Tags() { return reinterpret_cast<uint32_t*>(this + 1); }
  Entry** Entries() { return reinterpret_cast<Entry**>(Tags() + capacity); }
};

// The process-wide table: zero-initialised, so it is ready before any static
// initialiser runs, and its destructor does nothing (entries still referenced
// at exit are left).
// Short entries are carved from chunks that the table owns, one arena per
// stripe, used under the stripe's lock: one memory-manager request per chunk
// instead of one per string. A chunk counts its live entries and is freed
// when the last goes (the arena's current chunk is emptied and kept
// instead); an entry freed right after it was carved (a text interned for a
// moment) gives its bytes back at once. An arena entry records its chunk in
// the top byte of its length word (0: a block of its own).
constexpr uint32_t kChunkBytes = 64 * 1024;
constexpr uint32_t kChunksPerArena = 255;
constexpr uint32_t kLargestArenaEntry = 256;

struct Chunk {
  uint32_t live;  // entries carved and not yet freed
  uint32_t used;  // bytes carved, from the start of the data
  alignas(8) char data[kChunkBytes - 8];
};

struct EntryArena {
  Chunk* chunks[kChunksPerArena];
  uint32_t currentPlusOne;  // 1 + index of the chunk carved from; 0 when none (the table is zero-initialised)
};

struct QXFixedStringTable {
  Bucket* buckets[kBucketCount];
  QXSpinLock stripes[kStripeCount];
  EntryArena arenas[kStripeCount];

  QXSpinLock& StripeOf(uint32_t bucket) { return stripes[bucket & (kStripeCount - 1)]; }
  EntryArena& ArenaOf(uint32_t bucket) { return arenas[bucket & (kStripeCount - 1)]; }
};

QXFixedStringTable g_table;

constexpr uint16_t MakeCRC16Entry(uint32_t index) {
  uint32_t value = index;
  for (int bit = 0; bit < 8; ++bit) {
    value = (value & 1u) ? (value >> 1) ^ 0xA001u : value >> 1;
  }
  return static_cast<uint16_t>(value);
}

struct CRC16Table {
  uint16_t entries[256];
  constexpr CRC16Table() : entries() {
    for (uint32_t i = 0; i < 256; ++i) {
      entries[i] = MakeCRC16Entry(i);
    }
  }
};

constexpr CRC16Table kCRC16;

inline unsigned char FoldCase(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char x = FoldCase(static_cast<unsigned char>(*a));
    const unsigned char y = FoldCase(static_cast<unsigned char>(*b));
    if (x != y) {
      return false;
    }
    if (x == 0) {
      return true;
    }
  }
}

uint32_t LoadWord(const Entry* entry) { return __atomic_load_n(&entry->word, __ATOMIC_SEQ_CST); }

bool ExchangeWord(Entry* entry, uint32_t expected, uint32_t desired) {
  return InterlockedCompareExchange(reinterpret_cast<volatile LONG*>(&entry->word), static_cast<LONG>(desired),
                                    static_cast<LONG>(expected)) == static_cast<LONG>(expected);
}

// The CRC-16 bucket of the text with a-z read as A-Z; length receives the
// text's length and tag its slot tag (FNV-1a over the same characters).
uint32_t HashFolded(const char* text, uint32_t& length, uint32_t& tag) {
  uint32_t crc = 0;
  uint32_t fnv = 2166136261u;
  uint32_t count = 0;
  for (; text[count] != '\0'; ++count) {
    const unsigned char c = FoldCase(static_cast<unsigned char>(text[count]));
    crc = (crc >> 8) ^ kCRC16.entries[(crc ^ c) & 0xFFu];
    fnv = (fnv ^ c) * 16777619u;
  }
  length = count;
  tag = fnv;
  QX_ASSERT_FILE(QX_FIXED_STRING_FILE, crc <= 0x0000FFFFu, "uiCRC <= 0x0000FFFF");
  return crc & 0xFFFFu;
}

// Puts entry into the bucket at slot (count for the head of its walk order);
// false when the bucket cannot grow. The caller holds the bucket's stripe.
bool InsertSlot(uint32_t bucketIndex, uint32_t slot, uint32_t tag, Entry* entry) {
  Bucket*& bucket = g_table.buckets[bucketIndex];
  const uint32_t count = bucket != nullptr ? bucket->count : 0;
  if (bucket == nullptr || count == bucket->capacity) {
    const uint32_t capacity = bucket != nullptr ? bucket->capacity * 2 : 2;
    void* block = MemoryManager::GetSingleton().Allocate(
        sizeof(Bucket) + size_t(capacity) * (sizeof(uint32_t) + sizeof(Entry*)), 0, false);
    if (block == nullptr) {
      return false;
    }
    Bucket* grown = static_cast<Bucket*>(block);
    grown->count = count;
    grown->capacity = capacity;
    if (bucket != nullptr) {
      std::memcpy(grown->Tags(), bucket->Tags(), count * sizeof(uint32_t));
      std::memcpy(grown->Entries(), bucket->Entries(), count * sizeof(Entry*));
      MemoryManager::GetSingleton().Deallocate(bucket, false);
    }
    __atomic_store_n(&bucket, grown, __ATOMIC_RELAXED);
  }
  uint32_t* tags = bucket->Tags();
  Entry** entries = bucket->Entries();
  std::memmove(tags + slot + 1, tags + slot, (count - slot) * sizeof(uint32_t));
  std::memmove(entries + slot + 1, entries + slot, (count - slot) * sizeof(Entry*));
  tags[slot] = tag;
  entries[slot] = entry;
  bucket->count = count + 1;
  return true;
}

// Takes entry out of its bucket; false when it is not there. The caller holds
// the bucket's stripe.
bool RemoveSlot(uint32_t bucketIndex, const Entry* entry) {
  Bucket*& bucket = g_table.buckets[bucketIndex];
  if (bucket == nullptr) {
    return false;
  }
  uint32_t* tags = bucket->Tags();
  Entry** entries = bucket->Entries();
  for (uint32_t i = 0; i < bucket->count; ++i) {
    if (entries[i] == entry) {
      const uint32_t after = bucket->count - i - 1;
      std::memmove(tags + i, tags + i + 1, after * sizeof(uint32_t));
      std::memmove(entries + i, entries + i + 1, after * sizeof(Entry*));
      if (--bucket->count == 0) {
        MemoryManager::GetSingleton().Deallocate(bucket, false);
        __atomic_store_n(&bucket, static_cast<Bucket*>(nullptr), __ATOMIC_RELAXED);
      }
      return true;
    }
  }
  return false;
}

// Bytes an entry of length characters takes in an arena chunk.
uint32_t ArenaEntrySize(uint32_t length) { return (uint32_t(sizeof(Entry)) + length + 1 + 7) & ~7u; }

// A block for an entry of length characters, from the bucket's arena when it
// is short; arenaIndex receives 1 + its chunk index (0: a block of its own).
// The caller holds the bucket's stripe.
void* AllocateEntryBlock(uint32_t bucket, uint32_t length, uint32_t* arenaIndex) {
  *arenaIndex = 0;
  const uint32_t size = ArenaEntrySize(length);
  if (size <= kLargestArenaEntry) {
    EntryArena& arena = g_table.ArenaOf(bucket);
    Chunk* chunk = arena.currentPlusOne != 0 ? arena.chunks[arena.currentPlusOne - 1] : nullptr;
    if (chunk == nullptr || sizeof(chunk->data) - chunk->used < size) {
      // A new chunk in a free place of the arena; none free: a block of its own.
      chunk = nullptr;
      for (uint32_t i = 0; i < kChunksPerArena; ++i) {
        if (arena.chunks[i] == nullptr) {
          chunk = static_cast<Chunk*>(MemoryManager::GetSingleton().Allocate(sizeof(Chunk), 0, false));
          if (chunk != nullptr) {
            chunk->live = 0;
            chunk->used = 0;
            arena.chunks[i] = chunk;
            // The chunk given up keeps its live entries and is freed with the last.
            arena.currentPlusOne = i + 1;
          }
          break;
        }
      }
    }
    if (chunk != nullptr) {
      void* block = chunk->data + chunk->used;
      chunk->used += size;
      ++chunk->live;
      *arenaIndex = arena.currentPlusOne;
      return block;
    }
  }
  return MemoryManager::GetSingleton().Allocate(sizeof(Entry) + length + 1, 0, false);
}

// Frees an entry's block (the caller holds the stripe of the entry's bucket).
void FreeEntryBlock(Entry* entry) {
  const uint32_t arenaIndex = entry->length >> 24;
  if (arenaIndex == 0) {
    MemoryManager::GetSingleton().Deallocate(entry, false);
    return;
  }
  EntryArena& arena = g_table.ArenaOf(entry->word >> 16);
  Chunk* chunk = arena.chunks[arenaIndex - 1];
  const uint32_t size = ArenaEntrySize(entry->length & 0x00FFFFFFu);
  if (reinterpret_cast<char*>(entry) + size == chunk->data + chunk->used) {
    chunk->used -= size;  // the newest entry of its chunk: its bytes serve the next one
  }
  if (--chunk->live > 0) {
    return;
  }
  if (arenaIndex == arena.currentPlusOne) {
    chunk->used = 0;
  } else {
    MemoryManager::GetSingleton().Deallocate(chunk, false);
    arena.chunks[arenaIndex - 1] = nullptr;
  }
}

// Count 1, the text copied as it is, put into bucket at slot (see InsertSlot;
// the caller holds the bucket's stripe).
Entry* CreateEntry(const char* text, uint32_t length, uint32_t bucket, uint32_t tag, uint32_t slot) {
  uint32_t arenaIndex = 0;
  void* block = AllocateEntryBlock(bucket, length, &arenaIndex);
  if (block == nullptr) {
    return nullptr;
  }
  Entry* entry = static_cast<Entry*>(block);
  entry->word = (bucket << 16) | 1u;
  entry->length = (length & 0x00FFFFFFu) | (arenaIndex << 24);
  std::memcpy(entry->GetText(), text, length + 1);
  if (!InsertSlot(bucket, slot, tag, entry)) {
    FreeEntryBlock(entry);
    return nullptr;
  }
  return entry;
}

// The head slot of a bucket (where a pushed entry goes).
uint32_t HeadSlot(uint32_t bucket) { return g_table.buckets[bucket] != nullptr ? g_table.buckets[bucket]->count : 0; }

// Walks bucket from its head over the entries tagged tag; the first for which
// match(entry) holds is returned with its slot, else null.
template <typename Match>
Entry* FindInBucket(uint32_t bucketIndex, uint32_t tag, Match match, uint32_t* slotOut = nullptr) {
  Bucket* bucket = g_table.buckets[bucketIndex];
  if (bucket == nullptr) {
    return nullptr;
  }
  const uint32_t* tags = bucket->Tags();
  Entry* const* entries = bucket->Entries();
  for (uint32_t i = bucket->count; i-- > 0;) {
    if (tags[i] == tag && match(entries[i])) {
      if (slotOut != nullptr) {
        *slotOut = i;
      }
      return entries[i];
    }
  }
  return nullptr;
}

// Adds one reference unless the entry is permanent.
void AddReference(Entry* entry) {
  for (;;) {
    const uint32_t word = LoadWord(entry);
    if ((word & kCountMask) == kCountMask) {
      return;
    }
    if (ExchangeWord(entry, word, word + 1)) {
      return;
    }
  }
}

}  // namespace

uint32_t QXFixedString::CalculateHash(const char* text, uint32_t& length) {
  uint32_t tag = 0;
  return HashFolded(text, length, tag);
}

uint32_t QXFixedString::CalculateCaseSensitiveHash(const char* text, uint32_t& length) {
  uint32_t crc = 0;
  uint32_t count = 0;
  for (; text[count] != '\0'; ++count) {
    const unsigned char c = static_cast<unsigned char>(text[count]);
    crc = (crc >> 8) ^ kCRC16.entries[(crc ^ c) & 0xFFu];
  }
  length = count;
  QX_ASSERT_FILE(QX_FIXED_STRING_FILE, crc <= 0x0000FFFFu, "uiCRC <= 0x0000FFFF");
  return crc & 0xFFFFu;
}

const char* QXFixedString::Intern(const char* text) {
  uint32_t length = 0;
  uint32_t tag = 0;
  const uint32_t bucket = HashFolded(text, length, tag);
  QXSpinLockGuard guard(&g_table.StripeOf(bucket));
  Entry* found = FindInBucket(bucket, tag, [text](Entry* entry) {
    return (LoadWord(entry) & kReservedBit) == 0 && EqualsIgnoringCase(entry->GetText(), text);
  });
  if (found != nullptr) {
    AddReference(found);
    return found->GetText();
  }
  Entry* created = CreateEntry(text, length, bucket, tag, HeadSlot(bucket));
  return created != nullptr ? created->GetText() : nullptr;
}

const char* QXFixedString::InternCaseSensitive(const char* text) {
  uint32_t length = 0;
  uint32_t tag = 0;
  const uint32_t insensitive = HashFolded(text, length, tag);
  const uint32_t sensitive = CalculateCaseSensitiveHash(text, length);
  const auto exact = [text](Entry* entry) { return std::strcmp(entry->GetText(), text) == 0; };
  Entry* created = nullptr;
  if (insensitive == sensitive) {
    QXSpinLockGuard guard(&g_table.StripeOf(insensitive));
    // The first entry equal ignoring case; an exact match can only come at or
    // after it in the walk.
    uint32_t slot = 0;
    Entry* firstCaseMatch = FindInBucket(
        insensitive, tag, [text](Entry* entry) { return EqualsIgnoringCase(entry->GetText(), text); }, &slot);
    if (firstCaseMatch != nullptr) {
      Bucket* bucket = g_table.buckets[insensitive];
      for (uint32_t i = slot + 1; i-- > 0;) {
        if (bucket->Tags()[i] == tag && exact(bucket->Entries()[i])) {
          AddReference(bucket->Entries()[i]);
          return bucket->Entries()[i]->GetText();
        }
      }
    }
    // Linked after the first case-insensitive match, so that case-insensitive
    // interning still finds the first-made entry of the text.
    created = CreateEntry(text, length, insensitive, tag, firstCaseMatch != nullptr ? slot : HeadSlot(insensitive));
  } else {
    {
      QXSpinLockGuard guard(&g_table.StripeOf(insensitive));
      if (Entry* found = FindInBucket(insensitive, tag, exact)) {
        AddReference(found);
        return found->GetText();
      }
    }
    QXSpinLockGuard guard(&g_table.StripeOf(sensitive));
    if (Entry* found = FindInBucket(sensitive, tag, exact)) {
      AddReference(found);
      return found->GetText();
    }
    created = CreateEntry(text, length, sensitive, tag, HeadSlot(sensitive));
  }
  return created != nullptr ? created->GetText() : nullptr;
}

void QXFixedString::AddEntryReference(const char* data) {
  if (data != nullptr) {
    AddReference(EntryOf(data));
  }
}

void QXFixedString::ReleaseEntry(const char* data) {
  if (data == nullptr) {
    return;
  }
  Entry* entry = EntryOf(data);
  for (;;) {
    const uint32_t word = LoadWord(entry);
    const uint32_t count = word & kCountMask;
    if (count == 0) {
      // Left in place: freeing it could hand a live handle's memory away.
      ReportAssertionFailure(QX_FIXED_STRING_FILE, __LINE__, "Entry has 0 refcount");
      return;
    }
    if (count == kCountMask) {
      return;
    }
    if (count == 1) {
      // The last reference: under the stripe lock, so that an intern of the
      // same text either revives the entry first or finds it gone.
      const uint32_t bucket = word >> 16;
      QXSpinLockGuard guard(&g_table.StripeOf(bucket));
      for (;;) {
        const uint32_t current = LoadWord(entry);
        if ((current & kCountMask) == 0) {
          ReportAssertionFailure(QX_FIXED_STRING_FILE, __LINE__, "Entry has 0 refcount");
          return;
        }
        if ((current & kCountMask) == kCountMask) {
          return;
        }
        if (!ExchangeWord(entry, current, current - 1)) {
          continue;
        }
        if ((current & kCountMask) != 1) {
          return;
        }
        break;
      }
      if (RemoveSlot(bucket, entry)) {
        FreeEntryBlock(entry);
        return;
      }
      ReportAssertionFailure(QX_FIXED_STRING_FILE, __LINE__, "Should have removed entry.");
      return;
    }
    if (ExchangeWord(entry, word, word - 1)) {
      return;
    }
  }
}

QXFixedString::QXFixedString() : m_data(GetEmptyFixedString().m_data) { AddEntryReference(m_data); }

QXFixedString::QXFixedString(const char* text) : m_data(text != nullptr ? Intern(text) : nullptr) {}

QXFixedString::QXFixedString(const QXFixedString& other) : m_data(other.m_data) { AddEntryReference(m_data); }

QXFixedString::~QXFixedString() {
  ReleaseEntry(m_data);
  m_data = nullptr;
}

QXFixedString& QXFixedString::operator=(const QXFixedString& other) {
  if (m_data != other.m_data) {
    AddEntryReference(other.m_data);
    ReleaseEntry(m_data);
    m_data = other.m_data;
  }
  return *this;
}

QXFixedString& QXFixedString::operator=(QXFixedString&& other) noexcept {
  if (this != &other) {
    ReleaseEntry(m_data);
    m_data = other.m_data;
    other.m_data = nullptr;
  }
  return *this;
}

QXFixedString& QXFixedString::operator=(const char* text) {
  const char* interned = text != nullptr ? Intern(text) : nullptr;
  ReleaseEntry(m_data);
  m_data = interned;
  return *this;
}

void QXFixedString::AssignCaseSensitive(const char* text) {
  const char* interned = nullptr;
  if (text != nullptr) {
    if (text[0] == '\0') {
      interned = GetEmptyFixedString().m_data;
      AddEntryReference(interned);
    } else {
      interned = InternCaseSensitive(text);
    }
  }
  ReleaseEntry(m_data);
  m_data = interned;
}

uint32_t QXFixedString::GetLength() const { return m_data != nullptr ? (EntryOf(m_data)->length & 0x00FFFFFFu) : 0; }

uint32_t QXFixedString::GetReferenceCount() const {
  return m_data != nullptr ? (LoadWord(EntryOf(m_data)) & kCountMask) : 0;
}

bool QXFixedString::operator==(const char* text) const {
  if (m_data == nullptr || text == nullptr) {
    return m_data == nullptr && text == nullptr;
  }
  return EqualsIgnoringCase(m_data, text);
}

const QXFixedString& GetEmptyFixedString() {
  // Built in place and never destroyed: it must outlive every static user.
  alignas(QXFixedString) static unsigned char storage[sizeof(QXFixedString)];
  static QXFixedString* empty = ::new (storage) QXFixedString("");
  return *empty;
}

uint32_t QXFixedString::PrefetchTableSlot(const char* text, uint32_t maxLength) {
  uint32_t crc = 0;
  for (uint32_t i = 0; i < maxLength && text[i] != '\0'; ++i) {
    const unsigned char c = FoldCase(static_cast<unsigned char>(text[i]));
    crc = (crc >> 8) ^ kCRC16.entries[(crc ^ c) & 0xFFu];
  }
  const uint32_t bucket = crc & 0xFFFFu;
  __builtin_prefetch(&g_table.buckets[bucket]);
  return bucket;
}

void QXFixedString::PrefetchBucket(uint32_t bucket) {
  // The slot is read without the stripe lock: a bucket replaced meanwhile
  // only makes the hint useless (a prefetch never faults).
  const Bucket* block = __atomic_load_n(&g_table.buckets[bucket & 0xFFFFu], __ATOMIC_RELAXED);
  if (block != nullptr) {
    const char* bytes = reinterpret_cast<const char*>(block);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
    __builtin_prefetch(bytes + 128);
  }
}
