#pragma once
// NiVisibleArray: the geometry a culling pass found visible, in the order it
// was found. Pointers are not counted: the scene outlives the array's use.

#include <cstdint>
#include <vector>

class NiGeometry;

class NiVisibleArray {
 public:
  void Add(NiGeometry& geometry) { m_kItems.push_back(&geometry); }
  uint32_t GetCount() const { return static_cast<uint32_t>(m_kItems.size()); }
  // The geometry at index, or null past the end.
  NiGeometry* GetAt(uint32_t index) const { return index < m_kItems.size() ? m_kItems[index] : nullptr; }
  void RemoveAll() { m_kItems.clear(); }

 private:
  std::vector<NiGeometry*> m_kItems;
};
