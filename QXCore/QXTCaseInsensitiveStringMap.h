#pragma once
// QXTCaseInsensitiveStringMap: a chained hash map from a zero-terminated
// string key (not copied: it must live as long as its entry) to a value,
// hashed and compared without regard to case. The hash folds each character
// to lower case and adds it as a signed 8-bit value (h = 33 h + c), so bytes
// from 0x80 up count negatively; the bucket is the hash modulo the bucket
// count. New entries go to the front of their bucket's chain; iteration
// visits the buckets in order and each chain front to back. One thread at a
// time.

#include <cctype>
#include <cstdint>
#include <strings.h>

template <class TVAL>
class QXTCaseInsensitiveStringMap {
 public:
  explicit QXTCaseInsensitiveStringMap(uint32_t bucketCount = 37)
      : m_bucketCount(bucketCount > 0 ? bucketCount : 1), m_buckets(new Item*[m_bucketCount]()) {}
  virtual ~QXTCaseInsensitiveStringMap() {
    RemoveAll();
    delete[] m_buckets;
  }
  QXTCaseInsensitiveStringMap(const QXTCaseInsensitiveStringMap&) = delete;
  QXTCaseInsensitiveStringMap& operator=(const QXTCaseInsensitiveStringMap&) = delete;

  // Stores value under key, replacing the value of an equal key.
  void SetAt(const char* key, const TVAL& value) {
    if (!key) return;
    if (Item* item = FindItem(key)) {
      item->m_value = value;
      return;
    }
    Item*& bucket = m_buckets[KeyToHashIndex(key)];
    bucket = new Item{key, value, bucket};
    ++m_count;
  }
  // The value of an equal key; false when there is none.
  bool GetAt(const char* key, TVAL& value) const {
    const Item* item = key ? FindItem(key) : nullptr;
    if (!item) return false;
    value = item->m_value;
    return true;
  }
  // Removes the entry of an equal key; false when there is none.
  bool RemoveAt(const char* key) {
    return key && RemoveFirst([&](const Item& item) { return IsKeysEqual(item.m_key, key); }, key);
  }
  // Removes the entry of an equal key only when its value is value.
  bool RemoveValueAt(const char* key, const TVAL& value) {
    return key &&
           RemoveFirst([&](const Item& item) { return item.m_value == value && IsKeysEqual(item.m_key, key); }, key);
  }
  void RemoveAll() {
    for (uint32_t i = 0; i < m_bucketCount; ++i) {
      for (Item* item = m_buckets[i]; item;) {
        Item* next = item->m_next;
        delete item;
        item = next;
      }
      m_buckets[i] = nullptr;
    }
    m_count = 0;
  }

  uint32_t GetCount() const { return m_count; }
  uint32_t GetBucketCount() const { return m_bucketCount; }
  // Calls visit(key, value) for every entry in iteration order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (uint32_t i = 0; i < m_bucketCount; ++i) {
      for (const Item* item = m_buckets[i]; item; item = item->m_next) visit(item->m_key, item->m_value);
    }
  }

  // The fold of the file's top, before the modulo.
  static uint32_t HashKey(const char* key) {
    uint32_t hash = 0;
    for (const char* c = key; *c != '\0'; ++c) {
      const auto folded = static_cast<int8_t>(std::tolower(static_cast<unsigned char>(*c)));
      hash = 33 * hash + static_cast<uint32_t>(static_cast<int32_t>(folded));
    }
    return hash;
  }

 protected:
  virtual uint32_t KeyToHashIndex(const char* key) const { return HashKey(key) % m_bucketCount; }
  virtual bool IsKeysEqual(const char* a, const char* b) const { return strcasecmp(a, b) == 0; }

 private:
  struct Item {
    const char* m_key;
    TVAL m_value;
    Item* m_next;
  };

  Item* FindItem(const char* key) const {
    for (Item* item = m_buckets[KeyToHashIndex(key)]; item; item = item->m_next) {
      if (IsKeysEqual(item->m_key, key)) return item;
    }
    return nullptr;
  }
  template <class Match>
  bool RemoveFirst(Match match, const char* key) {
    for (Item** link = &m_buckets[KeyToHashIndex(key)]; *link; link = &(*link)->m_next) {
      if (!match(**link)) continue;
      Item* item = *link;
      *link = item->m_next;
      delete item;
      --m_count;
      return true;
    }
    return false;
  }

  uint32_t m_bucketCount;
  Item** m_buckets;
  uint32_t m_count = 0;
};
