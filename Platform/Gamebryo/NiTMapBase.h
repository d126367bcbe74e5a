#pragma once
// NiTMapBase: the scene-graph kit's chained hash map of integer keys. The
// bucket count is fixed at construction; a key's bucket is the key modulo
// the bucket count, and a new key goes to the front of its bucket's chain.
// Iteration walks the buckets in order, each chain front to back. Not
// thread-safe; the owner keeps it to one thread.

#include <cstdint>
#include <vector>

template <class Key, class Value>
class NiTMapBase {
 public:
  // An opaque iteration position; null past the last item.
  struct Item {
    Item* m_next;
    Key m_key;
    Value m_value;
  };
  using Position = const Item*;

  // bucketCount 0 is taken as 1.
  explicit NiTMapBase(uint32_t bucketCount) : m_buckets(bucketCount == 0 ? 1 : bucketCount, nullptr) {}
  ~NiTMapBase() { RemoveAll(); }
  NiTMapBase(const NiTMapBase&) = delete;
  NiTMapBase& operator=(const NiTMapBase&) = delete;

  uint32_t GetBucketCount() const { return uint32_t(m_buckets.size()); }
  uint32_t GetCount() const { return m_count; }

  // The value stored under key into value; false (value untouched) when missing.
  bool GetAt(Key key, Value& value) const {
    for (const Item* item = m_buckets[Bucket(key)]; item != nullptr; item = item->m_next) {
      if (item->m_key == key) {
        value = item->m_value;
        return true;
      }
    }
    return false;
  }
  // Stores value under key, replacing an earlier value.
  void SetAt(Key key, const Value& value) {
    Item*& head = m_buckets[Bucket(key)];
    for (Item* item = head; item != nullptr; item = item->m_next) {
      if (item->m_key == key) {
        item->m_value = value;
        return;
      }
    }
    head = new Item{head, key, value};
    ++m_count;
  }
  // Removes key's item; false when there is none.
  bool RemoveAt(Key key) {
    for (Item** link = &m_buckets[Bucket(key)]; *link != nullptr; link = &(*link)->m_next) {
      if ((*link)->m_key == key) {
        Item* removed = *link;
        *link = removed->m_next;
        delete removed;
        --m_count;
        return true;
      }
    }
    return false;
  }
  void RemoveAll() {
    for (Item*& head : m_buckets) {
      while (head != nullptr) {
        Item* next = head->m_next;
        delete head;
        head = next;
      }
    }
    m_count = 0;
  }

  // The first item's position, null for an empty map.
  Position GetFirstPos() const { return FirstFrom(0); }
  // Hands out the item at position and moves position to the next item:
  // the next of the same chain, else the first of the next non-empty bucket.
  void GetNext(Position& position, Key& key, Value& value) const {
    key = position->m_key;
    value = position->m_value;
    position = position->m_next != nullptr ? position->m_next : FirstFrom(Bucket(key) + 1);
  }

 private:
  uint32_t Bucket(Key key) const { return uint32_t(key) % uint32_t(m_buckets.size()); }
  Position FirstFrom(uint32_t bucket) const {
    for (; bucket < m_buckets.size(); ++bucket) {
      if (m_buckets[bucket] != nullptr) return m_buckets[bucket];
    }
    return nullptr;
  }

  std::vector<Item*> m_buckets;
  uint32_t m_count = 0;
};
