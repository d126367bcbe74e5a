/*
 * Runs a pick and stores its hits in an array of record pointers taken from the calling thread's
 * scrap heap. PickObjects resets the valid count, lets the traversal fill the results through
 * AddRecord, then sorts them or keeps the closest. The valid count may fall while the used size
 * does not, which is how records survive for reuse.
 */
#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"

#include <cstring>
#include <new>

#include "Gamebryo/CoreLibs/NiCollision/NiCollisionTraversals.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"

namespace {

void* ScrapAllocate(size_t bytes) {
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  return heap ? heap->Allocate(bytes, alignof(void*) > 8 ? alignof(void*) : 8) : nullptr;
}

// Asks for the calling thread's heap again, so a block must be freed on the thread that allocated
// it.
void ScrapFree(void* block) {
  if (!block) return;
  if (ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap()) heap->Deallocate(block);
}

}  // namespace

// A growth of 0 becomes 1, as AddRecord would otherwise write past a full array. If the allocation
// fails, the capacity stays 0 and AddRecord tries again.
NiPick::Results::Results(uint16_t initialSize, uint16_t growBy) : m_usGrowBy(growBy > 0 ? growBy : 1) {
  if (initialSize > 0) {
    m_ppRecords = static_cast<Record**>(ScrapAllocate(sizeof(Record*) * initialSize));
    if (m_ppRecords) {
      std::memset(m_ppRecords, 0, sizeof(Record*) * initialSize);
      m_usCapacity = initialSize;
    }
  }
}

NiPick::Results::~Results() {
  // Runs to the used size, not the valid count, because records kept for reuse are still
  // constructed.
  for (uint16_t i = 0; i < m_usUsedSize; ++i) {
    if (Record* record = m_ppRecords[i]) {
      record->~Record();
      ScrapFree(record);
    }
  }
  ScrapFree(m_ppRecords);
}

NiPick::Record* NiPick::Results::AddRecord(NiAVObject* object) {
  // Reuse replaces only the object; the other fields keep earlier values until the caller sets
  // them.
  if (m_uiValidCount < m_usUsedSize) {
    Record* record = m_ppRecords[m_uiValidCount];
    record->SetAVObject(object);
    ++m_uiValidCount;
    return record;
  }
  if (m_usUsedSize >= m_usCapacity) {
    const uint32_t grown = static_cast<uint32_t>(m_usCapacity) + m_usGrowBy;
    // The capacity is 16 bits wide: 65530 plus 8 is refused rather than wrapped.
    if (grown > 0xFFFF) return nullptr;
    auto** buffer = static_cast<Record**>(ScrapAllocate(sizeof(Record*) * grown));
    if (!buffer) return nullptr;
    std::memset(buffer, 0, sizeof(Record*) * grown);
    if (m_ppRecords) std::memcpy(buffer, m_ppRecords, sizeof(Record*) * m_usUsedSize);
    ScrapFree(m_ppRecords);
    m_ppRecords = buffer;
    m_usCapacity = static_cast<uint16_t>(grown);
  }
  void* memory = ScrapAllocate(sizeof(Record));
  if (!memory) return nullptr;
  Record* record = new (memory) Record(object);
  m_ppRecords[m_usUsedSize++] = record;
  ++m_usCount;
  ++m_uiValidCount;
  return record;
}

void NiPick::Results::SortByDistance() {
  for (uint32_t i = 0; i < m_uiValidCount; ++i) {
    for (uint32_t j = i + 1; j < m_uiValidCount; ++j) {
      if (m_ppRecords[i]->GetDistance() > m_ppRecords[j]->GetDistance()) {
        Record* swap = m_ppRecords[i];
        m_ppRecords[i] = m_ppRecords[j];
        m_ppRecords[j] = swap;
      }
    }
  }
}

void NiPick::Results::KeepClosest() {
  if (m_uiValidCount == 0) return;
  uint32_t closest = 0;
  for (uint32_t i = 1; i < m_uiValidCount; ++i) {
    if (m_ppRecords[i]->GetDistance() < m_ppRecords[closest]->GetDistance()) closest = i;
  }
  // Swapping instead of overwriting keeps the displaced record in the array for reuse and
  // destruction. Distances 7, 3, 3 become 3, 7, 3 with one valid.
  Record* swap = m_ppRecords[0];
  m_ppRecords[0] = m_ppRecords[closest];
  m_ppRecords[closest] = swap;
  m_uiValidCount = 1;
}

NiPick::NiPick(uint16_t initialSize, uint16_t growBy) : m_kResults(initialSize, growBy) {}

bool NiPick::PickObjects(const NiPoint3& origin, const NiPoint3& direction, bool append) {
  if (!append) m_kResults.SetValidCount(0);
  if (!NiCollisionTraversals::FindIntersections(origin, direction, *this, m_spRoot)) return false;
  // The traversal can report a hit although no record could be allocated.
  if (m_kResults.GetValidCount() == 0) return false;
  if (m_eSortType == NO_SORT || m_eIntersectType == BOUND_INTERSECT || m_kResults.GetValidCount() == 1) return true;
  if (m_ePickType == FIND_ALL) {
    m_kResults.SortByDistance();
  } else {
    m_kResults.KeepClosest();
  }
  return true;
}
