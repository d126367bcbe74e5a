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
  Entry* next;
  // Bits 16-31 the bucket, bit 15 reserved (0), bits 0-14 the count.
  uint32_t word;
  // Length in characters in the low 24 bits.
  uint32_t length;

  char* GetText() { return reinterpret_cast<char*>(this + 1); }
};

Entry* EntryOf(const char* data) {
  return reinterpret_cast<Entry*>(const_cast<char*>(data)) - 1;
}

// The process-wide table: zero-initialised, so it is ready before any static
// initialiser runs, and its destructor does nothing (entries still referenced
// at exit are left).
struct QXFixedStringTable {
  Entry* buckets[kBucketCount];
  QXSpinLock stripes[kStripeCount];

  QXSpinLock& StripeOf(uint32_t bucket) { return stripes[bucket & (kStripeCount - 1)]; }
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

// Count 1, the text copied as it is, pushed at the head of bucket (the
// caller holds the bucket's stripe).
Entry* CreateEntry(const char* text, uint32_t length, uint32_t bucket, Entry** after) {
  void* block = MemoryManager::GetSingleton().Allocate(sizeof(Entry) + length + 1, 0, false);
  if (block == nullptr) {
    return nullptr;
  }
  Entry* entry = static_cast<Entry*>(block);
  entry->word = (bucket << 16) | 1u;
  entry->length = length & 0x00FFFFFFu;
  std::memcpy(entry->GetText(), text, length + 1);
  Entry** link = after != nullptr ? after : &g_table.buckets[bucket];
  entry->next = *link;
  *link = entry;
  return entry;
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
  uint32_t crc = 0;
  uint32_t count = 0;
  for (; text[count] != '\0'; ++count) {
    const unsigned char c = FoldCase(static_cast<unsigned char>(text[count]));
    crc = (crc >> 8) ^ kCRC16.entries[(crc ^ c) & 0xFFu];
  }
  length = count;
  QX_ASSERT_FILE(QX_FIXED_STRING_FILE, crc <= 0x0000FFFFu, "uiCRC <= 0x0000FFFF");
  return crc & 0xFFFFu;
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
  const uint32_t bucket = CalculateHash(text, length);
  QXSpinLockGuard guard(&g_table.StripeOf(bucket));
  for (Entry* entry = g_table.buckets[bucket]; entry != nullptr; entry = entry->next) {
    if ((LoadWord(entry) & kReservedBit) == 0 && EqualsIgnoringCase(entry->GetText(), text)) {
      AddReference(entry);
      return entry->GetText();
    }
  }
  Entry* created = CreateEntry(text, length, bucket, nullptr);
  return created != nullptr ? created->GetText() : nullptr;
}

const char* QXFixedString::InternCaseSensitive(const char* text) {
  uint32_t length = 0;
  const uint32_t insensitive = CalculateHash(text, length);
  const uint32_t sensitive = CalculateCaseSensitiveHash(text, length);
  Entry* created = nullptr;
  if (insensitive == sensitive) {
    QXSpinLockGuard guard(&g_table.StripeOf(insensitive));
    Entry* firstCaseMatch = nullptr;
    for (Entry* entry = g_table.buckets[insensitive]; entry != nullptr; entry = entry->next) {
      if (std::strcmp(entry->GetText(), text) == 0) {
        AddReference(entry);
        return entry->GetText();
      }
      if (firstCaseMatch == nullptr && EqualsIgnoringCase(entry->GetText(), text)) {
        firstCaseMatch = entry;
      }
    }
    // Linked after the first case-insensitive match, so that case-insensitive
    // interning still finds the first-made entry of the text.
    created = CreateEntry(text, length, insensitive, firstCaseMatch != nullptr ? &firstCaseMatch->next : nullptr);
  } else {
    {
      QXSpinLockGuard guard(&g_table.StripeOf(insensitive));
      for (Entry* entry = g_table.buckets[insensitive]; entry != nullptr; entry = entry->next) {
        if (std::strcmp(entry->GetText(), text) == 0) {
          AddReference(entry);
          return entry->GetText();
        }
      }
    }
    QXSpinLockGuard guard(&g_table.StripeOf(sensitive));
    for (Entry* entry = g_table.buckets[sensitive]; entry != nullptr; entry = entry->next) {
      if (std::strcmp(entry->GetText(), text) == 0) {
        AddReference(entry);
        return entry->GetText();
      }
    }
    created = CreateEntry(text, length, sensitive, nullptr);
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
      for (Entry** link = &g_table.buckets[bucket]; *link != nullptr; link = &(*link)->next) {
        if (*link == entry) {
          *link = entry->next;
          MemoryManager::GetSingleton().Deallocate(entry, false);
          return;
        }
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
