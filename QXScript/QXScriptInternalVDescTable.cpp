/*
 * Stores a function's variables in one raw allocation and finds them by position or by name. The
 * sizing constructor builds blank entries in place, SetEntry fills them, and BuildNameIndex hashes
 * the names into a slot array that FindByName probes. SetEntry does not update that index, so the
 * names have to be set before it is built. A move hands over the block but drops the index, so the
 * receiving table finds no names until BuildNameIndex runs on it.
 */
#include "QXScript/QXScriptInternalVDescTable.h"

#include <new>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXCRC32.h"

namespace {

constexpr const char* kVDescFile = "QXScript\\QXScriptInternalVDescTable";

// Keeps the low 16 bits after the report, so 65,537 becomes 1.
uint16_t CutTo16Bits(uint32_t value) {
  if (value > 0xFFFFu) ReportAssertionFailure(kVDescFile, __LINE__, "Value out of 16-bit range");
  return uint16_t(value);
}

constexpr size_t kEntriesOffset = 8;  // the count, padded to the entries' alignment

}  // namespace

QXScriptInternalVDescTable::QXScriptInternalVDescTable(uint32_t parameterCount, uint32_t localCount)
    : m_parameterCount(CutTo16Bits(parameterCount)), m_totalCount(CutTo16Bits(parameterCount + localCount)) {
  // A cut total can fall below the parameter count: 65,000 parameters and 1,000 locals make
  // 66,000, which is cut to 464, so the parameter count is lowered to 464 too.
  if (m_parameterCount > m_totalCount) m_parameterCount = m_totalCount;
  static_assert(kEntriesOffset % alignof(Entry) == 0);
  m_block = ::operator new(kEntriesOffset + sizeof(Entry) * m_totalCount);
  *static_cast<uint32_t*>(m_block) = m_totalCount;
  Entry* entries = GetEntries();
  // The block is raw memory, so the entries are constructed in place; Free runs their destructors
  // by hand before it returns the block.
  for (uint32_t i = 0; i < m_totalCount; ++i) new (&entries[i]) Entry();
}

QXScriptInternalVDescTable::QXScriptInternalVDescTable(QXScriptInternalVDescTable&& other) noexcept {
  *this = std::move(other);
}

QXScriptInternalVDescTable& QXScriptInternalVDescTable::operator=(QXScriptInternalVDescTable&& other) noexcept {
  if (this == &other) return *this;
  Free();
  m_block = other.m_block;
  m_parameterCount = other.m_parameterCount;
  m_totalCount = other.m_totalCount;
  other.ReleaseNameIndex();
  other.m_block = nullptr;
  other.m_parameterCount = 0;
  other.m_totalCount = 0;
  return *this;
}

QXScriptInternalVDescTable::~QXScriptInternalVDescTable() { Free(); }

void QXScriptInternalVDescTable::Free() {
  ReleaseNameIndex();
  if (m_block == nullptr) return;
  Entry* entries = GetEntries();
  for (uint32_t i = 0; i < m_totalCount; ++i) entries[i].~Entry();
  ::operator delete(m_block);
  m_block = nullptr;
  m_parameterCount = 0;
  m_totalCount = 0;
}

QXScriptInternalVDescTable::Entry* QXScriptInternalVDescTable::GetEntries() const {
  return reinterpret_cast<Entry*>(static_cast<unsigned char*>(m_block) + kEntriesOffset);
}

void QXScriptInternalVDescTable::GetEntry(uint32_t index, QXFixedString& name,
                                          QXScriptVariable::TypeWord& type) const {
  if (index >= m_totalCount) {
    name = GetEmptyFixedString();
    type = 0;
    return;
  }
  name = GetEntries()[index].m_name;
  type = GetEntries()[index].m_type;
}

void QXScriptInternalVDescTable::SetEntry(uint32_t index, const QXFixedString& name,
                                          QXScriptVariable::TypeWord type) {
  if (index >= m_totalCount) {
    ReportAssertionFailure(kVDescFile, __LINE__, "Index out of range");
    return;
  }
  GetEntries()[index].m_name = name;
  GetEntries()[index].m_type = type;
}

uint32_t QXScriptInternalVDescTable::HashName(const QXFixedString& name) {
  uint32_t crc = 0;
  CalculateCRC32ForString(crc, name.c_str() != nullptr ? name.c_str() : "", CRC32StringMode::Upper);
  return crc;
}

void QXScriptInternalVDescTable::BuildNameIndex() {
  ReleaseNameIndex();
  if (m_totalCount == 0) return;
  // The smallest power of two that holds the entries: 5 entries get 8 slots, 4 get exactly 4. The
  // array may therefore be full, which is why FindByName also stops when it is back at its
  // starting slot.
  uint32_t slots = 1;
  while (slots < m_totalCount) slots <<= 1;
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  m_slots = static_cast<uint32_t*>(heap != nullptr ? heap->Allocate(slots * sizeof(uint32_t), 4) : nullptr);
  // Without memory the slot count stays 0 and FindByName answers false.
  if (m_slots == nullptr) return;
  m_slotCount = slots;
  for (uint32_t i = 0; i < slots; ++i) m_slots[i] = kEmptySlot;
  const Entry* entries = GetEntries();
  // Entries go in by rising index, so of two equal names the lower index lies first on the probe
  // path and is the one found.
  for (uint32_t i = 0; i < m_totalCount; ++i) {
    uint32_t slot = HashName(entries[i].m_name) % slots;
    while (m_slots[slot] != kEmptySlot) slot = (slot + 1) % slots;
    m_slots[slot] = i;
  }
}

bool QXScriptInternalVDescTable::FindByName(const QXFixedString& name, uint32_t& index) const {
  if (m_slotCount == 0) return false;
  const uint32_t start = HashName(name) % m_slotCount;
  uint32_t slot = start;
  do {
    const uint32_t entry = m_slots[slot];
    if (entry == kEmptySlot) return false;
    if (GetEntries()[entry].m_name == name) {
      index = entry;
      return true;
    }
    slot = (slot + 1) % m_slotCount;
  } while (slot != start);
  return false;
}

void QXScriptInternalVDescTable::ReleaseNameIndex() {
  if (m_slots != nullptr) {
    // This is the calling thread's heap, so an index has to be released on the thread that built
    // it.
    if (ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap()) heap->Deallocate(m_slots);
  }
  m_slots = nullptr;
  m_slotCount = 0;
}
