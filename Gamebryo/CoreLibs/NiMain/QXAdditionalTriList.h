#pragma once
// QXAdditionalTriList: the additional triangle lists of a multi-index shape
// data object, each a device index buffer under the key of the selection
// that produced it. Entries are counted by the shapes that select them; a
// freed entry leaves an empty slot that the next addition reuses. Used on
// the thread that owns the scene graph.

#include <cstdint>

#include "QXCore/QXTArray.h"

class IDirect3DIndexBuffer9;

class QXAdditionalTriList {
 public:
  struct Entry {
    uint32_t m_uiTriangleCount = 0;
    uint32_t m_uiKey = 0;
    IDirect3DIndexBuffer9* m_pkIndexBuffer = nullptr;  // a counted reference, released with the entry
    uint32_t m_uiRefCount = 0;
  };

  QXAdditionalTriList() = default;
  ~QXAdditionalTriList();
  QXAdditionalTriList(const QXAdditionalTriList&) = delete;
  QXAdditionalTriList& operator=(const QXAdditionalTriList&) = delete;

  // Adds indexBuffer (taking over the caller's reference) under key and
  // answers its slot. A key already present keeps its entry: the given
  // buffer is released and the existing slot answered. -1 when the list cannot grow.
  int32_t Add(uint32_t key, uint32_t triangleCount, IDirect3DIndexBuffer9* indexBuffer);
  void IncRefCount(int32_t index);
  // At 0 the entry's buffer is released and its slot emptied.
  void DecRefCount(int32_t index);
  // DecRefCount on every slot, in order.
  void DecRefAll();
  // The entry's buffer or count; null or 0 for an empty slot.
  IDirect3DIndexBuffer9* GetIndexBuffer(int32_t index) const;
  uint32_t GetTriangleCount(int32_t index) const;
  uint32_t GetRefCount(int32_t index) const;
  // Stores an entry in an existing slot.
  void SetAt(int32_t index, Entry* entry);
  uint32_t GetSlotCount() const { return m_kEntries.GetSize(); }

 private:
  // The entry of a valid slot (reporting an invalid index), or null.
  Entry* EntryAt(int32_t index, const char* message) const;

  QXTArray<Entry*> m_kEntries;
};
