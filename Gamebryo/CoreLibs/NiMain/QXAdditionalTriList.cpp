/*
 * Shares index buffers between users: Add finds or makes an entry by key, and its slot index
 * addresses it from then on. A new entry starts with a count of zero, so its user must call
 * IncRefCount. When DecRefCount leaves zero, the buffer is released and the slot becomes null,
 * which keeps other indices valid.
 */
#include "Gamebryo/CoreLibs/NiMain/QXAdditionalTriList.h"

#include "Platform/D3D9/IDirect3DIndexBuffer9.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

QXAdditionalTriList::~QXAdditionalTriList() {
  // Entries still alive belong to the list now (their shapes are gone).
  for (uint32_t i = 0; i < m_kEntries.GetSize(); ++i) {
    Entry* entry = m_kEntries[i];
    if (!entry) continue;
    if (entry->m_pkIndexBuffer) entry->m_pkIndexBuffer->Release();
    delete entry;
  }
  m_kEntries.Clear(true);
}

// Only a bad index is reported; an empty slot gives null silently.
QXAdditionalTriList::Entry* QXAdditionalTriList::EntryAt(int32_t index, const char* message) const {
  if (index < 0 || static_cast<uint32_t>(index) >= m_kEntries.GetSize()) {
    QX_REPORT(message);
    return nullptr;
  }
  return m_kEntries[static_cast<uint32_t>(index)];
}

// Takes over the caller's buffer reference. With keys 7, empty, 9, empty, adding 9 returns 2 and
// adding 5 returns 3.
int32_t QXAdditionalTriList::Add(uint32_t key, uint32_t triangleCount, IDirect3DIndexBuffer9* indexBuffer) {
  // A matching key stops the scan; the last empty slot met is remembered.
  int32_t freeSlot = -1;
  for (uint32_t i = 0; i < m_kEntries.GetSize(); ++i) {
    Entry* entry = m_kEntries[i];
    if (!entry) {
      freeSlot = static_cast<int32_t>(i);
      continue;
    }
    // The scan must pass empty slots, since the key may come later.
    if (entry->m_uiKey == key) {
      // The list keeps its buffer and count.
      if (indexBuffer) indexBuffer->Release();
      return static_cast<int32_t>(i);
    }
  }
  // A new entry in the free slot, else appended.
  auto* entry = new Entry{triangleCount, key, indexBuffer, 0};
  if (freeSlot >= 0) {
    m_kEntries[static_cast<uint32_t>(freeSlot)] = entry;
    return freeSlot;
  }
  const uint32_t slot = m_kEntries.Add(entry);
  if (slot == QXTArrayBase::kInvalidIndex || slot > 0x7FFFFFFFu) {
    if (indexBuffer) indexBuffer->Release();
    delete entry;
    return -1;
  }
  return static_cast<int32_t>(slot);
}

void QXAdditionalTriList::IncRefCount(int32_t index) {
  Entry* entry = EntryAt(index, "Invalid index passed to operator[]");
  if (!entry) {
    // Separates an empty slot from a bad index, which EntryAt has already reported.
    if (index >= 0 && static_cast<uint32_t>(index) < m_kEntries.GetSize())
      ReportWarning(WarningCategory::Default, "QXAdditionalTriList trying to increment ref count on NULL object");
    return;
  }
  ++entry->m_uiRefCount;
}

void QXAdditionalTriList::DecRefCount(int32_t index) {
  Entry* entry = EntryAt(index, "Invalid index passed to operator[]");
  if (!entry) return;
  if (entry->m_uiRefCount == 0) {
    QX_REPORT("Trying to decrement a reference count that is already at zero.");
  } else {
    --entry->m_uiRefCount;
  }
  // Also reached when the count was zero before, so an entry that was never counted is freed too.
  if (entry->m_uiRefCount == 0) {
    if (entry->m_pkIndexBuffer) entry->m_pkIndexBuffer->Release();
    delete entry;
    m_kEntries[static_cast<uint32_t>(index)] = nullptr;
  }
}

void QXAdditionalTriList::DecRefAll() {
  // Takes one reference from each entry: a count of 2 survives as 1.
  for (uint32_t i = 0; i < m_kEntries.GetSize(); ++i) DecRefCount(static_cast<int32_t>(i));
}

// Adds no reference, so the pointer is good only while the entry or another holder keeps the
// buffer.
IDirect3DIndexBuffer9* QXAdditionalTriList::GetIndexBuffer(int32_t index) const {
  Entry* entry = EntryAt(index, "Invalid index passed to operator[]");
  return entry ? entry->m_pkIndexBuffer : nullptr;
}

uint32_t QXAdditionalTriList::GetTriangleCount(int32_t index) const {
  Entry* entry = EntryAt(index, "Invalid index passed to operator[]");
  return entry ? entry->m_uiTriangleCount : 0;
}

uint32_t QXAdditionalTriList::GetRefCount(int32_t index) const {
  Entry* entry = EntryAt(index, "Invalid index passed to operator[]");
  return entry ? entry->m_uiRefCount : 0;
}

// The list deletes the entry later, so it must come from new.
void QXAdditionalTriList::SetAt(int32_t index, Entry* entry) {
  if (index < 0 || static_cast<uint32_t>(index) >= m_kEntries.GetSize()) {
    QX_REPORT("Invalid index passed to SetAt");
    return;
  }
  m_kEntries[static_cast<uint32_t>(index)] = entry;
}
