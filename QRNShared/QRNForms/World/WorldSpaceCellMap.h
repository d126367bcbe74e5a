#pragma once
// WorldSpaceCellMap: a worldspace's exterior cells by cell key
// ((x << 16) | (y & 0xFFFF)) in 7,001 chained buckets, bucket = key modulo
// 7,001. Walks go in bucket order, entries of one bucket in insertion order.
// Holds the cells, never owns them. The worldspace guards changes with the
// process-wide cell-map lock; look-ups read without it.

#include <cstdint>
#include <memory>

class QRNObjectCELL;

class WorldSpaceCellMap {
 public:
  static constexpr uint32_t kBucketCount = 7001;

  WorldSpaceCellMap();
  ~WorldSpaceCellMap();
  WorldSpaceCellMap(const WorldSpaceCellMap&) = delete;
  WorldSpaceCellMap& operator=(const WorldSpaceCellMap&) = delete;

  // The cell of the key, or null.
  QRNObjectCELL* Find(uint32_t key) const;
  // False, with nothing changed, when the key is taken.
  bool Insert(uint32_t key, QRNObjectCELL* cell);
  // Removes the key's entry when it holds that cell; whether it did.
  bool Remove(uint32_t key, const QRNObjectCELL* cell);
  void Clear();
  uint32_t GetCount() const { return m_count; }
  // The n-th non-null cell in bucket order, or null.
  QRNObjectCELL* GetAt(uint32_t index) const;

  // Calls visit(cell) on every cell in bucket order; the map must not change meanwhile.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (uint32_t bucket = 0; bucket < kBucketCount; ++bucket) {
      for (const Entry* entry = m_buckets[bucket].get(); entry != nullptr; entry = entry->next.get()) {
        if (entry->cell != nullptr) visit(entry->cell);
      }
    }
  }

 private:
  struct Entry {
    uint32_t key = 0;
    QRNObjectCELL* cell = nullptr;
    std::unique_ptr<Entry> next;
  };
  static uint32_t BucketOf(uint32_t key) { return key % kBucketCount; }

  std::unique_ptr<std::unique_ptr<Entry>[]> m_buckets;
  uint32_t m_count = 0;
};
