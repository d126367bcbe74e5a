/*
 * A hash map with singly linked chains, where each entry owns the next through a unique_ptr.
 * Insert and Remove walk the links themselves rather than the entries, so the first entry of a
 * bucket needs no special case. Keys 5 and 7006, for example, share bucket 5.
 */
#include "QRNShared/QRNForms/World/WorldSpaceCellMap.h"

WorldSpaceCellMap::WorldSpaceCellMap() : m_buckets(new std::unique_ptr<Entry>[kBucketCount]) {}

WorldSpaceCellMap::~WorldSpaceCellMap() { Clear(); }

QRNObjectCELL* WorldSpaceCellMap::Find(uint32_t key) const {
  for (const Entry* entry = m_buckets[BucketOf(key)].get(); entry != nullptr; entry = entry->next.get()) {
    if (entry->key == key) return entry->cell;
  }
  return nullptr;
}

bool WorldSpaceCellMap::Insert(uint32_t key, QRNObjectCELL* cell) {
  std::unique_ptr<Entry>* slot = &m_buckets[BucketOf(key)];
  // Ends at the chain's empty last link, where the new entry goes; this keeps insertion order
  // within the bucket.
  for (; *slot != nullptr; slot = &(*slot)->next) {
    if ((*slot)->key == key) return false;
  }
  *slot = std::make_unique<Entry>();
  (*slot)->key = key;
  (*slot)->cell = cell;
  ++m_count;
  return true;
}

bool WorldSpaceCellMap::Remove(uint32_t key, const QRNObjectCELL* cell) {
  for (std::unique_ptr<Entry>* slot = &m_buckets[BucketOf(key)]; *slot != nullptr; slot = &(*slot)->next) {
    if ((*slot)->key != key) continue;
    if ((*slot)->cell != cell) return false;
    // The rest of the chain is taken out first, so that destroying the removed entry does not take
    // it along.
    std::unique_ptr<Entry> next = std::move((*slot)->next);
    *slot = std::move(next);
    --m_count;
    return true;
  }
  return false;
}

void WorldSpaceCellMap::Clear() {
  for (uint32_t bucket = 0; bucket < kBucketCount; ++bucket) {
    // Unlinked one by one: a long chain never recurses through its destructors.
    std::unique_ptr<Entry> entry = std::move(m_buckets[bucket]);
    while (entry != nullptr) entry = std::move(entry->next);
  }
  m_count = 0;
}

QRNObjectCELL* WorldSpaceCellMap::GetAt(uint32_t index) const {
  QRNObjectCELL* found = nullptr;
  uint32_t position = 0;
  ForEach([&](QRNObjectCELL* cell) {
    // Once a cell is found position stops counting, though the walk still runs through the
    // remaining buckets.
    if (found == nullptr && position++ == index) found = cell;
  });
  return found;
}
