/*
 * Keeps raw form pointers in one block, with a size and a non-null count that change together with
 * the slots, so holes may stand until Compact closes them. InsertAt builds on the rest: it
 * compacts, grows through SetCapacity when the block is full, then stores through SetAt or shifts
 * entries up.
 */
#include "QRNShared/misc/NiFormArray.h"

#include "QXCore/QXAssert.h"

namespace {
constexpr const char* kFormArraySourceFile = "QRN Shared\\Misc\\NiFormArray";
}  // namespace

// A growth of 0 becomes 1, so that index + m_growth in InsertAt gives a capacity above index.
NiFormArray::NiFormArray(uint32_t capacity, uint32_t growth) : m_growth(growth == 0 ? 1 : growth) {
  SetCapacity(capacity);
}

NiFormArray::~NiFormArray() = default;

uint32_t NiFormArray::SetAt(uint32_t index, QRNForm* form) {
  // Writing past the block would corrupt memory: refuse it.
  QX_ASSERT_FILE(kFormArraySourceFile, index < m_capacity, "Index out of range");
  if (index >= m_capacity) return index;
  if (index < m_size) {
    if (m_entries[index] == nullptr && form != nullptr) ++m_count;
    if (m_entries[index] != nullptr && form == nullptr) --m_count;
  } else {
    m_size = index + 1;
    if (form != nullptr) ++m_count;
  }
  m_entries[index] = form;
  return index;
}

QRNForm* NiFormArray::GetAt(uint32_t index) const { return index < m_size ? m_entries[index] : nullptr; }

int32_t NiFormArray::Find(const QRNForm* form) const {
  if (form == nullptr) return -1;
  for (uint32_t i = 0; i < m_size; ++i) {
    if (m_entries[i] == form) return int32_t(i);
  }
  return -1;
}

void NiFormArray::SetCapacity(uint32_t n) {
  if (n == m_capacity) return;
  if (n < m_size) {
    for (uint32_t i = n; i < m_size; ++i) {
      if (m_entries[i] != nullptr) --m_count;
    }
    m_size = n;
  }
  // The new block starts zeroed, so slots between size and capacity are null and SetAt can jump
  // past the size, leaving null holes.
  std::unique_ptr<QRNForm*[]> block(n > 0 ? new QRNForm*[n]() : nullptr);
  for (uint32_t i = 0; i < m_size; ++i) block[i] = m_entries[i];
  m_entries = std::move(block);
  m_capacity = n;
}

void NiFormArray::Compact() {
  if (m_count == m_size) return;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < m_size; ++i) {
    if (m_entries[i] != nullptr) m_entries[kept++] = m_entries[i];
  }
  m_size = kept;
  std::unique_ptr<QRNForm*[]> block(kept > 0 ? new QRNForm*[kept]() : nullptr);
  for (uint32_t i = 0; i < kept; ++i) block[i] = m_entries[i];
  m_entries = std::move(block);
  m_capacity = kept;
}

void NiFormArray::InsertAt(uint32_t index, QRNForm* form) {
  // The index counts compacted entries: with A, null, B and index 2, Compact leaves A, B, so the
  // form lands after B.
  Compact();
  if (index >= m_size) {
    if (index >= m_capacity) SetCapacity(index + m_growth);
    SetAt(index, form);
    return;
  }
  if (m_size >= m_capacity) SetCapacity(m_size + m_growth + 1);
  // Runs from the top down so that no entry is overwritten before it has moved.
  for (uint32_t i = m_size; i > index; --i) m_entries[i] = m_entries[i - 1];
  m_entries[index] = form;
  ++m_size;
  if (form != nullptr) ++m_count;
}
